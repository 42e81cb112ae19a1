// Steering the simulated panel: faults and preloads as text, the program's command line, the
// control commands and their FIFO.

#include "sim/Control.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <condition_variable>
#include <filesystem>
#include <fstream>

#include "tests/common/TestSupport.h"
#include "tests/sim/RequestFrames.h"

namespace hb27::sim {
namespace {

using namespace std::chrono_literals;
using K = Fault::Kind;

// The text is a kind, then optionally ":value", "@count" and "+after", in that order;
// "noreply+2@3" is refused. Case, hyphens and underscores in the kind do not matter. The count is
// 1 when left out and -1 for "all", which kinds without a value also take after a colon. Left-out
// values become 4 for exception, 100 for jitter and 30 for damage.
TEST(ParseFault, ReadsKindValueCountAndAfter) {
    const struct {
        const char* text;
        // The fields are kind, count, value, after, so count and value stand the other way round
        // than in the text: "delay:300@5" is {Delay, 5, 300}. An empty optional means the text
        // must be refused.
        std::optional<Fault> expected;
    } cases[] = {
        {"noreply", Fault{K::NoReply, 1, 0}},
        {"NoReply@3", Fault{K::NoReply, 3, 0}},
        {"short@all", Fault{K::ShortByOne, -1, 0}},
        {"badcrc", Fault{K::BadCrc, 1, 0}},
        {"no-reply@all", Fault{K::NoReply, -1, 0}},
        {"bad_crc", Fault{K::BadCrc, 1, 0}},
        {"no-reply:all", Fault{K::NoReply, -1, 0}},
        {"otheraddress@2", Fault{K::OtherAddress, 2, 0}},
        {"exception", Fault{K::Exception, 1, 4}},
        {"exception:2@all", Fault{K::Exception, -1, 2}},
        {"delay:300@5", Fault{K::Delay, 5, 300}},
        {"stray:7", Fault{K::StrayBytes, 1, 7}},
        {"lostwrite@2", Fault{K::LostWrite, 2, 0}},
        {"noreply@all+6", Fault{K::NoReply, -1, 0, 6}},
        {"delay:300@2+10", Fault{K::Delay, 2, 300, 10}},
        {"badcrc+3", Fault{K::BadCrc, 1, 0, 3}},
        {"no-reply:all+2", Fault{K::NoReply, -1, 0, 2}},
        {"short+0", Fault{K::ShortByOne, 1, 0, 0}},
        {"echo@all", Fault{K::Echo, -1, 0}},
        {"inverted", Fault{K::Inverted, 1, 0}},
        {"jitter", Fault{K::Jitter, 1, 100}},
        {"jitter:250@all", Fault{K::Jitter, -1, 250}},
        {"damage@all", Fault{K::Damage, -1, 30}},
        {"damage:100@2", Fault{K::Damage, 2, 100}},
        {"echo:1", std::nullopt},
        {"damage:0", std::nullopt},
        {"damage:101", std::nullopt},
        {"jitter:60001", std::nullopt},
        {"lostwrite:1", std::nullopt},
        {"noreply+", std::nullopt},
        {"noreply+x", std::nullopt},
        {"noreply+-1", std::nullopt},
        {"noreply+2@3", std::nullopt},
        {"noreply@0+2", std::nullopt},
        {"noreply:3", std::nullopt},
        {"exception:0", std::nullopt},
        {"exception:256", std::nullopt},
        {"delay:-5", std::nullopt},
        {"delay:abc", std::nullopt},
        {"noreply@0", std::nullopt},
        {"noreply@", std::nullopt},
        {"crash", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto f = ParseFault(c.text);
        // Stops the test on a mismatch, so that below here both sides have a fault or neither has
        // one.
        ASSERT_EQ(f.has_value(), c.expected.has_value());
        if (!f) continue;
        EXPECT_EQ(f->kind, c.expected->kind);
        EXPECT_EQ(f->count, c.expected->count);
        EXPECT_EQ(f->value, c.expected->value);
        EXPECT_EQ(f->after, c.expected->after);
    }
}

// The written form is fuller than what may be typed: the count is there even when it is 1, while
// "+after" appears only when it is not 0. A fault of kind Exception with count 2 and value 4
// becomes "exception:4@2".
TEST(FaultText, WritesWhatParseFaultReadsBack) {
    const struct {
        Fault fault;
        const char* text;
    } cases[] = {
        {{K::NoReply, 1, 0, 0}, "noreply@1"},
        {{K::NoReply, -1, 0, 6}, "noreply@all+6"},
        {{K::Exception, 2, 4, 0}, "exception:4@2"},
        {{K::Delay, 1, 300, 3}, "delay:300@1+3"},
        {{K::StrayBytes, -1, 5, 1}, "stray:5@all+1"},
        {{K::LostWrite, 1, 0, 12}, "lostwrite@1+12"},
        {{K::OtherAddress, 3, 0, 0}, "otheraddress@3"},
        {{K::Echo, -1, 0, 0}, "echo@all"},
        {{K::Inverted, 1, 0, 2}, "inverted@1+2"},
        {{K::Jitter, -1, 80, 0}, "jitter:80@all"},
        {{K::Damage, -1, 25, 0}, "damage:25@all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FaultText(c.fault), c.text);
        // Parsing the expected text must give back the same four fields, so a fault can be copied
        // from a status answer into a new command.
        const auto back = ParseFault(c.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->kind, c.fault.kind);
        EXPECT_EQ(back->count, c.fault.count);
        EXPECT_EQ(back->value, c.fault.value);
        EXPECT_EQ(back->after, c.fault.after);
    }
}

// Registers such as 4025 take whole numbers up to 65535, in decimal or hex. Register 7610 holds a
// float: a decimal number is converted, while a hex number is taken as the raw 32 bits. So
// "7610=80" means 80.0, and "7610=0x3FC00000" means 1.5. 1e39 is refused because it is beyond the
// range of a float.
TEST(ParsePreload, ChecksTheRegisterMap) {
    const struct {
        const char* text;
        // The raw register content, which for a float register is its bit pattern. Comparing bits
        // also lets 0xFFFFFFFF be checked, a NaN that would not compare equal to itself as a
        // float.
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"4029=0x8000", 0x8000},
        {"4349=65535", 65535},
        {"4025=65536", std::nullopt},
        {"4040=1", std::nullopt},
        {"4025=-1", std::nullopt},
        {"4025=1.5", std::nullopt},
        {"4025", std::nullopt},
        {"=5", std::nullopt},
        {"7610=1.5", std::bit_cast<std::uint32_t>(1.5f)},
        {"7610=-2.5e3", std::bit_cast<std::uint32_t>(-2500.0f)},
        {"7610=0x3FC00000", 0x3FC00000u},
        {"7610=80", std::bit_cast<std::uint32_t>(80.0f)},
        {"7610=0xFFFFFFFF", 0xFFFFFFFFu},
        {"7610=0x100000000", std::nullopt},
        {"7610=1e39", std::nullopt},
        {"7610=1,5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto p = ParsePreload(c.text, error);
        ASSERT_EQ(p.has_value(), c.value.has_value());
        if (p) {
            EXPECT_EQ(p->value, *c.value);
        } else {
            // A refusal has to come with a reason for the user.
            EXPECT_FALSE(error.empty());
        }
    }
}

// Mixes both spellings, "--address=12" and "--format 8o1", and scatters options and preloads,
// since arguments of the form register=value may stand anywhere between the options.
TEST(ProgramOptions, TakeTheWholeCommandLine) {
    const ProgramOptions o = ParseProgramOptions(
        {"--link",    "/tmp/x/COM1",   "--address=12", "--format", "8o1",
         "--baud",    "115200",        "--delay",      "10",       "--fault",
         "noreply@2", "--fault",       "delay:100",    "--log",    "-",
         "--load",    "a.json",        "--save",       "b.json",   "4029=0x8000",
         "7643=0.5",  "--comm-change", "on-confirm",   "--fault",  "noreply@all+6"});
    EXPECT_EQ(o.line.linkPath, "/tmp/x/COM1");
    EXPECT_EQ(o.line.comm.address, 12);
    // The settings are kept as codes: 8o1 is format 3, and 115200 baud is speed code 9.
    EXPECT_EQ(o.line.comm.frameFormat, 3);
    EXPECT_EQ(o.line.comm.speedCode, 9);
    EXPECT_EQ(o.line.answerDelay, 10ms);
    EXPECT_EQ(o.line.commChange, CommChange::OnConfirm);
    ASSERT_EQ(o.faults.size(), 3u);
    EXPECT_EQ(o.faults[1].kind, K::Delay);
    // The third fault comes after the preloads on the command line; repeated --fault options add
    // up and keep their order.
    EXPECT_EQ(o.faults[2].after, 6);
    EXPECT_EQ(o.line.logPath, "-");
    EXPECT_EQ(o.loadPath, "a.json");
    EXPECT_EQ(o.savePath, "b.json");
    // No control path was given, so it is the link path with ".ctl" added.
    EXPECT_EQ(o.controlPath, "/tmp/x/COM1.ctl");
    ASSERT_EQ(o.preloads.size(), 2u);
    EXPECT_EQ(o.preloads[0].reg, 4029);
    // 7643 is a float register, so its preload carries the bits of 0.5 and not a number.
    EXPECT_EQ(o.preloads[1].value, std::bit_cast<std::uint32_t>(0.5f));
}

TEST(ProgramOptions, RefuseMistakes) {
    // Apart from the first three, each case adds one mistake to a valid "--link a", so that the
    // exception can only come from that mistake. The addresses 0 and 248 lie just outside the 1 to
    // 247 a Modbus device may have.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--link", "a", "--device", "/dev/ttyUSB0"},
        {"--link"},
        {"--link", "a", "--address", "0"},
        {"--link", "a", "--address", "248"},
        {"--link", "a", "--baud", "9601"},
        {"--link", "a", "--format", "7e1"},
        {"--link", "a", "--fault", "crash"},
        {"--link", "a", "--delay", "soon"},
        {"--link", "a", "--speed", "9600"},
        {"--link", "a", "4040=1"},
        {"--link", "a", "--comm-change", "later"},
        {"--link", "a", "--comm-change"},
    };
    for (const auto& args : cases) {
        // back() on an empty vector is undefined, so the case without arguments gets a label of
        // its own.
        SCOPED_TRACE(args.empty() ? "nothing" : args.back());
        EXPECT_THROW(ParseProgramOptions(args), std::invalid_argument);
    }
    // Help needs neither a link nor a device, although an empty command line is refused.
    EXPECT_TRUE(ParseProgramOptions({"--help"}).help);
    // A real device gives no control path by default, unlike a link.
    EXPECT_EQ(ParseProgramOptions({"--device", "/dev/ttyUSB0"}).controlPath, "");
    // Left out, the mode stays empty and does not turn into one of the two modes, so the caller
    // can tell that nothing was asked for.
    EXPECT_FALSE(ParseProgramOptions({"--link", "a"}).line.commChange.has_value());
}

// Line settings given on the command line win over a loaded map; only those that were given.
TEST(ProgramOptions, RecordWhichLineSettingsWereGiven) {
    const ProgramOptions none = ParseProgramOptions({"--link", "/tmp/x/COM1"});
    EXPECT_FALSE(none.addressGiven || none.formatGiven || none.baudGiven);
    const ProgramOptions some =
        ParseProgramOptions({"--link", "/tmp/x/COM1", "--address=1", "--baud", "9600"});
    EXPECT_TRUE(some.addressGiven);  // even when it is the default
    EXPECT_FALSE(some.formatGiven);
    EXPECT_TRUE(some.baudGiven);
    // The spelling with "=" has to set the flag as well, even for a single option.
    EXPECT_TRUE(ParseProgramOptions({"--link", "p", "--format=8n1"}).formatGiven);
}

// A panel, the line that serves it and the controller that steers both, wired together as real
// objects in a temporary directory. Commands go in through Execute(), and the tests look at the
// answer and at the panel or the line.
class ControlFixture : public ::testing::Test {
protected:
    ControlFixture() {
        LineOptions options;
        options.linkPath = dir_ / "COM1";
        line_ = std::make_unique<PanelLine>(panel_, options);
        // "quit" ends nothing by itself here; it runs this callback, and the tests count the
        // calls.
        controller_ = std::make_unique<Controller>(panel_, *line_, [this] { ++quits_; });
    }
    ~ControlFixture() override {
        // The controller was built on the line, so it has to go before the line does.
        controller_.reset();
        line_.reset();
    }

    // Declared first and so destroyed last: the directory outlives the objects that put files into
    // it.
    test::TempDir dir_;
    Panel panel_;
    std::unique_ptr<PanelLine> line_;
    std::unique_ptr<Controller> controller_;
    int quits_ = 0;
};

// One running session, in which later answers depend on earlier commands: the delay of 40 ms set
// here turns up in the status further down, and the 0x8000 in register 4029 is what the file saved
// near the end contains.
TEST_F(ControlFixture, CommandsActOnTheRunningPanel) {
    // One command may set several registers, and each gets a line in the answer. Float registers
    // show the raw value in decimal and hex and then the number: 1.5 is 0x3FC00000, or 1069547520.
    EXPECT_EQ(controller_->Execute("set 4029=0x8000 7610=1.5"),
              "4029=32768\n7610=1069547520 (0x3FC00000, 1.5)\n");
    EXPECT_EQ(panel_.Register(4029), 0x8000u);
    // The second number is how many registers to read, starting at the first.
    EXPECT_EQ(controller_->Execute("get 4029 2"), "4029=32768\n4030=0\n");
    EXPECT_EQ(controller_->Execute("fault exception:2@all"), "fault exception:2@all\n");
    ASSERT_EQ(panel_.Faults().size(), 1u);
    EXPECT_NE(controller_->Execute("status").find("faults: exception:2@all"), std::string::npos);
    EXPECT_EQ(controller_->Execute("clear"), "faults cleared\n");
    EXPECT_TRUE(panel_.Faults().empty());
    EXPECT_EQ(controller_->Execute("delay 40"), "answer delay 40 ms\n");
    EXPECT_EQ(line_->AnswerDelay(), 40ms);
    EXPECT_EQ(controller_->Execute("fault noreply@all+6"), "fault noreply@all+6\n");
    EXPECT_NE(controller_->Execute("status").find("faults: noreply@all+6"), std::string::npos);
    // Takes the endless noreply fault away again, so that it plays no part in the write request
    // below, which must get a reply.
    controller_->Execute("clear");

    EXPECT_NE(controller_->Execute("status").find("comm change at-once\n"), std::string::npos);
    EXPECT_EQ(controller_->Execute("comm-change On-Confirm"), "comm change on-confirm\n");
    EXPECT_EQ(panel_.CommChangeMode(), CommChange::OnConfirm);
    // Writes a new address, 7, with two more line settings. In on-confirm mode the change is only
    // half done after this: the status still gives address 1, and address 7 waits for the same
    // write. The request goes straight to the panel and not over the line, hence "0 exchanges".
    ASSERT_TRUE(panel_.Handle(frames::WriteRequest(1, 4000, {7, 2, 4})));
    EXPECT_NE(controller_->Execute("status").find(
                  "address 1, 19200 8e1, answer delay 40 ms, 0 exchanges"),
              std::string::npos);
    EXPECT_NE(controller_->Execute("status").find(
                  "comm change on-confirm, half done: address 7 waits for the same write again\n"),
              std::string::npos);
    EXPECT_EQ(controller_->Execute("comm-change at-once"), "comm change at-once\n");
    EXPECT_EQ(panel_.CommChangeMode(), CommChange::AtOnce);

    // The addresses to poll are separated by commas, and the interval in milliseconds follows the
    // "@".
    EXPECT_EQ(controller_->Execute("other-master 5,6@100"), "other master 5,6@100\n");
    EXPECT_EQ(line_->OtherMasterPolls().addresses, (std::vector<std::uint8_t>{5, 6}));
    EXPECT_EQ(line_->OtherMasterPolls().interval, 100ms);
    EXPECT_NE(controller_->Execute("status").find("\nother master 5,6@100\n"), std::string::npos);
    EXPECT_EQ(controller_->Execute("other-master off"), "other master off\n");
    EXPECT_TRUE(line_->OtherMasterPolls().addresses.empty());
    // Once switched off, the other master is left out of the status altogether.
    EXPECT_EQ(controller_->Execute("status").find("other master"), std::string::npos);

    const std::string file = dir_ / "map.json";
    EXPECT_EQ(controller_->Execute("save " + file), "saved to " + file + "\n");
    // Changes the register after saving, so that the 0x8000 found after loading can only come from
    // the file.
    controller_->Execute("set 4029=1");
    EXPECT_EQ(controller_->Execute("load " + file), "loaded " + file + "\n");
    EXPECT_EQ(panel_.Register(4029), 0x8000u);

    EXPECT_EQ(controller_->Execute("quit"), "quitting\n");
    EXPECT_EQ(quits_, 1);
    // An empty command is no mistake and gets an empty answer, also after "quit".
    EXPECT_EQ(controller_->Execute(""), "");
}

TEST_F(ControlFixture, MistakesAreAnsweredAndChangeNothing) {
    // A value other than 0, so that both a write and a reset of the register would show.
    panel_.SetRegister(4025, 9);
    // In "set 4025=1 4040=2" the first part is valid and the second is not. Register 4025 must
    // still be 9 afterwards, so the whole command has to be checked before anything is set.
    const char* mistakes[] = {"set 4025=70000",
                              "set 4025=1 4040=2",
                              "get 4040",
                              "get",
                              "fault sometimes",
                              "delay -1",
                              "launch",
                              "load /nonexistent.json",
                              "fault noreply+x",
                              "comm-change soon",
                              "other-master 0@100",
                              "other-master 5@5",
                              "other-master 5,x"};
    for (const char* m : mistakes) {
        SCOPED_TRACE(m);
        const std::string answer = controller_->Execute(m);
        EXPECT_FALSE(answer.empty());
        // Answers to mistakes end with a newline like the others, so they can be printed one after
        // another.
        EXPECT_EQ(answer.back(), '\n');
    }
    EXPECT_EQ(panel_.Register(4025), 9u);
    EXPECT_TRUE(panel_.Faults().empty());
    // The delay a line has when its options name none, as in this fixture.
    EXPECT_EQ(line_->AnswerDelay(), 3ms);
    EXPECT_EQ(panel_.CommChangeMode(), CommChange::AtOnce);
    EXPECT_TRUE(line_->OtherMasterPolls().addresses.empty());
}

TEST_F(ControlFixture, FifoTakesCommandsLineByLine) {
    // Guards output, which the callback fills from another thread while the test waits.
    std::mutex mutex;
    std::condition_variable answered;
    std::string output;
    const std::string kExpected = "4025=55\nfault noreply@2\n4025=55\n";
    const std::string path = dir_ / "COM1.ctl";
    {
        ControlFifo fifo(path, *controller_, [&](const std::string& text) {
            std::lock_guard lock(mutex);
            output += text;
            answered.notify_all();
        });
        // Two writers, a command split across writes.
        for (const char* part : {"set 4025=", "55\nfault noreply@2\n", "get 4025\n"}) {
            // Each part opens the FIFO, writes and closes it again. The reader therefore sees its
            // writer leave after "set 4025=" and must keep that piece until "55" and the newline
            // arrive from the next one.
            std::ofstream(path) << part;
        }
        // Declared after the FIFO and so released before the FIFO is destroyed; a callback still
        // waiting for the mutex can then finish.
        std::unique_lock lock(mutex);
        // Waits for the length, not the text, so that a wrong answer of full length fails in the
        // comparison below with both texts shown.
        ASSERT_TRUE(answered.wait_for(lock, 2s, [&] { return output.size() >= kExpected.size(); }))
            << output;
    }
    // The FIFO is gone by now and no callback can run, so output is read without the lock.
    EXPECT_EQ(output, kExpected);
    EXPECT_EQ(panel_.Faults().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ControlFixture, FifoRefusesToTakeOverAnotherFile) {
    const std::string path = dir_ / "taken.ctl";
    std::ofstream(path) << "data";
    // The null callback is never needed, because the constructor has to throw before it takes any
    // command.
    EXPECT_THROW(ControlFifo(path, *controller_, nullptr), std::runtime_error);
    std::ifstream in(path);
    std::string text;
    in >> text;
    // The refusal must leave the file that was there as it was, neither emptied nor replaced.
    EXPECT_EQ(text, "data");
}

}  // namespace
}  // namespace hb27::sim

// hb27ctl as a technician runs it: the real program against simulated panels on ptys, with the
// frames on the wire, the files it writes and its exit codes.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/file.h>
#include <fstream>
#include <tuple>

#include "backup/Backup.h"
#include "cli/Commands.h"
#include "cli/Words.h"
#include "link/exchange/Port.h"
#include "tests/cli/CliTestSupport.h"

namespace hb27::test {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using K = Fault::Kind;

// Runs the hb27ctl program against simulated panels and checks a run from three sides: its exit
// code and text, the requests the panel's line recorded, and the registers the panel holds
// afterwards. Tests first shape the panel by setting registers or injecting a fault, then run the
// program and compare. Panel state and the recorded exchanges outlast a run, so a test with
// several runs clears the exchanges before the one whose frames it checks. An expected request is
// written as function, first register and count, with function 3 for a read and 16 for a write.
// JSON output is parsed here so that tests can look up single values.
QJsonObject JsonOf(const Ran& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

// The one panel at COM1: address 1, 9600 8n2, where hb27ctl starts.
class Cli : public ::testing::Test {
protected:
    // Declared before the panel, so it is created first and removed last. Besides the backup files
    // it holds the port lock files that the Ctrl-C test counts.
    TempFolder folder;
    // Keeps its registers and its record of exchanges from one run of hb27ctl to the next within a
    // test; a new test starts with a new panel.
    SimulatedPanel sim;

    // Gives the registers the values the tests expect, such as day 80 % in 4025, night 20 % in
    // 4026 and 06:30 in 4027.
    void SetUp() override { FillPanel(sim.panel); }

    // The panel answers the next `n` requests as usual; then the fault acts.
    void FaultAfter(int n, Fault fault) {
        // The count includes reads, read-backs and both parts of a block sent in two pieces, so a
        // test has to know the exact order of requests to place a fault. With n = 0 the first
        // request is already hit.
        fault.after = n;
        sim.panel.InjectFault(fault);
    }

    // Looks into the simulated panel directly instead of asking hb27ctl, so the check does not
    // rest on the program's own report and adds nothing to the recorded exchanges.
    std::uint32_t Reg(int r) { return sim.panel.Register(r); }
};

TEST_F(Cli, HelpNamesEveryCommandAndExitCode) {
    const Ran r = Hb27ctl({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* text :
         {"scan", "read", "write", "backup", "restore", "diff", "clock", "status", "change-comm",
          "Exit codes", "0  done", "1  usage", "2  the port", "3  no answer",
          "4  the panel refused", "5  a bad file", "6  a restore or write whose read-back differs"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    const Ran v = Hb27ctl({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    // A search backwards from position 0 can match at the very start alone, so this means "begins
    // with". The same idiom is used for the error prefix and the device path below.
    EXPECT_EQ(v.out.rfind("hb27ctl 1.", 0), 0u) << v.out;
}

// --help (and so the man page) names the network ports --port takes, in either language, and
// the exit code of a change the port cannot carry.
TEST_F(Cli, HelpNamesTheNetworkPorts) {
    for (const char* lang : {"en", "es"}) {
        SCOPED_TRACE(lang);
        const Ran r = Hb27ctl({"--lang", lang, "--help"});
        EXPECT_EQ(r.exitCode, 0);
        for (const char* name :
             {"socket://HOST:PORT", "rfc2217://HOST:PORT", "modbus-tcp://HOST[:PORT]"})
            EXPECT_NE(r.out.find(name), std::string::npos) << name;
    }
    const Ran r = Hb27ctl({"--help"});
    EXPECT_NE(r.out.find("  4  the panel refused (a Modbus exception), or the port refused the "
                         "change:\n     change-comm of a format or speed over socket://"),
              std::string::npos)
        << r.out;
}

// Bad input: one line on standard error, exit code 1, nothing on the wire.
TEST_F(Cli, BadInputIsOneLineAndNothingIsSent) {
    // The table mixes unknown words, values out of range and combinations that make no sense
    // together. Comm and clock are refused by write because they have commands of their own,
    // change-comm and clock --set. Two addresses with the plain name x.json would put two panels
    // into one file, and two panels cannot both take one set of comm settings or one new address.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"fly"},
        {"--frobnicate", "read"},
        {"read", "glow"},
        {"--address", "0", "read"},
        {"--address", "1-300", "read"},
        {"--format", "7n3", "read"},
        {"--baud", "28800", "read"},
        {"--timeout", "0", "read"},
        {"write", "brightness"},
        {"write", "brightness", "day"},
        {"write", "brightness", "day=101"},
        {"write", "brightness", "dusk=10"},
        {"write", "lines", "line1.alarm1=4,5"},
        {"write", "comm", "address=3"},
        {"write", "clock", "time=10:00"},
        {"write", "recalibration", "reserved7645=1"},
        {"status", "--ack", "device6"},
        {"status", "--ack", "sunshine"},
        {"status", "service"},
        {"clock", "--set", "2026-13-01T10:00"},
        {"clock", "--sync", "--set", "2026-12-01T10:00"},
        {"backup"},
        {"--address", "1,2", "backup", "x.json"},
        {"--address", "1,2", "restore", "x.json", "--with-comm"},
        {"--address", "1-3", "change-comm", "--to-address", "5"},
        {"change-comm"},
        {"read", "--all"},
        {"scan", "--bauds", "300"},
    };
    for (const auto& args : cases) {
        // The arguments are joined for the trace, so that a failure names the command line that
        // caused it.
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const Ran r = Hb27ctl(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind("hb27ctl: ", 0), 0u) << r.err;
        // Exactly one newline: a usage text printed after the message would fail here.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The exchanges are not cleared between cases, so this one check after the loop covers the
    // whole table.
    EXPECT_TRUE(sim.line->Exchanges().empty());
}

TEST_F(Cli, PortsThatCannotBeOpenedGiveTwo) {
    // An ordinary file can be opened, and so can /dev/null, which is even a character device.
    // Neither is a serial port, so a successful open must not be enough for hb27ctl to go on.
    const std::string file = folder / "plain-file";
    std::ofstream(file) << "x";
    const struct {
        std::string port;
        const char* says;
    } cases[] = {
        {folder / "none", "no such device"},
        {file, "not a serial port"},
        {"/dev/null", "not a serial port"},
    };
    for (const auto& c : cases) {
        const Ran r = Hb27ctl({"--port", c.port, "read", "brightness"});
        EXPECT_EQ(r.exitCode, 2) << c.port;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The path once.
        EXPECT_EQ(r.err.find(c.port), r.err.rfind(c.port)) << r.err;
    }
    // A port another program holds.
    const int fd = open(sim.path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open descriptor, so hb27ctl, which opens the same device for
    // itself, meets it as another program's. LOCK_NB makes the test fail at once instead of
    // hanging if the lock cannot be had.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const Ran busy = Hb27ctl({"read", "brightness"});
    // Closing the descriptor also drops the lock. It has to stay open until the run above has
    // ended, or the port would be free.
    close(fd);
    EXPECT_EQ(busy.exitCode, 2);
    // The holder by name, as the window names it.
    EXPECT_NE(
        busy.err.find("in use by the program CliTest (process " + std::to_string(getpid()) + ")"),
        std::string::npos)
        << busy.err;
}

// Permission problems get the advice that helps: joining the device's group, or asking for
// access to a device only its owner may open.
TEST(CliPortWords, PermissionAdviceFollowsTheDevice) {
    if (geteuid() == 0) {
        // Root opens everything; the words are checked through the diagnosis instead.
        const PortDiagnosis d = DiagnosePort("/dev/null", EACCES);
        EXPECT_EQ(d.kind, PortDiagnosis::Kind::OwnerOnly);  // root's group: no group would help
    }
    const struct {
        PortDiagnosis::Kind kind;
        const char* says;
    } cases[] = {
        {PortDiagnosis::Kind::OwnerOnly, "only its owner may open it"},
        {PortDiagnosis::Kind::NotInGroup, "add yourself to the group dialout"},
        {PortDiagnosis::Kind::GroupNotInSession, "log out and in again"},
    };
    for (const auto& c : cases) {
        // The diagnosis is filled in by hand, so the wording can be checked without a device that
        // really has these permissions or a user outside the group.
        PortDiagnosis d;
        d.kind = c.kind;
        d.path = "/dev/ttyUSB0";
        d.error = EACCES;
        d.group = "dialout";
        const std::string text = cli::PortProblemText(d).toStdString();
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(text.rfind("/dev/ttyUSB0", 0), 0u) << text;
        // Searching from position 1 skips the path at the start, so a second mention anywhere in
        // the text is caught.
        EXPECT_EQ(text.find("/dev/ttyUSB0", 1), std::string::npos) << text;
    }
}

TEST_F(Cli, ReadShowsDecodedFieldsAndJsonHasRegistersToo) {
    const Ran r = Hb27ctl({"read", "brightness", "lines"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* text : {"day         80 %", "dayStart    06:30", "line1.format    0.0",
                             "line1.register  7610", "line1.alarm     on", "line1.alarm1    10.5"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    // Blocks are read in the order named on the command line. Lines takes two requests because its
    // registers lie in two ranges, 4006 to 4021 and 7610 to 7617.
    EXPECT_EQ(Requests(*sim.line),
              (std::vector<Request>{{3, 4025, 4}, {3, 4006, 16}, {3, 7610, 8}}));

    const Ran all = Hb27ctl({"--json", "read"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const QJsonObject doc = JsonOf(all);
    const QJsonObject panel = doc.value("panels").toArray().at(0).toObject();
    EXPECT_EQ(panel.value("address").toInt(), 1);
    const QJsonObject blocks = panel.value("blocks").toObject();
    // Without block names, read fetches all eight blocks.
    EXPECT_EQ(blocks.keys().size(), 8);
    // The JSON gives the raw register beside the decoded field. A time of day is hours times 100
    // plus minutes, so the 06:30 shown above is 6 x 100 + 30 = 630.
    EXPECT_EQ(
        blocks.value("brightness").toObject().value("registers").toObject().value("4027").toInt(),
        630);
    EXPECT_EQ(blocks.value("slaves")
                  .toObject()
                  .value("fields")
                  .toObject()
                  .value("slave1.type")
                  .toString(),
              "float");
    EXPECT_EQ(blocks.value("recalibration")
                  .toObject()
                  .value("fields")
                  .toObject()
                  .value("input1.a")
                  .toDouble(),
              1.25);
}

TEST_F(Cli, WriteChangesOnlyTheFieldsNamedAndReadsBack) {
    const Ran r = Hb27ctl({"write", "brightness", "day=75", "nightStart=22:30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The block is read first, the named fields are changed in that copy, and all four registers
    // go out in one write. That is why night in 4026 is part of the write and still holds 20,
    // while 22:30 arrives as 2230.
    EXPECT_EQ(Reg(4025), 75u);
    EXPECT_EQ(Reg(4026), 20u);
    EXPECT_EQ(Reg(4028), 2230u);
    EXPECT_EQ(Requests(*sim.line),
              (std::vector<Request>{{3, 4025, 4}, {16, 4025, 4}, {3, 4025, 4}}));
    EXPECT_NE(r.out.find("brightness.day: 80 % -> 75 %"), std::string::npos) << r.out;

    // A value the block would refuse as a whole: slave 4 polled with no register count.
    sim.line->ClearExchanges();
    // The assignment is valid taken alone. The check runs on the whole block after merging it with
    // what the panel holds, where slave4.count is 0, so the refusal depends on the panel's state
    // and comes after a read but before any write.
    const Ran refused = Hb27ctl({"write", "slaves", "slave4.address=9"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("slave4.count): 0 is outside 1..10"), std::string::npos)
        << refused.err;
    EXPECT_TRUE(Writes(*sim.line).empty());
}

TEST_F(Cli, AReadBackThatDiffersGivesSix) {
    // The panel acknowledges the write (the request after the read before it) but keeps the
    // 50 % it had.
    sim.panel.SetRegister(4025, 50);
    // Request 1 is the read of the block and is answered; request 2 is the write, which is
    // acknowledged and dropped; request 3 reads back 50. An acknowledgement alone therefore does
    // not count as success: the values read back are compared with those sent.
    FaultAfter(1, {K::LostWrite});
    const Ran r = Hb27ctl({"write", "brightness", "day=75"});
    EXPECT_EQ(r.exitCode, 6);
    EXPECT_NE(r.err.find("brightness.day: sent 75 %, reads back 50 %"), std::string::npos) << r.err;
}

TEST_F(Cli, BackupRestoreWritesExactlyTheBlocksCommOnlyWhenAskedAndLast) {
    const std::string file = folder / "panel.json";
    const Ran b = Hb27ctl({"backup", file});
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // Taking a backup must leave the panel as it was, so the requests are reads alone.
    EXPECT_TRUE(Writes(*sim.line).empty());
    const backup::Loaded loaded = backup::LoadFile(QString::fromStdString(file));
    ASSERT_TRUE(loaded.backup);
    // The file holds all eight blocks, including clock and comm, although a plain restore writes
    // neither of those two.
    EXPECT_EQ(loaded.backup->blocks.size(), 8u);
    EXPECT_EQ(loaded.backup->blocks.at("brightness").at(4027), 630u);

    // Change the panel, see it in the diff, restore.
    sim.panel.SetRegister(4025, 33);
    // 7647 is input2.a, in the second of the two ranges of the recalibration block, so the diff
    // and the restore have to cover both.
    sim.panel.SetFloat(7647, 2.0f);
    sim.panel.SetRegister(4022, 2030);  // the clock is never restored
    const Ran d = Hb27ctl({"diff", file});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    // The direction is what a restore would do: the panel's present value on the left, the file's
    // on the right.
    EXPECT_NE(d.out.find("brightness.day: 33 % -> 80 %"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("recalibration.input2.a: 2 -> 1"), std::string::npos) << d.out;
    // The year in 4022 was changed above, yet the diff leaves it out, since a restore would not
    // change it either.
    EXPECT_EQ(d.out.find("clock"), std::string::npos) << d.out;

    sim.line->ClearExchanges();
    const Ran dry = Hb27ctl({"restore", file, "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0);
    EXPECT_TRUE(Writes(*sim.line).empty());
    // Still the altered value: the dry run reports without touching the panel, and the real
    // restore below starts from the same state.
    EXPECT_EQ(Reg(4025), 33u);

    sim.line->ClearExchanges();
    const Ran r = Hb27ctl({"restore", file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The order is bus, lines in two parts, brightness, slaves, then recalibration in two parts.
    // Comm at 4000 and the clock at 4022 are absent, and recalibration leaves out 7645 and 7646
    // between its two ranges; 7645 is the reserved register that write refuses too.
    const std::vector<Request> restored = {{16, 4003, 3}, {16, 4006, 16}, {16, 7610, 8},
                                           {16, 4025, 4}, {16, 4300, 50}, {16, 7643, 2},
                                           {16, 7647, 2}};
    EXPECT_EQ(Writes(*sim.line), restored);
    EXPECT_EQ(Reg(4025), 80u);
    EXPECT_EQ(sim.panel.Float(7647), 1.0f);
    EXPECT_EQ(Reg(4022), 2030u);

    sim.line->ClearExchanges();
    const Ran withComm = Hb27ctl({"restore", file, "--with-comm"});
    ASSERT_EQ(withComm.exitCode, 0) << withComm.err;
    // The panel already matches the file after the first restore, yet the same writes are expected
    // again: a restore sends whole blocks, not just the differences. Comm comes last because
    // changing address or speed earlier would cut off the blocks still to be sent.
    std::vector<Request> expected = restored;
    expected.push_back({16, 4000, 3});  // at the PC's settings
    expected.push_back({16, 4000, 3});  // and again once the PC has followed
    EXPECT_EQ(Writes(*sim.line), expected);
}

TEST_F(Cli, TheSameBackupClonesOntoAnotherPanelAtAnotherAddress) {
    SimulatedPanel other(2, sim::PanelComm{5, 1, 2});
    other.panel.SetRegister(4003, 1);  // a panel as it comes: time-out 100 ms, little else
    const std::string file = folder / "panel.json";
    ASSERT_EQ(Hb27ctl({"backup", file}).exitCode, 0);
    const Ran r = Hb27ctl({"--port", "COM2", "--address", "5", "restore", file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Mostly the first and last registers of the ranges written, so a write that starts late or
    // ends early shows up. For example, 4300 and 4349 enclose the 50 slave registers.
    for (int reg : {4003, 4004, 4005, 4006, 4021, 4025, 4028, 4300, 4349, 7610, 7617, 7643, 7648})
        EXPECT_EQ(other.panel.Register(reg), sim.panel.Register(reg)) << reg;
    EXPECT_EQ(other.panel.Comm().address, 5);  // comm stays the clone's own
    // After the restore the panels still differ in comm. The diff lists that difference with a
    // note on how to restore it, but still calls the rest the same as the file.
    const Ran same = Hb27ctl({"--port", "COM2", "--address", "5", "diff", file});
    EXPECT_NE(same.out.find("comm.address: 5 -> 1   (restored only with --with-comm)"),
              std::string::npos)
        << same.out;
    EXPECT_NE(same.out.find("the same as the file"), std::string::npos) << same.out;
}

TEST_F(Cli, AFaultMidBackupWritesNoFile) {
    const struct {
        const char* name;
        Fault fault;
        int exitCode;
        const char* says;
    } cases[] = {
        {"no answer", {K::NoReply, -1}, 3, "no answer reading clock (4022 x3)"},
        {"exception", {K::Exception, -1, 4}, 4, "refused by the panel (exception 4"},
        {"bad CRC", {K::BadCrc, -1}, 3, "bad CRC"},
        {"short", {K::ShortByOne, -1}, 3, "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fault left over from the previous case would otherwise act in this one as well.
        sim.panel.ClearFaults();
        sim.line->ClearExchanges();
        // The file has a name of its own in each case, so a file wrongly written by one case
        // cannot confuse the next.
        const std::string file = folder / (std::string(c.name) + ".json");
        // Comm and bus take one request each and lines takes two, which makes four. The fifth, the
        // clock at 4022, is the one that fails, so the program has half a backup in hand and must
        // discard it.
        FaultAfter(4, c.fault);  // comm, bus, lines x2 answered
        const Ran r = Hb27ctl({"--timeout", "100", "backup", file});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("no file written"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// One language a run: what the panel did is said in the words of the run, the same outcome
// and exit code in either; English as it always was.
TEST_F(Cli, AFailedExchangeIsSaidInTheLanguageOfTheRun) {
    const struct {
        const char* name;
        Fault fault;
        int exitCode;
        const char* english;
        const char* spanish;
    } cases[] = {
        {"no answer",
         {K::NoReply, -1},
         3,
         "COM1 address 1: no answer reading clock (4022 x3)",
         "sin respuesta al leer clock (4022 x3)"},
        {"exception",
         {K::Exception, -1, 4},
         4,
         "refused by the panel (exception 4, device failure) reading clock",
         "rechazado por el panel (excepción 4: fallo del esclavo) al leer clock"},
        {"bad CRC",
         {K::BadCrc, -1},
         3,
         "a garbled reply (bad CRC) reading clock",
         "respuesta dañada (CRC incorrecto) al leer clock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.panel.ClearFaults();
        FaultAfter(0, c.fault);
        const Ran english = Hb27ctl({"--timeout", "100", "read", "clock"});
        // The fault is cleared and set again so that the Spanish run meets the same failure at the
        // same request as the English one.
        sim.panel.ClearFaults();
        FaultAfter(0, c.fault);
        const Ran spanish = Hb27ctl({"--lang", "es", "--timeout", "100", "read", "clock"});
        EXPECT_EQ(english.exitCode, c.exitCode) << english.err;
        EXPECT_EQ(spanish.exitCode, c.exitCode) << spanish.err;
        EXPECT_NE(english.err.find(c.english), std::string::npos) << english.err;
        EXPECT_NE(spanish.err.find(c.spanish), std::string::npos) << spanish.err;
        // The expected phrase could be present with English left around it, so typical English
        // words must be absent too. The block name clock stays as it is in both languages, since
        // it is a word of the command line.
        for (const char* word : {"no answer", "refused", "reading", "garbled"})
            EXPECT_EQ(spanish.err.find(word), std::string::npos) << spanish.err;
    }
}

// A panel that says nothing: a second line names the port, format, speed, address and answer
// budget tried and what to try next, in the run's language; the JSON keeps its error and gets
// them as "tried" and "hint".
TEST_F(Cli, NoAnswerSaysWhatWasTriedAndWhatToTryNext) {
    const std::vector<std::string> args = {"--address", "7",         "--baud", "19200", "--format",
                                           "8e1",       "--timeout", "60",     "read",  "comm"};
    const Ran english = Hb27ctl(args);
    EXPECT_EQ(english.exitCode, 3) << english.err;
    EXPECT_NE(english.err.find("hb27ctl: COM1 address 7: no answer reading comm (4000 x3)\n"),
              std::string::npos)
        << english.err;
    EXPECT_NE(english.err.find("hb27ctl: COM1 address 7: tried COM1 (" + sim.path() +
                               ") at 19200 8e1, address 7, answer budget 60 ms; find the panel "
                               "with hb27ctl scan --bauds all --formats all, or give it longer "
                               "with --timeout MS\n"),
              std::string::npos)
        << english.err;

    std::vector<std::string> inSpanish = args;
    inSpanish.insert(inSpanish.begin(), {"--lang", "es"});
    const Ran spanish = Hb27ctl(inSpanish);
    EXPECT_EQ(spanish.exitCode, 3);
    for (const char* said : {"19200 8e1", "60 ms", "hb27ctl scan", "--timeout"})
        EXPECT_NE(spanish.err.find(said), std::string::npos) << said << "\n" << spanish.err;
    EXPECT_EQ(spanish.err.find("tried"), std::string::npos) << spanish.err;

    std::vector<std::string> asJson = args;
    asJson.insert(asJson.begin(), "--json");
    const QJsonObject panel = JsonOf(Hb27ctl(asJson)).value("panels").toArray().at(0).toObject();
    EXPECT_EQ(panel.value("error").toString(), "COM1 address 7: no answer reading comm (4000 x3)");
    EXPECT_EQ(panel.value("exitCode").toInt(), 3);
    const QJsonObject tried = panel.value("tried").toObject();
    EXPECT_EQ(tried.value("port").toString(), "COM1");
    EXPECT_EQ(tried.value("path").toString().toStdString(), sim.path());
    EXPECT_EQ(tried.value("format").toString(), "8e1");
    EXPECT_EQ(tried.value("baud").toInt(), 19200);
    EXPECT_EQ(tried.value("address").toInt(), 7);
    EXPECT_EQ(tried.value("timeoutMs").toInt(), 60);
    EXPECT_TRUE(panel.value("hint").toString().contains("hb27ctl scan"));

    // A refusal is no silence: no such line.
    FaultAfter(0, {K::Exception, -1, 4});
    const Ran refused = Hb27ctl({"read", "comm"});
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_EQ(refused.err.find("tried"), std::string::npos) << refused.err;
}

TEST_F(Cli, AFaultMidRestoreSaysWhatWasWrittenAndWhatWasNot) {
    const std::string file = folder / "panel.json";
    // The backup is taken before any fault is set, so the file is complete and holds the panel's
    // original values.
    ASSERT_EQ(Hb27ctl({"backup", file}).exitCode, 0);
    const struct {
        const char* name;
        Fault fault;
        int exitCode;
    } cases[] = {
        {"no answer", {K::NoReply, -1}, 3},
        {"exception", {K::Exception, -1, 2}, 4},
        {"bad CRC", {K::BadCrc, -1}, 3},
        {"short", {K::ShortByOne, -1}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.panel.ClearFaults();
        sim.panel.SetRegister(4025, 11);
        // 99 differs from the value in the file, so finding it unchanged after the run proves that
        // the slaves block was not sent.
        sim.panel.SetRegister(4300, 99);
        sim.line->ClearExchanges();
        // bus: write + read back, lines: two writes + two reads back; then brightness fails.
        FaultAfter(6, c.fault);
        const Ran r = Hb27ctl({"--timeout", "100", "restore", file});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // The message names the failed request, then sorts the blocks into written and not
        // written. The block that failed counts as not written, and the ones after it are not
        // attempted.
        EXPECT_NE(r.err.find("writing brightness (4025 x4); written: bus, lines; not written: "
                             "brightness, slaves, recalibration"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(Reg(4300), 99u);  // slaves never sent
    }
}

TEST_F(Cli, ARestoreStoppedWithinABlockSaysWhichPartWentOut) {
    const std::string file = folder / "panel.json";
    ASSERT_EQ(Hb27ctl({"backup", file}).exitCode, 0);
    sim.line->ClearExchanges();
    // Bus takes a write and a read-back, and the first part of lines is the third request. The
    // fourth, the write of 7610, gets no answer. The two parts of a block are both written before
    // either is read back, so the panel is left with half of lines, and the message has to say
    // which half.
    FaultAfter(3, {K::NoReply, -1});  // bus, its read-back, lines 4006
    const Ran r = Hb27ctl({"--timeout", "100", "restore", file});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("no answer writing lines (7610 x8); written: bus, lines (only 4006 x16); "
                         "not written: lines (the rest), brightness, slaves, recalibration"),
              std::string::npos)
        << r.err;
}

TEST_F(Cli, ABadFileIsRefusedWhereAndWhyWithNothingWritten) {
    const std::string good = folder / "good.json";
    ASSERT_EQ(Hb27ctl({"backup", good}).exitCode, 0);
    std::ifstream in(good);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes a bad file from a good one by changing the first match of one or two texts. A backup
    // holds a value twice, as a raw register and as a decoded field. A case about ranges must
    // change both, or the file would be refused for the disagreement before the range is looked
    // at.
    auto replaced = [&](const std::string& from, const std::string& to,
                        const std::string& from2 = {}, const std::string& to2 = {}) {
        std::string t = text;
        for (const auto& [a, b] : {std::pair{from, to}, std::pair{from2, to2}}) {
            // The second pair is optional and empty by default; searching for an empty text would
            // match at the start of the file.
            if (a.empty()) continue;
            const auto at = t.find(a);
            // If the backup format changes and the text is no longer found, the case fails here
            // instead of testing an unaltered file.
            EXPECT_NE(at, std::string::npos) << a;
            if (at != std::string::npos) t.replace(at, a.size(), b);
        }
        return t;
    };
    // The cases go from broken JSON through wrong structure to single values. 2139095040 is
    // 0x7F800000, the bit pattern of infinity as a 32-bit float, just as 1067450368 is 1.25. The
    // time-out register counts in steps of 100 ms, so 60 has to be paired with 6000 to agree with
    // its field.
    const struct {
        const char* name;
        std::string content;
        const char* says;
    } cases[] = {
        {"malformed", replaced("\"version\": 1,", "\"version\": 1"), "not valid JSON"},
        {"truncated", text.substr(0, text.size() / 3), "not valid JSON"},
        {"foreign", "{\"registers\": {\"4000\": 1}}", "not an hb27 backup"},
        {"version", replaced("\"version\": 1,", "\"version\": 7,"), "version 7 is not one"},
        {"unknown block", replaced("\"brightness\": {", "\"sparkle\": {"),
         "sparkle: no such block"},
        {"unknown register", replaced("\"4025\": 80", "\"4039\": 80"),
         "brightness: register 4039: not a register of this block"},
        {"field and register disagree", replaced("\"4006\": 5", "\"4006\": 6"),
         "lines: field line1.digits: 5 disagrees with its registers, which hold 6"},
        {"digits",
         replaced("\"4006\": 5", "\"4006\": 0", "\"line1.digits\": 5", "\"line1.digits\": 0"),
         "lines: register 4006 (line1.digits): 0 is outside 1..20"},
        {"brightness", replaced("\"4026\": 20", "\"4026\": 120", "\"night\": 20", "\"night\": 120"),
         "brightness: register 4026 (night): 120 is outside 0..100"},
        {"not finite",
         replaced("\"7643\": 1067450368", "\"7643\": 2139095040", "\"input1.a\": 1.25",
                  "\"input1.a\": \"inf\""),
         "recalibration: register 7643 (input1.a): inf is not a finite number"},
        {"time-out",
         replaced("\"4003\": 3", "\"4003\": 60", "\"timeout\": 300", "\"timeout\": 6000"),
         "bus: register 4003 (timeout): 60 is outside 1..50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder / "bad.json";
        std::ofstream(file, std::ios::trunc) << c.content;
        sim.line->ClearExchanges();
        const Ran r = Hb27ctl({"restore", file});
        EXPECT_EQ(r.exitCode, 5);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
        // Not even a read went out: the whole file is checked before the first request, so a fault
        // in a late block cannot leave the earlier ones written.
        EXPECT_TRUE(sim.line->Exchanges().empty());
    }
    const Ran missing = Hb27ctl({"restore", folder / "absent.json"});
    EXPECT_EQ(missing.exitCode, 5);
}

// A reply that comes after one run has given up is never taken as the next run's reply.
TEST_F(Cli, ALateReplyOfAnEarlierRunSpoilsNothing) {
    sim.panel.SetRegister(4000, 1);
    // The reply comes after 400 ms, but the run waits 50 ms and does not retry, so it ends with
    // the reply still to come. That reply may then reach the next run, which asks for another
    // block.
    sim.panel.InjectFault({K::Delay, 1, 400});
    const Ran late = Hb27ctl({"--timeout", "50", "--retries", "0", "read", "brightness"});
    EXPECT_EQ(late.exitCode, 3) << late.err;
    // On a loaded machine the simulated panel may also miss the request that came while it was
    // still busy with the late one: a retry or two is what a technician's panel would need too.
    const Ran next = Hb27ctl({"--json", "--retries", "3", "read", "comm"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const QJsonObject comm = JsonOf(next)
                                 .value("panels")
                                 .toArray()
                                 .at(0)
                                 .toObject()
                                 .value("blocks")
                                 .toObject()
                                 .value("comm")
                                 .toObject()
                                 .value("registers")
                                 .toObject();
    // These are the panel's own address and frame format. Values from the brightness block here
    // would mean that the late reply had been taken for this one.
    EXPECT_EQ(comm.value("4000").toInt(), 1);
    EXPECT_EQ(comm.value("4002").toInt(), 2);
}

// A panel slower than --timeout: each read is answered late and taken for its own request, the
// values are the panel's, and the technician is told to raise --timeout. Never the comm block's
// reply stored as the bus (both are three registers).
TEST_F(Cli, ASlowPanelIsReadRightAndNamedSlow) {
    const struct {
        int delayMs;
        const char* timeout;
        const char* retries;
        const char* said;  // the time is the panel's, and on a busy machine a little more
    } cases[] = {
        {1500, "1000", "1", "the panel answers after 1."},
        {600, "500", "0", "the panel answers after 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delayMs);
        sim.line->SetAnswerDelay(std::chrono::milliseconds(c.delayMs));
        sim.line->ClearExchanges();
        const Ran r = Hb27ctl(
            {"--json", "--timeout", c.timeout, "--retries", c.retries, "read", "comm", "bus"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find(std::string("hb27ctl: COM1 address 1: ") + c.said), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(std::string(" s; raise --timeout (now ") + c.timeout + " ms)"),
                  std::string::npos)
            << r.err;
        const QJsonObject panel = JsonOf(r).value("panels").toArray().at(0).toObject();
        const QJsonObject blocks = panel.value("blocks").toObject();
        for (const auto& [block, first] : {std::pair{"comm", 4000}, std::pair{"bus", 4003}}) {
            const QJsonObject regs = blocks.value(block).toObject().value("registers").toObject();
            for (int reg = first; reg < first + 3; ++reg)
                EXPECT_EQ(regs.value(QString::number(reg)).toInt(), static_cast<int>(Reg(reg)))
                    << block << " " << reg;
        }
        EXPECT_GE(panel.value("slowestAnswerMs").toInt(), c.delayMs);
        // One request a block: the late answer was waited for, not asked again.
        EXPECT_EQ(Requests(*sim.line), (std::vector<Request>{{3, 4000, 3}, {3, 4003, 3}}));
    }
}

TEST_F(Cli, ClockAndStatus) {
    const Ran set = Hb27ctl({"clock", "--set", "2027-03-04T05:06"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(Reg(4022), 2027u);
    // Month and day are packed as month x 100 + day, so 4 March gives 304; the time 05:06 gives
    // 506 in the same way.
    EXPECT_EQ(Reg(4023), 304u);
    EXPECT_EQ(Reg(4024), 506u);

    // Service is 0x8000 and eeprom 0x4000; the low byte 0xFF stands for bits that status does not
    // list.
    sim.panel.SetRegister(4029, 0xC0FF);  // service, EEPROM, and bits no screen shows
    // 0x8000 is commErrors, and the devices count from the lowest bit: 0x25 is binary 100101,
    // which sets bits 0, 2 and 5 for devices 1, 3 and 6.
    sim.panel.SetRegister(4030, 0x8025);  // comm errors, devices 1, 3 and 6
    const Ran shown = Hb27ctl({"status"});
    EXPECT_NE(shown.out.find("service, eeprom, commErrors, device1, device3, device6"),
              std::string::npos)
        << shown.out;
    sim.line->ClearExchanges();
    const Ran ack = Hb27ctl({"status", "--ack", "service", "device1"});
    ASSERT_EQ(ack.exitCode, 0) << ack.err;
    // As the status screen writes back: the shown flags less those cleared, nothing else.
    EXPECT_EQ(Reg(4029), 0x4000u);
    // Clearing device1 takes bit 0 out of 0x8025. Both registers go out in one write, and in 4029
    // the unlisted low byte is gone as well as the service flag.
    EXPECT_EQ(Reg(4030), 0x8024u);
    EXPECT_EQ(Writes(*sim.line), (std::vector<Request>{{16, 4029, 2}}));
}

TEST_F(Cli, ChangeCommMovesThePanelAndThePcFollows) {
    const Ran r =
        Hb27ctl({"change-comm", "--to-address", "9", "--to-baud", "19200", "--to-format", "8o1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(sim.panel.Comm().address, 9);
    // The panel stores codes, not the values typed: 4 for 19200 baud and 3 for 8o1.
    EXPECT_EQ(sim.panel.Comm().speedCode, 4);
    EXPECT_EQ(sim.panel.Comm().frameFormat, 3);
    EXPECT_NE(r.out.find("--address 9 --format 8o1 --baud 19200"), std::string::npos) << r.out;
    // The next run starts from the default address 1 at 9600 8n2 again, where nothing answers any
    // more. The new settings have to be given as options, which is why the change prints them.
    EXPECT_EQ(Hb27ctl({"read", "comm"}).exitCode, 3);
    EXPECT_EQ(
        Hb27ctl({"--address", "9", "--baud", "19200", "--format", "8o1", "read", "comm"}).exitCode,
        0);
}

// The frames of the communication change screen: the first write at the old line, the second at
// the new line to the old address, then the check read at the new line from the new address;
// against a panel that moves at once and one that waits for the second write.
class CliCommChange : public Cli, public ::testing::WithParamInterface<sim::CommChange> {};

TEST_P(CliCommChange, SendsTheScreensFramesAndThePanelMoves) {
    sim.panel.SetCommChange(GetParam());
    sim.line->ClearExchanges();
    const Ran r =
        Hb27ctl({"change-comm", "--to-address", "9", "--to-baud", "19200", "--to-format", "8e1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::tuple<int, int, int, std::uint32_t>> seen;  // address, function, first, baud
    // A request starts with the address and the function, then the first register with its high
    // byte first: 0x0F and 0xA0 give 15 x 256 + 160 = 4000. The speed is kept too, because the two
    // writes differ in nothing else here.
    for (const sim::Exchange& e : sim.line->Exchanges())
        seen.emplace_back(e.request[0], e.request[1], e.request[2] << 8 | e.request[3], e.baud);
    const std::vector<std::tuple<int, int, int, std::uint32_t>> expected = {
        {1, 3, 4000, 9600},    // what the panel holds now
        {1, 16, 4000, 9600},   // the change, at the old line
        {1, 16, 4000, 19200},  // again at the new line, to the old address
        {9, 3, 4000, 19200},   // the check
    };
    // The same four frames are expected from both kinds of panel. The second write therefore goes
    // out once and is not repeated, even to a panel that has already moved and no longer listens
    // at the old address; the check read decides whether the change worked.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(sim.panel.Comm().address, 9);
    EXPECT_NE(r.out.find("from now on: --address 9 --format 8e1 --baud 19200"), std::string::npos)
        << r.out;
    EXPECT_EQ(
        Hb27ctl({"--address", "9", "--baud", "19200", "--format", "8e1", "read", "comm"}).exitCode,
        0);
}

INSTANTIATE_TEST_SUITE_P(EitherPanel, CliCommChange,
                         ::testing::Values(sim::CommChange::AtOnce, sim::CommChange::OnConfirm));

TEST_F(Cli, ScanFindsAPanelAtAnotherAddressSpeedAndFormat) {
    // The panel takes 4000..4002 as its settings when they are written.
    ASSERT_EQ(
        Hb27ctl({"change-comm", "--to-address", "11", "--to-baud", "19200", "--to-format", "8o1"})
            .exitCode,
        0);
    // The exchanges of the change itself must go, since the checks below count from the first
    // request of the scan.
    sim.line->ClearExchanges();
    const Ran r =
        Hb27ctl({"--json", "scan", "--addresses", "8-12", "--bauds", "all", "--formats", "all"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonArray found =
        JsonOf(r).value("panels").toArray().at(0).toObject().value("found").toArray();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].toObject().value("address").toInt(), 11);
    EXPECT_EQ(found[0].toObject().value("baud").toInt(), 19200);
    EXPECT_EQ(found[0].toObject().value("format").toString(), "8o1");
    // It stopped at the panel: its answer was the last exchange.
    const auto exchanges = sim.line->Exchanges();
    ASSERT_FALSE(exchanges.empty());
    EXPECT_FALSE(exchanges.back().reply.empty());
    // The likely settings first: the current ones, then from the fastest speed down.
    EXPECT_EQ(exchanges.front().baud, 9600u);
    // The five addresses 8 to 12 take exchanges 0 to 4 at the current 9600 8n2, one request each.
    // Index 5 is thus the first request at the next settings to be tried.
    EXPECT_EQ(exchanges[5].baud, 115200u);

    // Without --bauds and --formats the scan stays at the current settings, and the panel is now
    // at address 11. Finding nothing gives the same exit code as a panel that does not answer.
    const Ran none = Hb27ctl({"scan", "--addresses", "1-5"});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_NE(none.err.find("no panel answered at addresses 1..5 (9600 8n2)"), std::string::npos)
        << none.err;
}

TEST_F(Cli, CtrlCStopsAScanWithThePortClosedAndUnlocked) {
    // The range leaves out address 1, where the panel is, so nothing answers and the scan is still
    // under way when the signal arrives.
    Process scan({"scan", "--bauds", "all", "--formats", "all", "--addresses", "100-247"});
    // Five recorded exchanges prove that the port is open and the scan running; a signal sent
    // earlier might hit the program while it is still starting.
    ASSERT_TRUE(sim.line->WaitForExchanges(5, 10s));
    EXPECT_EQ(folder.LockFiles(), 1);
    scan.Signal(SIGINT);
    const auto start = std::chrono::steady_clock::now();
    const Ran r = scan.Wait(10s);
    // The wait allows 10 s so that a hang is reported as a failure, but the stop itself must come
    // within 2 s, not after the remaining addresses.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // 130 is the shell's convention for a program ended by Ctrl-C: 128 plus 2, the number of
    // SIGINT.
    EXPECT_EQ(r.exitCode, 130) << r.err;
    EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
    EXPECT_EQ(folder.LockFiles(), 0);
    // The port is free again at once.
    EXPECT_EQ(Hb27ctl({"read", "comm"}).exitCode, 0);
}

TEST_F(Cli, SeveralPanelsAndPortsInOneRun) {
    SimulatedPanel second(2, sim::PanelComm{1, 1, 2});
    // The 1 makes this panel's values differ from the first one's: its day is 79 % instead of 80
    // %. Without that, reading the same panel twice would pass.
    FillPanel(second.panel, 1);
    const Ran r = Hb27ctl({"--json", "--port", "COM1", "--port", "COM2", "read", "brightness"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonArray panels = JsonOf(r).value("panels").toArray();
    ASSERT_EQ(panels.size(), 2);
    auto day = [&](int i) {
        return panels[i]
            .toObject()
            .value("blocks")
            .toObject()
            .value("brightness")
            .toObject()
            .value("fields")
            .toObject()
            .value("day")
            .toInt();
    };
    // The results come in the order in which the ports were given.
    EXPECT_EQ(panels[0].toObject().value("port").toString(), "COM1");
    EXPECT_EQ(day(0), 80);
    EXPECT_EQ(day(1), 79);

    // Two addresses on one bus, one of them silent: the exit code covers both.
    const Ran two =
        Hb27ctl({"--json", "--address", "1,2", "--timeout", "100", "read", "brightness"});
    // One silent panel is enough to make the run fail, but the answer of the other is still
    // reported. The exit code inside a panel's entry tells which of them failed.
    EXPECT_EQ(two.exitCode, 3);
    const QJsonArray both = JsonOf(two).value("panels").toArray();
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].toObject().value("exitCode").toInt(), 0);
    EXPECT_EQ(both[1].toObject().value("exitCode").toInt(), 3);

    // One file per panel.
    const Ran b =
        Hb27ctl({"--port", "COM1", "--port", "COM2", "backup", folder / "{port}-{address}.json"});
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // The placeholders are filled in per panel. Both panels have address 1 here, so it is the port
    // that keeps the two files apart.
    EXPECT_TRUE(std::filesystem::exists(folder / "COM1-1.json"));
    EXPECT_TRUE(std::filesystem::exists(folder / "COM2-1.json"));
}

}  // namespace
}  // namespace hb27::test

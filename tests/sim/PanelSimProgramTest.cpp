// The program hb27-panel-sim as a user runs it: command line, JSON map, control FIFO, quit.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/common/TestSupport.h"
#include "tests/sim/RequestFrames.h"

// POSIX leaves this declaration to the program; it hands the test's environment on to the child.
extern char** environ;

namespace hb27::sim {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The program beside this test in the build tree (sim/ next to tests/).
fs::path ProgramPath() {
    return HB27_PANEL_SIM;
}

bool WaitFor(const std::function<bool()>& condition) {
    return test::Eventually(condition, 5s);
}

// Owns the child process and the read end of its standard output. A pid_ of -1 means there is no
// child to signal or reap.
class Program {
public:
    explicit Program(const std::vector<std::string>& args) {
        int out[2];
        // Both ends close on exec, so the child keeps only the copy made as its standard output,
        // which does not inherit the flag.
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> all{ProgramPath().string()};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers lead into the strings of `all`, which must not change or go away before the
        // spawn.
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number and may leave pid_ undefined on failure, hence the
        // reset.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
    }
    // A child that Wait() has not reaped is killed and collected, so a failed test leaves no
    // simulator running.
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    bool started() const { return pid_ > 0; }

    // Standard output until it holds `text`.
    bool ReadUntil(const std::string& text) {
        // The poll does not block, so WaitFor keeps control of the time limit. The search covers
        // all output since the start: text printed for an earlier command is found at once.
        return WaitFor([&] {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 0) > 0) {
                char buffer[512];
                const ssize_t n = read(out_, buffer, sizeof buffer);
                if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
            }
            return output.find(text) != std::string::npos;
        });
    }

    // Exit status once it has ended, -1 when it does not end in time.
    int Wait() {
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
        // pid_ is kept here, so the destructor still kills the child.
        if (!ended) return -1;
        pid_ = -1;
        // Death by a signal gives -1 too, never an exit status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output;

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// The tool's end of the link, opened by hand: raw bytes at a speed and frame format.
class Port {
public:
    Port(const std::string& path, speed_t speed, tcflag_t format) {
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios t{};
        if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return;
        cfmakeraw(&t);
        // The old stop and parity bits are cleared before `format` goes in, so CSTOPB alone gives
        // 8n2 and PARENB alone 8e1.
        t.c_cflag = (t.c_cflag & ~(CSTOPB | PARENB | PARODD)) | format;
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        tcsetattr(fd_, TCSANOW, &t);
    }
    ~Port() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    // Sends a request; what comes back once `expected` bytes are in, or when `wait` is up.
    Bytes Ask(const Bytes& request, std::size_t expected, std::chrono::milliseconds wait = 5s) {
        // A request that was not taken whole yields an empty reply, the same as silence.
        if (write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            return {};
        Bytes reply;
        test::Eventually(
            [&] {
                std::uint8_t buffer[64];
                // The port does not block: with nothing there, read returns -1 and the next round
                // tries again.
                const ssize_t n = read(fd_, buffer, sizeof buffer);
                if (n > 0) reply.insert(reply.end(), buffer, buffer + n);
                return reply.size() >= expected;
            },
            wait);
        return reply;
    }

private:
    int fd_ = -1;
};

class PanelSimProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ProgramPath())) << ProgramPath() << " is not built";
    }
    std::string Path(const char* name) const { return dir_ / name; }

    test::TempDir dir_;
};

TEST_F(PanelSimProgram, RunsFromItsCommandLineAndTakesCommandsUntilQuit) {
    // The file asks for address 3 and speed code 9 (115200); --baud 19200 must turn the code into
    // 4, the last word of the reply expected below.
    std::ofstream(Path("in.json")) << R"({"registers": {"4000": 3, "4002": 9, "4025": 11}})";
    Program sim({"--link", Path("COM1"), "--load", Path("in.json"), "--baud", "19200", "4026=12",
                 "7643=0.5", "--save", Path("out.json")});
    ASSERT_TRUE(sim.started());
    // The link is opened only after this text has appeared, when the program is up.
    ASSERT_TRUE(sim.ReadUntil("control FIFO")) << sim.output;

    // The file's address stays, the command line's speed wins over the file's.
    {
        Port port(Path("COM1"), B19200, CSTOPB);
        ASSERT_TRUE(port.ok());
        EXPECT_EQ(port.Ask(frames::ReadRequest(3, 4000, 3), 11),
                  frames::WithCrc({3, 3, 6, 0, 3, 0, 1, 0, 4}));
    }

    std::ofstream(Path("COM1.ctl")) << "get 4025 2\nfault badcrc@2\nstatus\n";
    // The two checks below look only at output read so far, so their texts must have been printed
    // by the time the faults line is in.
    ASSERT_TRUE(sim.ReadUntil("faults: badcrc@2")) << sim.output;
    EXPECT_NE(sim.output.find("4025=11\n4026=12\n"), std::string::npos) << sim.output;
    EXPECT_NE(sim.output.find("address 3, 19200 8n2"), std::string::npos) << sim.output;

    std::ofstream(Path("COM1.ctl")) << "quit\n";
    EXPECT_EQ(sim.Wait(), 0);
    // symlink_status does not follow the link, so a dangling one left behind would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("COM1"))));
    EXPECT_FALSE(fs::exists(Path("COM1.ctl")));
    std::ifstream in(Path("out.json"));
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_NE(saved.str().find("\"4026\": 12"), std::string::npos) << saved.str();
    // 32-bit registers are saved as their bits: 0.5 is 0x3F000000, or 1056964608.
    EXPECT_NE(saved.str().find("\"7643\": 1056964608"), std::string::npos);  // 0.5
}

// The change as the tool makes it: 4000..4002 to the panel's address at the old line (9600 8n2),
// then, with the PC at the new line (19200 8e1), the same write again, to the old address or (as
// a faulty sequence does) to the new one.
TEST_F(PanelSimProgram, ChangesItsLineAsItsCommChangeModeSays) {
    const Bytes change = frames::WriteRequest(1, 4000, {7, 2, 4});
    const Bytes ack = frames::WriteAck(1, 4000, 3);
    // In at-once mode the panel has moved to address 7 after the first write, so a second one to 1
    // meets silence. In on-confirm mode only the line moves at first, and the same write to 1
    // completes the change; sent to 7, it is not heard and the change stays half done. The three
    // exchanges in that status are the two writes and the read, silent ones included.
    const struct {
        const char* mode;
        std::uint8_t secondTo;
        bool secondAnswered;
        bool atNewAddress;
        const char* status;
    } cases[] = {
        {"at-once", 1, false, true, "address 7, 19200 8e1"},
        {"on-confirm", 1, true, true, "address 7, 19200 8e1"},
        {"at-once", 7, true, true, "address 7, 19200 8e1"},
        {"on-confirm", 7, false, false,
         "address 1, 19200 8e1, answer delay 3 ms, 3 exchanges, on "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ", second write to " + std::to_string(c.secondTo));
        Program sim({"--link", Path("COM1"), "--comm-change", c.mode});
        ASSERT_TRUE(sim.started());
        ASSERT_TRUE(sim.ReadUntil(std::string("comm change ") + c.mode)) << sim.output;
        {
            // Closed at the end of this block, before the link is opened again at the new line.
            Port old(Path("COM1"), B9600, CSTOPB);
            ASSERT_TRUE(old.ok());
            ASSERT_EQ(old.Ask(change, ack.size()), ack);
        }
        Port port(Path("COM1"), B19200, PARENB);
        ASSERT_TRUE(port.ok());
        const Bytes second = frames::WriteRequest(c.secondTo, 4000, {7, 2, 4});
        const Bytes secondAck = frames::WriteAck(c.secondTo, 4000, 3);
        // Silence is given 300 ms, an expected answer up to 5 s, which ends as soon as the bytes
        // are in.
        EXPECT_EQ(port.Ask(second, secondAck.size(), c.secondAnswered ? 5s : 300ms),
                  c.secondAnswered ? secondAck : Bytes{});
        const Bytes fromNew = frames::WithCrc({7, 3, 6, 0, 7, 0, 2, 0, 4});
        EXPECT_EQ(
            port.Ask(frames::ReadRequest(7, 4000, 3), fromNew.size(), c.atNewAddress ? 5s : 300ms),
            c.atNewAddress ? fromNew : Bytes{});
        std::ofstream(Path("COM1.ctl")) << "status\n";
        ASSERT_TRUE(sim.ReadUntil(std::string(c.status))) << sim.output;
        // Register 4000 already reads 7 while the panel still listens at address 1.
        if (!c.atNewAddress) {
            ASSERT_TRUE(sim.ReadUntil("half done: address 7 waits for the same write again"))
                << sim.output;
            // Half changed: the old address answers at the new line.
            EXPECT_EQ(port.Ask(frames::ReadRequest(1, 4000, 3), 11),
                      frames::WithCrc({1, 3, 6, 0, 7, 0, 2, 0, 4}));
        }
    }
}

TEST_F(PanelSimProgram, RefusesABadCommandLine) {
    // An unsupported speed, a file that does not exist, and a device that is no terminal and so
    // has no line settings.
    const std::vector<std::vector<std::string>> cases = {
        {"--link", Path("COM1"), "--baud", "9601"},
        {"--link", Path("COM1"), "--load", Path("missing.json")},
        {"--device", "/dev/null"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        Program sim(args);
        ASSERT_TRUE(sim.started());
        EXPECT_NE(sim.Wait(), 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(Path("COM1"))));
    }
}

}  // namespace
}  // namespace hb27::sim

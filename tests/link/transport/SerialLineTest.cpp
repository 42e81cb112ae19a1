// The serial operations on real pseudo-terminals: open, exclusive use, close, send, count and
// receive.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

#include "link/transport/LineSpeed.h"
#include "tests/link/LinkTestSupport.h"

namespace hb27 {
namespace {

using test::Bytes;
using test::Eventually;
using test::LinkOnPty;
using test::Pty;
using test::ScopedEnv;

// A name counts only when it is COM in capitals and one digit from 1 to 8. The variable HB27_COMn
// gives the path; without it the default is one lower than the name's number, so COM3 gives
// /dev/ttyS2. Other input, even a full device path, gives an empty string and not an error.
TEST(ResolvePortPath, ComNamesOnly) {
    const ScopedEnv com2("HB27_COM2", "/tmp/somewhere/COM2");
    const ScopedEnv com4("HB27_COM4", "");
    // The defaults of COM3 and COM8 can be seen only while their variables are absent, so values
    // inherited from the shell that runs the tests are removed first.
    unsetenv("HB27_COM3");
    unsetenv("HB27_COM8");
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM2", "/tmp/somewhere/COM2"},
        {"COM3", "/dev/ttyS2"},
        {"COM4", "/dev/ttyS3"},  // an empty variable counts as none
        {"COM8", "/dev/ttyS7"},
        {"COM0", ""},
        {"COM9", ""},
        {"COM10", ""},
        {"COM", ""},
        {"com1", ""},
        {"COM 1", ""},
        {"LPT1", ""},
        {"/dev/ttyS0", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolvePortPath(c.name), c.path);
    }
}

// Here the port is given by its index, from 0 for COM1. Each index meets a different step: 0 is
// settled by its variable, 1 by the lookup, 2 by the default after the lookup had nothing to say.
TEST(ResolvePortPath, TheEnvironmentThenTheProgramsLookupThenTheDefault) {
    const ScopedEnv com1("HB27_COM1", "/tmp/from-the-environment");
    const ScopedEnv com2("HB27_COM2", "");
    unsetenv("HB27_COM3");
    Link link;
    EXPECT_EQ(ResolvePortPath(link, 1), "/dev/ttyS1");  // no lookup set
    // Records which indices reach the lookup, since the returned paths alone would not show a
    // needless call.
    std::vector<std::size_t> asked;
    link.portLookup = [&](std::size_t index) {
        asked.push_back(index);
        return index == 2 ? std::string() : "/dev/serial/by-id/port" + std::to_string(index);
    };
    EXPECT_EQ(ResolvePortPath(link, 0), "/tmp/from-the-environment");
    EXPECT_EQ(ResolvePortPath(link, 1), "/dev/serial/by-id/port1");
    EXPECT_EQ(ResolvePortPath(link, 2), "/dev/ttyS2");  // an empty answer: the default
    // Index 8 lies past COM8, the last port, so it has neither a default nor a question to the
    // lookup.
    EXPECT_EQ(ResolvePortPath(link, 8), "");
    // Index 0 is missing because its variable answered first, and 8 because it is no port. Index 1
    // stands once: its first resolution came before the lookup was set.
    EXPECT_EQ(asked, (std::vector<std::size_t>{1, 2}));
}

// COM1 of this fixture leads to the slave side of pty, and the tests play the device on the master
// side. A test that needs another path overrides HB27_COM1 for its own scope.
class SerialLine : public LinkOnPty {};

TEST_F(SerialLine, OpenAsksTheLookupEachTimeAndRecordsThePathItTried) {
    // An empty variable counts as none, which takes the fixture's own path out of the way and
    // leaves the choice to the lookup.
    const ScopedEnv none("HB27_COM1", "");
    const Pty other;
    std::string answer = pty.slavePath();
    // The string is captured by reference, so assigning to answer later changes what the lookup
    // says without setting it again.
    link.portLookup = [&](std::size_t) { return answer; };
    OpenCom1();
    EXPECT_EQ(link.port.lastOpenPath, pty.slavePath());
    answer = other.slavePath();
    OpenCom1();  // reopening follows the lookup's new answer
    // The recorded path alone would not prove where the port leads; a byte read at the far end of
    // the second pty does.
    link.port.txBuffer[0] = 0x33;
    ASSERT_EQ(SendRequest(link, 1), 1);
    EXPECT_EQ(other.Read(1), Bytes{0x33});
}

// CheckPortPath returns 0 for a usable path and an errno value otherwise, so its answers can be
// passed on in the same terms as a failed open.
TEST_F(SerialLine, WhatStandsInTheWayIsSeenWithoutOpening) {
    const std::string file = lockDir / "plain-file";
    // The stream is a temporary, closed at the end of the statement, so the content is on file
    // before the checks below look at it.
    std::ofstream(file) << "x";
    // The lock is named after the last component of the path with symlinks resolved: /dev/pts/5
    // would give LCK..5.
    const std::string lockFile =
        lockDir / ("LCK.." + std::filesystem::canonical(pty.slavePath()).filename().string());
    EXPECT_EQ(CheckPortPath(pty.slavePath()), 0);
    EXPECT_EQ(CheckPortPath(lockDir / "nothing"), ENOENT);
    // An unknown port resolves to an empty path, which is reported like a device that is not
    // there.
    EXPECT_EQ(CheckPortPath(""), ENOENT);
    EXPECT_EQ(CheckPortPath(file), ENOTTY);
    EXPECT_EQ(CheckPortPath(lockDir.path()), ENOTTY);
    std::ofstream(lockFile) << "         1\n";  // init never ends
    EXPECT_EQ(CheckPortPath(pty.slavePath()), EBUSY);
}

// DiagnosePort gets the path and the error as arguments, so errors that are hard to provoke, such
// as EIO or EPIPE, are simply handed to it and no hardware is needed.
TEST_F(SerialLine, TheDiagnosisNamesTheCause) {
    using K = PortDiagnosis::Kind;
    const std::string file = lockDir / "plain-file";
    std::ofstream(file) << "x";
    const struct {
        const char* name;
        std::string path;
        int error;
        K kind;
    } cases[] = {
        {"missing", "/dev/ttyUSB7", ENOENT, K::Missing},
        {"not a folder", file + "/x", ENOTDIR, K::Missing},
        {"no hardware", "/dev/ttyS5", EIO, K::NoDevice},
        {"no device", "/dev/ttyS5", ENXIO, K::NoDevice},
        {"gone", "/dev/ttyS5", ENODEV, K::NoDevice},
        {"line cut", "/dev/ttyS5", EPIPE, K::LineCut},
        {"not a tty", file, ENOTTY, K::NotSerial},
        {"busy, holder unknown", file, EBUSY, K::Busy},
        {"denied, no such device to look at", lockDir / "nothing", EACCES, K::Denied},
        {"another error", file, EINVAL, K::Other},
        {"none", file, 0, K::None},
        {"unknown port", "", ENOENT, K::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PortDiagnosis d = DiagnosePort(c.path, c.error);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.path, c.path);
        EXPECT_EQ(d.error, c.error);
        // Holder and group stay blank in all the cases, Busy and Denied included: nobody holds the
        // plain file, and a device that does not exist has no group to read. The kind must not
        // depend on finding these details.
        EXPECT_EQ(d.holderPid, 0);
        EXPECT_EQ(d.holderName, "");
        EXPECT_FALSE(d.holderIsUs);
        EXPECT_EQ(d.group, "");
    }
}

TEST_F(SerialLine, OpeningSomethingThatIsNoPortSaysSo) {
    const std::string file = lockDir / "plain-file";
    std::ofstream(file) << "x";
    for (const std::string& path : {file, lockDir.path()}) {
        SCOPED_TRACE(path);
        const ScopedEnv com1("HB27_COM1", path);
        // The arguments after the link are the port, frame format and baud indices: 0, 1, 2 means
        // COM1, 8n2, 9600.
        EXPECT_EQ(OpenPort(link, 0, 1, 2), -1);
        // The system itself refuses to open a folder for writing with EISDIR. Both paths must
        // still end in ENOTTY, or the diagnosis would not come out as NotSerial.
        EXPECT_EQ(link.port.lastOpenError, ENOTTY);
        EXPECT_EQ(link.port.lastOpenPath, path);
        EXPECT_EQ(DiagnosePort(link.port.lastOpenPath, link.port.lastOpenError).kind,
                  PortDiagnosis::Kind::NotSerial);
    }
}

TEST_F(SerialLine, PermissionDeniedNamesTheDevicesGroupAndTheCommand) {
    const std::string device = lockDir / "device";
    std::ofstream(device) << "";
    // The group is looked up on the device itself, whatever group that is.
    const group* g = getgrnam("dialout");
    // A uid of -1 leaves the owner as it is and changes the group alone. A machine without the
    // group, or a user who is not root, skips the test and does not fail it.
    if (!g || chown(device.c_str(), static_cast<uid_t>(-1), g->gr_gid) != 0 || getuid() != 0) {
        GTEST_SKIP() << "needs root and a dialout group to give the device to it";
    }
    chmod(device.c_str(), 0660);
    // EACCES is handed in and not provoked, because root is not stopped by file modes. What is
    // tested is how owner, group and mode bits are read afterwards.
    PortDiagnosis d = DiagnosePort(device, EACCES);
    EXPECT_EQ(d.kind, PortDiagnosis::Kind::NotInGroup);
    EXPECT_EQ(d.group, "dialout");
    EXPECT_EQ(d.path, device);
    // With 0660 joining the group would help, with 0600 it would not. The kind has to change
    // although the group named stays the same.
    chmod(device.c_str(), 0600);  // no group can use it
    d = DiagnosePort(device, EACCES);
    EXPECT_EQ(d.kind, PortDiagnosis::Kind::OwnerOnly);
    EXPECT_EQ(d.group, "dialout");
}

// The table covers all eight baud indices and all four frame formats. Format 1 is the one with two
// stop bits and format 3 the one with odd parity; 0 and 2 look alike in the flags read here.
TEST_F(SerialLine, OpenConfiguresTheLineAndRecordsTheIndices) {
    const struct {
        std::uint8_t format, baud;
        bool twoStopBits, odd;
    } cases[] = {
        {0, 0, false, false}, {1, 2, true, false},  {2, 5, false, false}, {3, 6, false, true},
        {1, 7, true, false},  {0, 1, false, false}, {1, 4, true, false},  {1, 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << int(c.format) << " baud " << int(c.baud));
        // The port is not closed between cases, so from the second one on this also checks that
        // opening again replaces the old line settings.
        ASSERT_EQ(OpenPort(link, 0, c.format, c.baud), 1);
        EXPECT_TRUE(link.portOpen());
        EXPECT_TRUE(link.port.isOpen());
        EXPECT_EQ(link.settings.portIndex, 0);
        EXPECT_EQ(link.settings.frameFormatIndex, c.format);
        EXPECT_EQ(link.settings.baudIndex, c.baud);

        // What the driver holds now, seen from the far end (a pty keeps no parity bit).
        termios t{};
        // On Linux the master of a pty reports the settings made on the slave, so the line can be
        // read without a second open of the port.
        ASSERT_EQ(tcgetattr(pty.master(), &t), 0);
        EXPECT_EQ(LineSpeed(pty.master()), BaudRates[c.baud]);  // 14400 too, in bits per second
        EXPECT_EQ((t.c_cflag & CSIZE), static_cast<tcflag_t>(CS8));
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
        EXPECT_NE(t.c_cflag & CREAD, 0u);
        // Line mode would hold a reply back until a newline, echo would send it back to the
        // device, and signal handling would take a data byte 0x03 for Ctrl-C.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        // Flow control would swallow 0x11 and 0x13, the CR and LF options would change or drop
        // 0x0D and 0x0A, and ISTRIP would clear the top bit of each byte.
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
        // Output processing could turn a 0x0A into 0x0D 0x0A, which would break the length and the
        // checksum of a frame.
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
    }
}

TEST_F(SerialLine, OpenOfAMissingDeviceFailsAndChangesNoIndex) {
    const ScopedEnv missing("HB27_COM1", lockDir / "no-such-device");
    // Format 3 and baud 0 differ from the 1 and 7 the link starts with, so an index stored before
    // the open succeeded would show below.
    EXPECT_EQ(OpenPort(link, 0, 3, 0), -1);
    EXPECT_FALSE(link.portOpen());
    EXPECT_FALSE(link.port.isOpen());
    EXPECT_EQ(link.settings.portIndex, 0);
    EXPECT_EQ(link.settings.frameFormatIndex, 1);
    EXPECT_EQ(link.settings.baudIndex, 7);
    EXPECT_FALSE(std::filesystem::exists(lockDir / "no-such-device"));  // nothing created
    EXPECT_EQ(ClosePort(link), 0);
}

// Opening lets go of the old port before it tries the new one, so a failure leaves no port open at
// all and does not fall back. Callers must not expect the former port to be still there.
TEST_F(SerialLine, FailedOpenWhileOpenLeavesThePortClosed) {
    const Pty other;
    const ScopedEnv com2("HB27_COM2", other.slavePath());
    ASSERT_EQ(OpenPort(link, 1, 0, 4), 1);
    const ScopedEnv missing("HB27_COM1", lockDir / "no-such-device");
    EXPECT_EQ(OpenPort(link, 0, 3, 0), -1);
    EXPECT_FALSE(link.portOpen());
    EXPECT_FALSE(link.port.isOpen());
    EXPECT_EQ(link.settings.portIndex, 1);  // still those of the last good open
    EXPECT_EQ(link.settings.frameFormatIndex, 0);
    EXPECT_EQ(link.settings.baudIndex, 4);
    // A second link can take COM2 only if the failed open really gave up its lock, not just the
    // flag in the first link.
    Link second;  // the old port was released on the way
    EXPECT_EQ(OpenPort(second, 1, 0, 4), 1);
}

TEST_F(SerialLine, ARegularFileIsNoPort) {
    const std::string file = lockDir / "plain-file";
    std::ofstream(file) << "not a tty";
    const ScopedEnv com1("HB27_COM1", file);
    EXPECT_EQ(OpenPort(link, 0, 1, 2), -1);
    EXPECT_FALSE(link.portOpen());
    EXPECT_FALSE(link.port.isOpen());
}

// Indices 0 to 7 stand for COM1 to COM8, so 8 is the first one outside.
TEST_F(SerialLine, APortIndexBeyondTheTableFails) {
    EXPECT_EQ(OpenPort(link, 8, 1, 2), -1);
    EXPECT_EQ(OpenPort(link, 255, 1, 2), -1);
    EXPECT_FALSE(link.portOpen());
}

// Names under /dev/serial/by-id, such as a lookup may return, are symlinks too, so a port must
// open through one.
TEST_F(SerialLine, OpensThroughASymlink) {
    const std::string symlink = lockDir / "COM1";
    std::filesystem::create_symlink(pty.slavePath(), symlink);
    const ScopedEnv com1("HB27_COM1", symlink);
    OpenCom1();
    link.port.txBuffer[0] = 0x42;
    EXPECT_EQ(SendRequest(link, 1), 1);
    EXPECT_EQ(pty.Read(1), Bytes{0x42});
}

// The system lets a terminal be opened many times over, also by one process. Two links on one line
// would mix their requests and steal each other's replies, so the second is turned away.
TEST_F(SerialLine, ASecondLinkInTheSameProcessIsRefused) {
    OpenCom1();
    Link second;
    EXPECT_EQ(OpenPort(second, 0, 1, 2), -1);
    EXPECT_FALSE(second.portOpen());
    EXPECT_FALSE(second.port.isOpen());

    ASSERT_EQ(ClosePort(link), 1);
    EXPECT_EQ(OpenPort(second, 0, 1, 2), 1);  // free again once closed
}

// A child process that opens COM1 and holds it until told to go.
class Holder {
public:
    // Returns once the child has reported whether its open worked, so a test can count on the port
    // being held from then on. The child inherits the environment, so its COM1 is the same device.
    explicit Holder(bool closeBeforeExit) {
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            // The child must drop its own copy of the write end: while it kept one, its read on go
            // would not see the end of the pipe and Release would wait forever.
            close(go[1]);
            Link link;
            const char opened = OpenPort(link, 0, 1, 2) == 1 ? '1' : '0';
            (void)!write(ready[1], &opened, 1);
            // No byte is ever sent on this pipe. The read returns when the parent closes its end,
            // which also happens if the parent dies.
            char c;
            (void)!read(go[0], &c, 1);
            if (closeBeforeExit) ClosePort(link);
            // _exit runs no destructors, so without the ClosePort above the link is not tidied up
            // and its lock file stays behind, as after a crash.
            _exit(0);
        }
        // With the parent's copy closed, a child that ends before reporting makes the read below
        // return nothing, and opened stays '0' instead of the test hanging.
        close(ready[1]);
        close(go[0]);
        go_ = go[1];
        char opened = '0';
        (void)!read(ready[0], &opened, 1);
        close(ready[0]);
        opened_ = opened == '1';
    }
    ~Holder() { Release(); }

    bool opened() const { return opened_; }
    pid_t pid() const { return pid_; }

    // Lets the child go and waits for it to end.
    void Release() {
        // Release may be called by the test and again by the destructor; the second call finds -1
        // and does nothing.
        if (go_ < 0) return;
        close(go_);
        go_ = -1;
        int status = 0;
        // Reaping the child matters: until then it is a zombie whose pid still exists, and its
        // lock could pass for one with a living owner.
        waitpid(pid_, &status, 0);
    }

private:
    pid_t pid_ = -1;
    // Write end of the pipe that keeps the child waiting; -1 once the child has been let go.
    int go_ = -1;
    bool opened_ = false;
};

// The two cases differ in what is left behind: a tidy close removes the lock file, a plain end
// leaves it with the pid of a dead process. The port must be free again after both.
TEST_F(SerialLine, APortAnotherProcessHoldsIsRefused) {
    const struct {
        const char* name;
        bool closeBeforeExit;
    } cases[] = {{"holder closes the port", true}, {"holder just ends", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Holder holder(c.closeBeforeExit);
        ASSERT_TRUE(holder.opened());
        EXPECT_EQ(OpenPort(link, 0, 1, 2), -1);
        EXPECT_FALSE(link.portOpen());

        holder.Release();  // a lock file left behind by a dead process does not count
        EXPECT_EQ(OpenPort(link, 0, 1, 2), 1);
        EXPECT_EQ(ClosePort(link), 1);
    }
}

TEST_F(SerialLine, ABusyPortNamesTheProcessThatHoldsIt) {
    Holder holder(true);
    ASSERT_TRUE(holder.opened());
    EXPECT_EQ(OpenPort(link, 0, 1, 2), -1);
    EXPECT_EQ(link.port.lastOpenError, EBUSY);
    // The expected name is read from the kernel, which cuts long names short, so the test does not
    // depend on what its program is called. The forked child has the same name as the test; the
    // pid tells them apart.
    std::ifstream comm("/proc/" + std::to_string(holder.pid()) + "/comm");
    std::string name;
    std::getline(comm, name);
    PortDiagnosis d = DiagnosePort(link.port.lastOpenPath, link.port.lastOpenError);
    EXPECT_EQ(d.kind, PortDiagnosis::Kind::Busy);
    EXPECT_EQ(d.path, pty.slavePath());
    EXPECT_EQ(d.holderPid, holder.pid());
    EXPECT_EQ(d.holderName, name);
    EXPECT_FALSE(d.holderIsUs);
    holder.Release();

    // Without a lock file (a lock folder nobody may write), the kernel's file locks still tell.
    const ScopedEnv noLocks("HB27_LOCK_DIR", lockDir / "not-there");
    // A lock folder that does not exist must not stop the port from opening.
    OpenCom1();
    Link second;
    EXPECT_EQ(OpenPort(second, 0, 1, 2), -1);
    d = DiagnosePort(second.port.lastOpenPath, second.port.lastOpenError);
    EXPECT_EQ(d.kind, PortDiagnosis::Kind::Busy);
    EXPECT_EQ(d.path, pty.slavePath());
    // The holder is now this very process, through the first link, and the diagnosis has to say
    // so, as there is no other program to close.
    EXPECT_EQ(d.holderPid, getpid());
    EXPECT_TRUE(d.holderIsUs);
}

TEST_F(SerialLine, AnotherProgramsLockFileIsHonouredWhileItsOwnerLives) {
    const std::string lockFile =
        lockDir / ("LCK.." + std::filesystem::canonical(pty.slavePath()).filename().string());

    pid_t dead = fork();  // a process that is gone by the time the lock is looked at
    if (dead == 0) _exit(0);
    // The child is reaped here so that its pid no longer exists; a zombie would still count as a
    // process.
    waitpid(dead, nullptr, 0);

    // Only a lock that names a living process blocks the port. Content that gives no pid counts as
    // nobody's, and the lock is taken over.
    const struct {
        const char* name;
        std::string content;
        int result;
    } cases[] = {
        {"live owner", "         1\n", -1},  // init never ends
        {"dead owner", std::to_string(dead) + "\n", 1},
        {"unreadable", "garbage\n", 1},
        {"empty", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the file anew, which also replaces the live owner's lock left by the
        // first one.
        std::ofstream(lockFile) << c.content;
        EXPECT_EQ(OpenPort(link, 0, 1, 2), c.result);
        EXPECT_EQ(link.portOpen(), c.result == 1);
        if (c.result == 1) {
            // The lock file is ours now, in the usual form, and goes with the port.
            std::ifstream in(lockFile);
            long pid = 0;
            in >> pid;
            // Reading a number skips leading blanks, so the padded form in which pids are written
            // needs no special care.
            EXPECT_EQ(pid, getpid());
            EXPECT_EQ(ClosePort(link), 1);
            EXPECT_FALSE(std::filesystem::exists(lockFile));
        } else {
            EXPECT_TRUE(std::filesystem::exists(lockFile));  // not ours to remove
        }
    }
}

// The inner block ends the link without a ClosePort, so its destructor alone must free both device
// and lock file.
TEST_F(SerialLine, ALinkThatEndsLetsGoOfItsPortAndLockFile) {
    const std::string lockFile =
        lockDir / ("LCK.." + std::filesystem::canonical(pty.slavePath()).filename().string());
    {
        Link first;
        ASSERT_EQ(OpenPort(first, 0, 1, 2), 1);
        EXPECT_TRUE(std::filesystem::exists(lockFile));
    }
    EXPECT_FALSE(std::filesystem::exists(lockFile));
    EXPECT_EQ(OpenPort(link, 0, 1, 2), 1);
}

TEST_F(SerialLine, CloseBeforeAnyOpenReturnsZero) {
    EXPECT_EQ(ClosePort(link), 0);
    EXPECT_EQ(ClosePort(link), 0);
}

TEST_F(SerialLine, CloseTwiceClosesTheHandleOnce) {
    OpenCom1();
    // Kept because the port forgets its number on closing, and the number is needed to put a
    // stranger's descriptor in its place.
    const int handle = link.port.handle;
    EXPECT_EQ(ClosePort(link), 1);
    EXPECT_FALSE(link.portOpen());
    EXPECT_FALSE(link.port.isOpen());
    EXPECT_EQ(link.port.handle, ModbusPort::kNoHandle) << "a closed port keeps no descriptor";

    // Whatever now has the old descriptor number belongs to someone else.
    const int other = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // open hands out the lowest free number, which may be this very one; dup2 then changes nothing
    // and returns it. Either way the old number is in use again, by /dev/null.
    ASSERT_EQ(dup2(other, handle), handle);
    EXPECT_EQ(ClosePort(link), 0) << "no handle is left to close";
    EXPECT_NE(fcntl(handle, F_GETFD), -1) << "the second close closed a stranger's descriptor";
    close(handle);
    close(other);
}

TEST_F(SerialLine, OpenWhileOpenMovesToTheNewPort) {
    const Pty other;
    const ScopedEnv com2("HB27_COM2", other.slavePath());
    OpenCom1();
    ASSERT_EQ(OpenPort(link, 1, 0, 4), 1);
    EXPECT_EQ(link.settings.portIndex, 1);
    EXPECT_EQ(link.settings.frameFormatIndex, 0);
    EXPECT_EQ(link.settings.baudIndex, 4);
    EXPECT_TRUE(link.portOpen());

    link.port.txBuffer[0] = 0x7E;
    ASSERT_EQ(SendRequest(link, 1), 1);
    EXPECT_EQ(other.Read(1), Bytes{0x7E});
    // The old device must see nothing, or the byte would have gone to both.
    EXPECT_TRUE(pty.Drain().empty());

    Link second;  // COM1 was let go
    EXPECT_EQ(OpenPort(second, 0, 1, 2), 1);
}

// Checked twice, on a link that was never opened and on one closed again, since the second could
// still hold something of its old device.
TEST_F(SerialLine, AClosedPortSendsAndReceivesNothing) {
    link.port.txBuffer.fill(0x11);
    // The fill makes a stray write visible: the first byte must still be 0x22 after the attempts
    // to receive.
    link.port.rxBuffer.fill(0x22);
    EXPECT_EQ(SendRequest(link, 8), 0);
    EXPECT_EQ(PendingBytes(link), 0);
    EXPECT_EQ(ReceiveReply(link), 0);

    OpenCom1();
    ASSERT_EQ(ClosePort(link), 1);
    EXPECT_EQ(SendRequest(link, 8), 0);
    EXPECT_TRUE(pty.Drain().empty());
    // These bytes do wait at the device, so the zeros below come from the port being closed and
    // not from silence.
    pty.Write({1, 2, 3});
    EXPECT_EQ(PendingBytes(link), 0);
    EXPECT_EQ(ReceiveReply(link), 0);
    EXPECT_EQ(link.port.rxBuffer[0], 0x22);
}

TEST_F(SerialLine, SendsTheFirstBytesOfTheTransmitBuffer) {
    OpenCom1();
    // The bytes count up from 1 and wrap to 0 after 255, so a shifted, lost or repeated byte shows
    // in the comparison.
    std::iota(link.port.txBuffer.begin(), link.port.txBuffer.end(), std::uint8_t{1});
    EXPECT_EQ(SendRequest(link, 8), 8);
    EXPECT_EQ(pty.Read(8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(pty.Drain().empty());
    EXPECT_EQ(SendRequest(link, 109), 109);
    EXPECT_EQ(pty.Read(109), test::TxBytes(link, 109));
    // A length beyond the buffer sends the buffer and nothing behind it.
    EXPECT_EQ(SendRequest(link, 1000), 300);
    EXPECT_EQ(pty.Read(300), test::TxBytes(link, 300));
    EXPECT_TRUE(pty.Drain().empty());
}

TEST_F(SerialLine, AReplyOfEightBytes) {
    OpenCom1();
    const Bytes reply = {0x01, 0x10, 0x0F, 0xA6, 0x00, 0x10, 0xE2, 0x18};
    Arrive(reply);
    EXPECT_EQ(ReceiveReply(link), 8);
    EXPECT_EQ(test::RxBytes(link, 8), reply);
    // The result is the count of new bytes, not what the buffer holds; a caller that ignored the 0
    // would take the old reply for a fresh one.
    EXPECT_EQ(ReceiveReply(link), 0);
    EXPECT_EQ(test::RxBytes(link, 8), reply);  // kept when nothing new came
}

TEST_F(SerialLine, PendingBytesCountsWithoutReading) {
    OpenCom1();
    Arrive({9, 8, 7, 6, 5});
    EXPECT_EQ(PendingBytes(link), 5);
    // Asked twice on purpose: a count that consumed bytes would give less the second time.
    EXPECT_EQ(PendingBytes(link), 5);
    Arrive({4}, 5);
    EXPECT_EQ(PendingBytes(link), 6);
    EXPECT_EQ(ReceiveReply(link), 6);
    EXPECT_EQ(test::RxBytes(link, 6), (Bytes{9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(PendingBytes(link), 0);
}

TEST_F(SerialLine, NoMoreThanTheBufferIsTakenAtOnce) {
    OpenCom1();
    Bytes flood(450);
    // Times 7 the pattern repeats only after 256 bytes: byte 300 is 2100 mod 256, or 52, while
    // byte 0 is 0. The rest can therefore not be mistaken for the start.
    for (std::size_t i = 0; i < flood.size(); ++i)
        flood[i] = static_cast<std::uint8_t>(i * 7);
    link.port.txBuffer.fill(0xA5);  // lies right behind rxBuffer
    Arrive(flood);

    const int got = ReceiveReply(link);
    EXPECT_EQ(got, 300);
    EXPECT_EQ(test::RxBytes(link, 300), Bytes(flood.begin(), flood.begin() + 300));
    EXPECT_TRUE(std::all_of(link.port.txBuffer.begin(), link.port.txBuffer.end(),
                            [](std::uint8_t b) { return b == 0xA5; }));
    // Whether the rest stays or goes, it never comes in a lump above the buffer.
    const int rest = ReceiveReply(link);
    // 450 bytes sent less the 300 already taken leave at most 150; fewer are accepted too, since
    // the port may drop what did not fit.
    EXPECT_LE(rest, 150);
    if (rest > 0) {
        EXPECT_EQ(test::RxBytes(link, rest),
                  Bytes(flood.begin() + 300, flood.begin() + 300 + rest));
    }
}

TEST_F(SerialLine, EveryByteValuePassesUnchangedBothWays) {
    OpenCom1();
    Bytes all(256);
    std::iota(all.begin(), all.end(), std::uint8_t{0});

    // In: CR, LF, XON, XOFF, ^C, ^D, DEL and the rest arrive as sent and nothing is echoed.
    Arrive(all);
    ASSERT_EQ(ReceiveReply(link), 256);
    EXPECT_EQ(test::RxBytes(link, 256), all);
    EXPECT_TRUE(pty.Drain().empty()) << "echoed";

    // Out: the XOFF that came in stopped nothing, and nothing is added or translated.
    std::copy(all.begin(), all.end(), link.port.txBuffer.begin());
    // In rising order XON, 0x11, came in before XOFF, 0x13, so a line with flow control would now
    // be stopped and this send would not get through.
    EXPECT_EQ(SendRequest(link, 256), 256);
    EXPECT_EQ(pty.Read(256), all);
    EXPECT_TRUE(pty.Drain().empty());

    // And again in the other order, descending.
    std::reverse(all.begin(), all.end());
    // This time the send comes before the receive, and the order inside the data turns too: CR now
    // precedes LF, and XOFF precedes XON.
    std::copy(all.begin(), all.end(), link.port.txBuffer.begin());
    EXPECT_EQ(SendRequest(link, 256), 256);
    EXPECT_EQ(pty.Read(256), all);
    Arrive(all);
    ASSERT_EQ(ReceiveReply(link), 256);
    EXPECT_EQ(test::RxBytes(link, 256), all);
}

TEST_F(SerialLine, OpeningDropsStaleBytes) {
    OpenCom1();
    ASSERT_EQ(ClosePort(link), 1);
    // Bytes that reach the device while nobody has it open belong to no request of this run.
    pty.Write({0x01, 0x03, 0x02});
    // A plain descriptor on the slave lets the test watch the bytes arrive without going through
    // the port. O_NOCTTY keeps the pty from becoming the controlling terminal.
    const int probe = open(pty.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    // Without this wait the port could be opened before the bytes had crossed the pty, and the
    // final zero would prove nothing.
    ASSERT_TRUE(Eventually([&] {
        int n = 0;
        return ioctl(probe, FIONREAD, &n) == 0 && n == 3;
    }));
    close(probe);
    OpenCom1();
    EXPECT_EQ(PendingBytes(link), 0);
}

}  // namespace
}  // namespace hb27

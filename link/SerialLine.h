#pragma once
// The serial port on POSIX termios: open and configure, close, send one frame with the RS-485
// transmitter keyed around it, count and read what has arrived.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <termios.h>

#include "Frames.h"

namespace hb27 {

struct Link;

struct ModbusPort {
    static constexpr int kNoHandle = -1;
    static constexpr std::size_t kBufferSize = kFrameBufferSize;

    // The open device, kNoHandle whenever the port is closed: the one record of whether it is open.
    int handle = kNoHandle;
    termios lineSettings{};
    FrameBuffer rxBuffer{};
    FrameBuffer txBuffer{};

    bool isOpen() const { return handle != kNoHandle; }

    // Bookkeeping of the open device.
    bool kernelRs485 = false;  // the driver keys the transmitter itself
    std::string lockFile;      // /run/lock/LCK..name we created, removed on close

    // Why the last OpenPort failed (0 after a success): ENOENT, EACCES, EBUSY, ENOTTY, ... and
    // the device path it tried.
    int lastOpenError = 0;
    std::string lastOpenPath;
    // Why the open device was let go on its own (EIO, ENXIO, ENODEV; EPIPE for a hang-up); 0 until
    // that happens, and again after the next successful open.
    int lostError = 0;
};

// In words a technician can act on, why the last OpenPort failed; empty when it did not.
std::string PortFailureReason(const ModbusPort& port);

// In words a technician can act on, why the device at path cannot be opened for the given error
// (an errno value: ENOENT, EACCES, EBUSY, ENOTTY, ...): for a device of a group the user is not
// in, the group and the command that adds the user; for a busy device, the program holding it.
// Empty for 0.
std::string PortErrorReason(const std::string& path, int error);

// Why the device at path cannot be opened, as facts for each front end to put into words.
struct PortDiagnosis {
    enum class Kind {
        None,               // error 0
        Missing,            // no such path (ENOENT)
        NoDevice,           // nothing behind the node (ENXIO, ENODEV, EIO)
        LineCut,            // the device hung up under an open port (EPIPE)
        NotSerial,          // not a terminal device (ENOTTY)
        Busy,               // another holder has it (EBUSY): holderPid, holderName
        Denied,             // permission denied, no more known
        OwnerOnly,          // only its owner may open it: no group would help
        GroupNotInSession,  // the account is in `group`, this session not yet
        NotInGroup,         // joining `group` would help
        Other,              // any other errno
    };
    Kind kind = Kind::None;
    std::string path;
    int error = 0;
    std::string group;        // the device's group (OwnerOnly, GroupNotInSession, NotInGroup)
    long holderPid = 0;       // Busy: the holding process, 0 when unknown
    std::string holderName;   // its program's name, empty when unknown
    bool holderIsUs = false;  // this very process holds it
};
PortDiagnosis DiagnosePort(const std::string& path, int error);

// What stands in the way of opening the device at path, judged without opening it: ENOENT,
// ENOTTY (not a character device), EACCES, EBUSY (a live lock file of another program), or 0
// when nothing is seen.
int CheckPortPath(const std::string& path);

// Where a "COM n" leads when no HB27_COMn names it (portIndex 0 is COM 1), as the program decides
// it: the device the operator chose for it, the one adapter plugged in. An empty answer leaves
// /dev/ttyS<n-1>. Asked at each open, so a device that comes back is found again.
using PortLookup = std::function<std::string(std::size_t portIndex)>;

// "COMn" → the path in HB27_COMn, else /dev/ttyS<n-1>. Empty for any other name.
std::string ResolvePortPath(const std::string& portName);

// The path in HB27_COMn for portIndex n-1; empty when it is unset, empty or no COM.
std::string EnvironmentPortPath(std::size_t portIndex);

// /dev/ttyS<n-1> for portIndex n-1; empty beyond the table.
std::string DefaultPortPath(std::size_t portIndex);

// The device OpenPort opens for portIndex: HB27_COMn, else the link's portLookup, else
// /dev/ttyS<n-1>. Empty beyond the table.
std::string ResolvePortPath(const Link& link, std::size_t portIndex);

// Folder of the UUCP-style lock files; HB27_LOCK_DIR overrides it (tests).
std::string LockDirectory();

int OpenPort(Link& link, std::uint8_t portIndex, std::uint8_t frameFormatIndex,
             std::uint8_t baudIndex);
int ClosePort(Link& link);
int SendRequest(Link& link, std::size_t length);
int ReceiveReply(Link& link);
int PendingBytes(Link& link);
// Counts only: a lost device shows as nothing waiting until a call on a link that may change
// lets it go.
int PendingBytes(const Link& link);

// A device that vanishes (a pulled USB adapter, a pty whose far end closed) shows as EIO, ENXIO or
// ENODEV, or as a hang-up, on SendRequest, ReceiveReply or PendingBytes: the port is then closed
// as ClosePort does (lock file removed, handle let go), the call reports nothing sent or
// waiting, and the next transaction opens the device again by its path.

}  // namespace hb27

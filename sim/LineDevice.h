#pragma once
// Where the simulated panel's line comes from: a pseudo-terminal of its own, with a symbolic link
// the tool opens as "COMn", or a real serial device. Only the set-up; PanelLine runs the frames.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "sim/Panel.h"

namespace hb27::sim {

// The error of a failed system call: `what` and the reason errno gives.
std::runtime_error SystemError(const std::string& what);

// Raw 8-bit data at the panel's format and speed; throws std::runtime_error when the tty refuses.
// On a pty only speed and stop bits stick.
void Configure(int fd, const PanelComm& comm);

// What the tool set on its side of the pty, as far as the master shows it.
struct SeenLine {
    std::uint32_t baud = 0;
    bool twoStopBits = false;
    bool odd = false;
};

class LineDevice {
public:
    LineDevice() = default;
    ~LineDevice();  // closes the line (the symlink stays until RemoveLink)
    LineDevice(const LineDevice&) = delete;
    LineDevice& operator=(const LineDevice&) = delete;

    // A new pty at the panel's settings, reached through a symbolic link at `linkPath` that
    // replaces one left over from an earlier run; throws std::runtime_error.
    void OpenPty(const std::string& linkPath, const PanelComm& comm);
    // A real serial port, locked against other programs and set to the panel's settings, with
    // the driver's RS-485 direction control where it has one; throws std::runtime_error.
    void OpenDevice(const std::string& devicePath, const PanelComm& comm);
    // Removes the symbolic link, if it still leads to this pty.
    void RemoveLink();
    // The tool's settings on the other side of the pty.
    SeenLine Seen() const;

    bool pty = false;
    int fd = -1;         // the pty master or the device
    int slaveKeep = -1;  // our own descriptor of the pty slave: the master never sees a hangup
    std::string path;    // what the tool opens: the symlink or the device
    std::string slavePath;
};

}  // namespace hb27::sim

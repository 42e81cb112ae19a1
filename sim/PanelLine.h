#pragma once
// The simulated panel on a line: a pseudo-terminal it creates (with a symlink for "COMn") or a
// real serial device. A thread of its own answers requests at the pace of the line.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/Panel.h"

namespace hb27::sim {

// Another master on the same line: it polls other addresses (a read of registers 0 x2), one
// address after the other, one request every `interval`. No addresses: none.
struct OtherMaster {
    std::vector<std::uint8_t> addresses;
    std::chrono::milliseconds interval{200};
};

struct LineOptions {
    std::string linkPath;    // pty mode: the symlink to create, e.g. /tmp/hb27/COM1
    std::string devicePath;  // device mode: a real serial port, e.g. /dev/ttyUSB0
    PanelComm comm;          // the panel's address, format and speed at start
    // Given: the panel's CommChange mode from the start of the line; otherwise it keeps its own.
    std::optional<CommChange> commChange;
    std::chrono::milliseconds answerDelay{3};
    std::string logPath;  // bus log file ("-" for standard error), empty for none
    // Silence that ends a frame: 3.5 characters at the panel's speed, but never less than this
    // (a pty delivers a frame in one piece; a USB adapter in chunks a little apart).
    std::chrono::microseconds minGap{2000};
    OtherMaster otherMaster;
};

class PanelLine {
public:
    PanelLine(Panel& panel, LineOptions options);  // starts answering; throws std::runtime_error
    ~PanelLine();                                  // stops and removes the symlink
    PanelLine(const PanelLine&) = delete;
    PanelLine& operator=(const PanelLine&) = delete;

    // The path the tool opens (the symlink, or the device).
    const std::string& Path() const;

    // The most recent exchanges (requests that got no reply too, at most the last thousand),
    // oldest first; the memory they take stays the same however long the panel runs.
    std::vector<Exchange> Exchanges() const;
    // How many exchanges there were since the start or the last clear.
    std::size_t ExchangeCount() const;
    void ClearExchanges();
    // Waits until at least n exchanges were counted or the time is up; true when they were.
    bool WaitForExchanges(std::size_t n, std::chrono::milliseconds timeout) const;

    void Stop();

    // The panel's answer delay, changeable while it runs.
    void SetAnswerDelay(std::chrono::milliseconds delay);
    std::chrono::milliseconds AnswerDelay() const;

    // Another master's polls on the line from now on (no addresses: they stop).
    void SetOtherMaster(OtherMaster master);
    OtherMaster OtherMasterPolls() const;

    // Starts the bus log on another file ("-" for standard error) or ends it (empty); false when
    // the file cannot be opened (the log stays as it was).
    bool SetLogPath(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hb27::sim

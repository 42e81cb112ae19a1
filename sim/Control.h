#pragma once
// Steering the simulated panel while it runs: the commands that arrive on its control FIFO.

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sim/Options.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"

namespace hb27::sim {

// Runs one control command on a running panel and returns what it has to say (one or more lines,
// each ending in '\n'). `quit` is passed on to onQuit.
class Controller {
public:
    Controller(Panel& panel, PanelLine& line, std::function<void()> onQuit = {});
    std::string Execute(const std::string& command);

private:
    // The commands that take more than a line; `w` is the command's words.
    std::string Set(const std::vector<std::string>& w);
    std::string Signal(const std::vector<std::string>& w);
    std::string Get(const std::vector<std::string>& w);
    std::string Status() const;

    Panel& panel_;
    PanelLine& line_;
    std::function<void()> onQuit_;
};

// A named pipe that takes control commands, one a line, for as long as it lives; what the
// commands answer goes to `output`.
class ControlFifo {
public:
    // Creates the FIFO (mode 0600); a FIFO of ours left over from an earlier run is replaced,
    // anything else at that path is refused with std::runtime_error.
    ControlFifo(std::string path, Controller& controller,
                std::function<void(const std::string&)> output);
    ~ControlFifo();  // stops reading and removes the FIFO
    ControlFifo(const ControlFifo&) = delete;
    ControlFifo& operator=(const ControlFifo&) = delete;

    const std::string& Path() const { return path_; }

private:
    void Run();

    std::string path_;
    Controller& controller_;
    std::function<void(const std::string&)> output_;
    int fd_ = -1;
    int wake_ = -1;
    std::thread thread_;
};

}  // namespace hb27::sim

#pragma once
// Steering the simulated panel by text: the program's command line, and the commands that
// arrive on its control FIFO while it runs.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Panel.h"
#include "PanelLine.h"

namespace hb27::sim {

// "noreply", "short", "badcrc", "otheraddress", "exception:4", "delay:300@5", "stray:3@all":
// kind, optional value after ':', optional count after '@' (a number, or "all"; 1 if absent).
std::optional<Fault> ParseFault(const std::string& text);

// "4029=0x8000", "4025=80", "7610=1.5" (a 32-bit register given with a point, an exponent, inf
// or nan takes the float; otherwise the number is the register's bit pattern). Checked against
// the register map; nullopt with `error` set when it does not fit.
struct Preload {
    int reg;
    std::uint32_t value;
};
std::optional<Preload> ParsePreload(const std::string& text, std::string& error);

// Frame format by text ("8n2") or index ("1"); speed code of a rate in bits per second.
std::optional<std::uint8_t> ParseFrameFormat(const std::string& text);
std::optional<std::uint8_t> SpeedCodeOfBaud(const std::string& text);

struct ProgramOptions {
    LineOptions line;
    std::vector<Fault> faults;
    std::vector<Preload> preloads;
    std::string loadPath;
    std::string savePath;     // written when the program ends
    std::string controlPath;  // empty: beside the link (<link>.ctl); "none": no control FIFO
    bool help = false;
};

// Parses the program's arguments (without argv[0]); throws std::invalid_argument with a message
// for the user on a mistake.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& args);

// The synopsis and the options, as --help prints them.
std::string Usage();

// Runs one control command on a running panel and returns what it has to say (one or more lines,
// each ending in '\n'). `quit` is passed on to onQuit.
class Controller {
public:
    Controller(Panel& panel, PanelLine& line, std::function<void()> onQuit = {});
    std::string Execute(const std::string& command);

private:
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

// hb27-panel-sim: a simulated display panel for trying the tool without hardware, for training
// and for reproducing faults. See --help and the README.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>

#include <pthread.h>
#include <unistd.h>

#include "link/Version.h"
#include "sim/Control.h"
#include "sim/MeasurementBus.h"
#include "sim/Meter.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"

namespace {

std::string JoinPaths(const std::vector<std::string>& paths) {
    std::string out;
    for (const std::string& p : paths)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hb27::sim;
    // Looked for before the options are parsed, so it answers even when other arguments are wrong
    // or --meter is given.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--version") {
            std::printf("hb27-panel-sim %s\n", HB27_VERSION);
            return 0;
        }
    }
    // --meter anywhere: a slave meter instead of a panel.
    std::vector<std::string> args(argv + 1, argv + argc);
    // The flag is taken out and the other arguments go to RunMeter as they are. This happens
    // before the panel options are parsed and before the signals are blocked, so none of what
    // follows applies to a meter.
    if (const auto meter = std::find(args.begin(), args.end(), "--meter"); meter != args.end()) {
        args.erase(meter);
        return RunMeter(args);
    }
    ProgramOptions options;
    try {
        options = ParseProgramOptions(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hb27-panel-sim: %s\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }

    // The signals that end the simulator are taken by the main thread alone, so every other
    // thread is started with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // A new thread inherits this mask, so the call must come before the line, the FIFO and the bus
    // are created. sigwait needs the signals blocked too: one that arrives during the setup stays
    // pending and is taken as soon as sigwait is reached.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // The file first; what the command line says explicitly wins over it.
        Panel panel(options.line.comm);
        if (!options.loadPath.empty() && !panel.Load(options.loadPath)) {
            throw std::runtime_error("cannot load the register map " + options.loadPath);
        }
        const PanelComm c = options.line.comm;
        // Only options really given are written, so that a default does not replace what the
        // loaded map holds.
        if (options.addressGiven) panel.SetRegister(4000, c.address);
        if (options.formatGiven) panel.SetRegister(4001, c.frameFormat);
        if (options.baudGiven) panel.SetRegister(4002, c.speedCode);
        for (const Preload& p : options.preloads)
            panel.SetRegister(p.reg, p.value);
        for (const RegisterSignal& s : options.moving)
            panel.SetSignal(s.reg, s.signal);
        for (const Fault& f : options.faults)
            panel.InjectFault(f);
        // The map, the options or a preload may have changed the panel's communication settings,
        // so the line starts with those the panel has now.
        options.line.comm = panel.Comm();

        PanelLine line(panel, options.line);
        std::mutex outputMutex;
        // Shared with the FIFO and the bus. The lock keeps each text in one piece, and the flush
        // shows it at once when stdout is a pipe.
        auto output = [&](const std::string& text) {
            std::lock_guard lock(outputMutex);
            std::fputs(text.c_str(), stdout);
            std::fflush(stdout);
        };
        // The callback sends SIGTERM to this process; sigwait below takes it, so this way of
        // ending runs the same shutdown as a signal from outside.
        Controller controller(panel, line, [] { kill(getpid(), SIGTERM); });
        std::unique_ptr<ControlFifo> fifo;
        if (options.controlPath != "none" && !options.controlPath.empty()) {
            fifo = std::make_unique<ControlFifo>(options.controlPath, controller, output);
        }
        std::unique_ptr<MeasurementBus> bus;
        if (!options.busLinks.empty())
            bus = std::make_unique<MeasurementBus>(panel, options.busLinks, output);
        output("panel at address " + std::to_string(panel.Comm().address) + " on " + line.Path() +
               (fifo ? ", control FIFO " + fifo->Path() : std::string()) + "\n" +
               (bus ? "measurement bus on " + JoinPaths(bus->Paths()) + "\n" : std::string()) +
               controller.Execute("status"));

        int signal = 0;
        sigwait(&stopSignals, &signal);
        // The FIFO and the bus go first, as they hold the controller, the panel and output. The
        // line stops before the save, so that its requests no longer change the registers being
        // written.
        fifo.reset();
        bus.reset();
        line.Stop();
        if (!options.savePath.empty()) {
            output(panel.Save(options.savePath) ? "saved to " + options.savePath + "\n"
                                                : "cannot save to " + options.savePath + "\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hb27-panel-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}

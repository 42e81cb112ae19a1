// The check of a panel and of a whole site's panels, bus by bus in parallel.

#include "jobs/SiteCheck.h"

#include <thread>
#include <vector>

#include "link/exchange/Link.h"
#include "link/transport/PortNames.h"

namespace hb27::jobs {

// On a failure it returns at once and leaves health at its defaults, so callers must look at
// failure first.
PanelCheck CheckPanel(Engine& engine, const Control& control, std::time_t now) {
    PanelCheck out;
    const ReadOutcome r = ReadBlocks(engine, {FindBlock("status"), FindBlock("clock")}, control);
    if (r.failure) {
        out.failure = r.failure;
        return out;
    }
    site::Registers regs;
    // ReadBlocks returns the registers grouped by block; the judging takes them as one map.
    for (const auto& [name, block] : r.blocks)
        regs.insert(block.begin(), block.end());
    out.health = site::JudgeHealth(regs, now);
    return out;
}

std::uint8_t FreePortIndex() {
    for (std::size_t i = 0; i < PortNames.size(); ++i)
        if (EnvironmentPortPath(i).empty()) return static_cast<std::uint8_t>(i);
    return 0;
}

void SetBusLine(Link& link, const site::Bus& bus) {
    // The lookup keeps its own copy of the port and ignores the index it is given, so it does not
    // depend on the bus object living on.
    link.portLookup = [port = bus.port](std::size_t) { return port; };
    link.settings.portIndex = FreePortIndex();
    link.settings.frameFormatIndex = bus.formatIndex;
    link.settings.baudIndex = bus.baudIndex;
}

namespace {

// Runs on the bus's own thread with its own link and engine. A port that did not open does not end
// the loop: each panel still gets its outcome, PortFailed, without a Reading call before it.
void CheckBus(const site::Bus& bus, int busIndex, const SiteCheckOptions& o,
              const std::function<void(const SitePanelCheck&)>& told) {
    Link link;
    SetBusLine(link, bus);
    link.observer = o.observer;
    link.answerBudget = o.answerBudget;
    // The bus is this thread's alone from the port's opening to its closing.
    LineHold hold(link.owner, o.owner);
    const bool open = OpenPort(link, link.settings.portIndex, link.settings.frameFormatIndex,
                               link.settings.baudIndex) == 1;
    Engine engine(link);
    engine.options.owner = o.owner;
    engine.options.retries = o.retries;
    engine.options.cancel = o.cancel;
    const Control control{o.cancel, {}};
    for (std::size_t i = 0; i < bus.panels.size(); ++i) {
        SitePanelCheck r;
        r.bus = busIndex;
        r.panel = static_cast<int>(i);
        r.link = &link;
        if (!open) {
            r.state = PanelState::PortFailed;
        } else if (control.Cancelled()) {
            r.state = PanelState::NotRead;
        } else {
            // The engine takes the address from the link's settings at each request, so it must be
            // set before the panel's reads.
            link.settings.slaveAddress = static_cast<std::uint8_t>(bus.panels[i].address);
            told(r);
            r.check = CheckPanel(engine, control, std::time(nullptr));
            // A failure caused by cancelling says nothing about the panel, so it counts as NotRead
            // and not as Failed.
            r.state = !r.check.failure             ? PanelState::Answered
                      : r.check.failure->cancelled ? PanelState::NotRead
                                                   : PanelState::Failed;
        }
        told(r);
    }
    ClosePort(link);
}

}  // namespace

void CheckSite(const site::Site& site, const SiteCheckOptions& options,
               const std::function<void(const SitePanelCheck&)>& told) {
    std::vector<std::thread> threads;
    // The threads refer to site, options and told, which stay valid because all are joined before
    // returning. The index is copied, since the loop changes it.
    for (std::size_t i = 0; i < site.buses.size(); ++i)
        threads.emplace_back(
            [&, i] { CheckBus(site.buses[i], static_cast<int>(i), options, told); });
    for (std::thread& t : threads)
        t.join();
}

}  // namespace hb27::jobs

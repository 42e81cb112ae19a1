#pragma once
// The check of a panel, written once: its status block and its clock read in one pass and judged
// (site/Health.h), as hb27ctl check makes it on one panel and the window's site list on every
// panel of a site: each bus on a thread and a link of its own, holding its line throughout, the
// panels of a bus asked one after the other on its one port.
//
//   jobs::PanelCheck c = jobs::CheckPanel(engine, control, std::time(nullptr));
//   if (!c.failure) ... c.health.faults, c.health.meterErrors, c.health.clockOffset
//   jobs::CheckSite(site, options, [](const jobs::SitePanelCheck& r) { ... });  // bus threads

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "jobs/PanelJobs.h"
#include "site/Health.h"
#include "site/SiteFile.h"

namespace hb27 {
class FrameObserver;
}

namespace hb27::jobs {

struct PanelCheck {
    std::optional<Failure> failure;  // none: the panel answered both reads
    site::PanelHealth health;        // judged from what was read, when it answered
};

// Reads the status block (4029..4030) and then the clock (4022..4024) at the engine's link's
// settings, and judges them at `now`.
PanelCheck CheckPanel(Engine& engine, const Control& control, std::time_t now);

// The "COM n" a bus's own link opens its port under: one that no HB27_COMn names, so that the
// link's lookup (the bus's port) decides.
std::uint8_t FreePortIndex();
// A link of its own for a bus: the bus's port under FreePortIndex(), at the bus's format and
// speed (the port not opened yet).
void SetBusLine(Link& link, const site::Bus& bus);

struct SiteCheckOptions {
    std::chrono::milliseconds answerBudget{1000};
    int retries = 1;
    const std::atomic<bool>* cancel = nullptr;  // raised: each bus stops after its exchange
    std::string owner = "hb27ctl";              // the name each bus's line is held under
    FrameObserver* observer = nullptr;          // told every frame, from every bus's thread
};

enum class PanelState {
    Reading,     // its reads are under way
    Answered,    // it answered: check.health says how it is
    Failed,      // it did not answer as it should: check.failure says how
    PortFailed,  // the bus's port did not open: nothing was sent
    NotRead,     // cancelled before or while it was read
};

struct SitePanelCheck {
    int bus = 0;    // index into site.buses
    int panel = 0;  // index into that bus's panels
    PanelState state = PanelState::Reading;
    PanelCheck check;
    // The bus's link, for the words of a port that did not open (PortFailed); valid only during
    // the call.
    const Link* link = nullptr;
};

// Checks every panel of the site, the buses in parallel, and returns when all are done. `told`
// runs on the buses' threads, at the same time for different buses: once as each panel's reads
// start, and once with its outcome.
void CheckSite(const site::Site& site, const SiteCheckOptions& options,
               const std::function<void(const SitePanelCheck&)>& told);

}  // namespace hb27::jobs

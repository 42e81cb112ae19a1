#pragma once
// The read a report is made from: every block of the panel (the same frames as a backup, so the
// backup of the visit can be saved from the same read), then the registers the display lines
// show, while the frames are counted for the line's health.
//
//   report::Collected c = report::CollectFromPanel(engine, control);
//   if (c.failure) ...;                    // the block that could not be read
//   backup::SaveFile(path, c.input.backup); report::WritePdf(c.input, "panel.pdf");

#include <optional>

#include "jobs/PanelJobs.h"
#include "link/exchange/FrameObserver.h"
#include "report/Report.h"

namespace hb27::report {

// Counts the frames of the exchanges into a Health, passing each on to the observer that was
// watching before (the monitor). Installed on the link for its lifetime; made and ended by the
// thread that holds the line.
class HealthCounter final : public FrameObserver {
public:
    explicit HealthCounter(Link& link);
    ~HealthCounter() override;
    HealthCounter(const HealthCounter&) = delete;
    HealthCounter& operator=(const HealthCounter&) = delete;

    void FrameSeen(const FrameRecord& record) override;
    const Health& health() const { return health_; }

private:
    Link& link_;
    FrameObserver* before_;
    Health health_;
};

struct Collected {
    Input input;  // backup, shown values, clock offset, health, made now
    std::optional<jobs::Failure> failure;
};

Collected CollectFromPanel(Engine& engine, const jobs::Control& control);

}  // namespace hb27::report

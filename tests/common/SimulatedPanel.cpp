/*
 * Brings the line up before the environment variable that carries its path, and takes both down in
 * reverse.
 */
#include "tests/common/SimulatedPanel.h"

namespace hb27::test {

SimulatedPanel::SimulatedPanel(int comNumber, sim::PanelComm comm,
                               std::chrono::milliseconds answerDelay)
    : panel(comm) {
    sim::LineOptions options;
    options.linkPath = dir_ / ("COM" + std::to_string(comNumber));
    options.comm = comm;
    options.answerDelay = answerDelay;
    line = std::make_unique<sim::PanelLine>(panel, options);
    com_ = std::make_unique<ScopedEnv>("HB27_COM" + std::to_string(comNumber), line->Path());
}

SimulatedPanel::~SimulatedPanel() {
    com_.reset();
    // Reset by hand because dir_, declared after line, would otherwise be removed while line still
    // exists.
    line.reset();
}

}  // namespace hb27::test

#pragma once
// A simulated panel on a pty of its own, wired to "COMn" through HB27_COMn for as long as it
// lives.

#include <memory>
#include <string>

#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "tests/common/TestSupport.h"

namespace hb27::test {

class SimulatedPanel {
public:
    explicit SimulatedPanel(int comNumber = 1, sim::PanelComm comm = {},
                            std::chrono::milliseconds answerDelay = std::chrono::milliseconds(3));
    ~SimulatedPanel();

    sim::Panel panel;
    std::unique_ptr<sim::PanelLine> line;

    const std::string& path() const { return line->Path(); }

private:
    TempDir dir_;
    std::unique_ptr<ScopedEnv> com_;  // HB27_COMn leads to the panel's pty
};

}  // namespace hb27::test

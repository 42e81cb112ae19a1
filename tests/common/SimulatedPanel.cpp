#include "SimulatedPanel.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace hb27::test {

SimulatedPanel::SimulatedPanel(int comNumber, sim::PanelComm comm,
                               std::chrono::milliseconds answerDelay)
    : panel(comm), variable_("HB27_COM" + std::to_string(comNumber)) {
    static std::atomic<int> counter{0};
    dir_ = (std::filesystem::temp_directory_path() /
            ("hb27-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
               .string();
    std::filesystem::create_directories(dir_);
    sim::LineOptions options;
    options.linkPath = dir_ + "/COM" + std::to_string(comNumber);
    options.comm = comm;
    options.answerDelay = answerDelay;
    line = std::make_unique<sim::PanelLine>(panel, options);
    setenv(variable_.c_str(), line->Path().c_str(), 1);
}

SimulatedPanel::~SimulatedPanel() {
    line.reset();
    unsetenv(variable_.c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace hb27::test

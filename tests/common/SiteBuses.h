#pragma once
// A site of two buses for the tests of the site window: each bus a pty with a simulated panel on
// its far end, and a site file naming them. "norte" (8n2, 9600) has "norte-1" answering at
// address 3 and "norte-mudo" at address 9, where nobody answers; "sur" (8n1, 19200) has "sur-1"
// at address 4, with the power failure flag and meter 3's error set and its clock an hour ahead.

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "tests/common/TestSupport.h"

namespace hb27::test {

// The panel's clock registers set to `when` (local time), standing still there.
inline void SetPanelClock(sim::Panel& panel, std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    const auto frozen = std::chrono::steady_clock::now();
    panel.SetTimeSource([frozen] { return frozen; });
    panel.SetRegister(4022, static_cast<std::uint32_t>(t.tm_year + 1900));
    panel.SetRegister(4023, static_cast<std::uint32_t>((t.tm_mon + 1) * 100 + t.tm_mday));
    panel.SetRegister(4024, static_cast<std::uint32_t>(t.tm_hour * 100 + t.tm_min));
}

class SiteBuses {
public:
    SiteBuses() {
        north = Line(northPanel, "norte-pty", {3, 1, 2});
        south = Line(southPanel, "sur-pty", {4, 0, 4});
        northPanel.SetRegister(4025, 11);  // the brightness screen's first cell: whose it is
        southPanel.SetRegister(4025, 44);
        SetPanelClock(northPanel, std::time(nullptr));
        southPanel.SetRegister(4029, 1u << 10);  // power
        southPanel.SetRegister(4030, 1u << 2);   // meter 3
        SetPanelClock(southPanel, std::time(nullptr) + 3600);
        site = Write("site.toml",
                     "name = \"Prueba\"\n"
                     "[[bus]]\nname = \"norte\"\nport = \"" +
                         north->Path() +
                         "\"\n"
                         "[[bus.panel]]\nname = \"norte-1\"\naddress = 3\n"
                         "[[bus.panel]]\nname = \"norte-mudo\"\naddress = 9\n"
                         "notes = \"sin alimentación\"\n"
                         "[[bus]]\nname = \"sur\"\nport = \"" +
                         south->Path() +
                         "\"\nformat = \"8n1\"\nspeed = 19200\n"
                         "[[bus.panel]]\nname = \"sur-1\"\naddress = 4\n"
                         "notes = \"junto a la escalera\"\n");
    }

    // A file of the test's own, in its folder.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = dir / name;
        std::ofstream(path) << text;
        return path;
    }

    // The requests a line carried to `address`: their first register and count.
    static std::vector<std::pair<int, int>> Asked(const sim::PanelLine& line, int address) {
        std::vector<std::pair<int, int>> out;
        for (const sim::Exchange& e : line.Exchanges())
            if (e.request.size() >= 6 && e.request[0] == address)
                out.emplace_back(e.request[2] << 8 | e.request[3],
                                 e.request[4] << 8 | e.request[5]);
        return out;
    }

    TempDir dir;
    sim::Panel northPanel{{3, 1, 2}}, southPanel{{4, 0, 4}};
    std::unique_ptr<sim::PanelLine> north, south;
    std::string site;

private:
    std::unique_ptr<sim::PanelLine> Line(sim::Panel& panel, const char* name, sim::PanelComm comm) {
        sim::LineOptions options;
        options.linkPath = dir / name;
        options.comm = comm;
        return std::make_unique<sim::PanelLine>(panel, options);
    }
};

}  // namespace hb27::test

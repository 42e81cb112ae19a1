#pragma once
// A site's panels, as an office writes them down: one TOML file per site naming its buses (the
// port each is reached through, at which format and speed) and on each bus its panels (a name,
// the address, free notes). hb27ctl --site, hb27ctl check, the exporter and the window's site
// list all read it through here. No Qt.
//
//   LoadedSite s = LoadSite("/etc/hb27/norte.toml");
//   if (s.error) std::cerr << s.error->Text();           // "norte.toml:12:9: ..."
//   for (const Bus& b : s.site->buses) for (const Panel& p : b.panels) ... p.name, p.address
//   std::optional<PanelPlace> where = PanelNamed(*s.site, "anden-2");   // its bus and itself
//
// The file (docs/site-example.toml):
//   name = "Estación Norte"          # the site's name
//   [[bus]]                          # one table a bus
//   name = "anden"                   # names: letters, digits, '.', '_' and '-'
//   port = "/dev/ttyUSB0"            # a device path, socket://, rfc2217:// or modbus-tcp://
//   format = "8n2"                   # 8n1, 8n2, 8e1, 8o1; 8n2 when not given
//   speed = 9600                     # one of the PC's speeds; 9600 when not given
//   [[bus.panel]]                    # one table a panel of the bus
//   name = "anden-norte"             # unique in the site: the name every front end uses
//   address = 1                      # 1..247, unique on its bus
//   notes = "sobre el acceso"        # free text, optional

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hb27::site {

struct Panel {
    std::string name;
    int address = 1;
    std::string notes;
};

struct Bus {
    std::string name;
    std::string port;              // as written: a device path or a network port's name
    std::uint8_t formatIndex = 1;  // into FrameFormats: 8n2
    std::uint8_t baudIndex = 2;    // into BaudRates: 9600
    std::vector<Panel> panels;
};

struct Site {
    std::string name;
    std::vector<Bus> buses;
};

// Where the file is wrong: the first mistake, at its line and column (1-based).
struct SiteError {
    std::string source;  // the file's path as given
    int line = 0;
    int column = 0;
    std::string message;

    // "site.toml:12:9: the address must be 1..247".
    std::string Text() const;
};

struct LoadedSite {
    std::optional<Site> site;  // set when the file is good
    std::optional<SiteError> error;
};

// The file's text read as a site; `source` names it in errors.
LoadedSite ParseSite(std::string_view text, std::string_view source);
// The file at `path`; one that cannot be read is an error at line 0.
LoadedSite LoadSite(const std::string& path);

// True for a name the file accepts for a bus or a panel: 1..64 letters, digits, '.', '_' or
// '-', beginning with a letter or digit (it becomes part of file names and query strings).
bool ValidName(std::string_view name);

// A panel and the bus it is on.
struct PanelPlace {
    const Bus* bus;
    const Panel* panel;
};

std::optional<PanelPlace> PanelNamed(const Site& site, std::string_view name);  // none: unknown
const Bus* FindBus(const Site& site, std::string_view name);

// The panels of each bus that a command works on: those named (panels and whole buses), or all.
struct BusSelection {
    const Bus* bus;
    std::vector<const Panel*> panels;  // in the file's order
};
struct Selection {
    std::vector<BusSelection> buses;  // in the file's order, only buses with panels chosen
    std::string error;                // an unknown name; empty when fine
};
Selection Select(const Site& site, const std::vector<std::string>& panels,
                 const std::vector<std::string>& buses, bool all);

}  // namespace hb27::site

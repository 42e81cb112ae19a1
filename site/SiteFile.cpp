/*
 * Reads a site description in TOML into buses and their panels, and finds or selects among them.
 * LoadSite hands the file's text to ParseSite, which parses it and passes the root table down
 * through ReadSite, ReadBus and ReadPanel. The first broken rule throws a Mistake with its
 * position, and ParseSite turns that into the SiteError of the result. The lookups and Select
 * return pointers into the Site they are given, so it must outlive them and its vectors must not
 * change meanwhile.
 */
#include "site/SiteFile.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "link/panel/LinkSettings.h"

namespace hb27::site {
namespace {

// A mistake at a node of the file; thrown while reading and turned into a SiteError once.
struct Mistake {
    toml::source_position where;
    std::string message;
};

// Never returns, so callers may use a value right after their check, and FormatOf and SpeedOf may
// end without a return.
[[noreturn]] void Fail(const toml::node& at, std::string message) {
    throw Mistake{at.source().begin, std::move(message)};
}

// Refuses any key but those allowed: a misspelt key would otherwise be passed over silently.
void OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> allowed,
              std::string_view where) {
    for (auto&& [key, value] : table) {
        if (std::find(allowed.begin(), allowed.end(), key.str()) != allowed.end()) continue;
        std::string list;
        for (std::string_view a : allowed)
            list += (list.empty() ? "" : ", ") + std::string(a);
        throw Mistake{key.source().begin.line ? key.source().begin : value.source().begin,
                      "unknown key '" + std::string(key.str()) + "' in " + std::string(where) +
                          " (keys: " + list + ")"};
    }
}

const toml::node& Required(const toml::table& table, std::string_view key, std::string_view what) {
    const toml::node* node = table.get(key);
    // A missing key has no position of its own, so the table that lacks it is reported.
    if (!node) Fail(table, std::string(what) + " has no '" + std::string(key) + "'");
    return *node;
}

std::string Text(const toml::node& node, std::string_view key) {
    // value_exact does not convert: a number without quotes is refused here, as 2.0 is in Integer.
    const auto value = node.value_exact<std::string>();
    if (!value) Fail(node, "'" + std::string(key) + "' must be a text in quotes");
    return *value;
}

std::string Name(const toml::node& node, std::string_view what) {
    std::string name = Text(node, "name");
    if (!ValidName(name))
        Fail(node, "the " + std::string(what) + " name '" + name +
                       "' must be 1..64 letters, digits, '.', '_' or '-', beginning with a "
                       "letter or digit");
    return name;
}

std::int64_t Integer(const toml::node& node, std::string_view key) {
    const auto value = node.value_exact<std::int64_t>();
    if (!value) Fail(node, "'" + std::string(key) + "' must be a whole number");
    return *value;
}

// Gives the index into FrameFormats, not the text. The names gathered on the way are used only in
// the message when nothing matches.
std::uint8_t FormatOf(const toml::node& node) {
    const std::string text = Text(node, "format");
    std::string names;
    for (std::size_t i = 0; i < FrameFormats.size(); ++i) {
        if (text == FrameFormats[i].text) return static_cast<std::uint8_t>(i);
        names += (i ? ", " : "") + std::string(FrameFormats[i].text);
    }
    Fail(node, "format '" + text + "' is none of " + names);
}

std::uint8_t SpeedOf(const toml::node& node) {
    const std::int64_t speed = Integer(node, "speed");
    std::string names;
    for (std::size_t i = 0; i < BaudRates.size(); ++i) {
        // The index into BaudRates is what the bus keeps, not the speed itself.
        if (speed == BaudRates[i]) return static_cast<std::uint8_t>(i);
        names += (i ? ", " : "") + std::to_string(BaudRates[i]);
    }
    Fail(node, "speed " + std::to_string(speed) + " is none of " + names);
}

Panel ReadPanel(const toml::table& t) {
    OnlyKeys(t, {"name", "address", "notes"}, "a panel");
    Panel p;
    p.name = Name(Required(t, "name", "a panel"), "panel");
    const toml::node& address = Required(t, "address", "panel '" + p.name + "'");
    const std::int64_t a = Integer(address, "address");
    // Checked while still 64 bits wide: cast first, 4294967297 would turn into 1 and pass.
    if (a < 1 || a > 247) Fail(address, "the address must be 1..247");
    p.address = static_cast<int>(a);
    if (const toml::node* notes = t.get("notes")) p.notes = Text(*notes, "notes");
    return p;
}

const toml::array& ArrayOfTables(const toml::node& node, std::string_view key) {
    const toml::array* array = node.as_array();
    // An empty array fails this test as well, so a bus has at least one panel and a site at least
    // one bus. Callers rely on it when they dereference as_table() without a check.
    if (!array || !array->is_array_of_tables())
        Fail(node, "'" + std::string(key) + "' must be tables: [[" + std::string(key) + "]]");
    return *array;
}

// panelNames is shared by all buses, so a panel's name is unique in the whole site, while the set
// of addresses is local: address 5 may occur once on each bus.
Bus ReadBus(const toml::table& t, std::set<std::string>& panelNames) {
    OnlyKeys(t, {"name", "port", "format", "speed", "panel"}, "a bus");
    Bus b;
    b.name = Name(Required(t, "name", "a bus"), "bus");
    const toml::node& port = Required(t, "port", "bus '" + b.name + "'");
    b.port = Text(port, "port");
    // Refuses the space and the control characters below it. The cast keeps bytes above 127, as in
    // UTF-8 text, from being negative and so counting as blanks.
    if (b.port.empty() || std::any_of(b.port.begin(), b.port.end(),
                                      [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        Fail(port, "the port must be a device path or a network port's name, without blanks");
    // Both keys are optional; without them the bus keeps the defaults of its type.
    if (const toml::node* f = t.get("format")) b.formatIndex = FormatOf(*f);
    if (const toml::node* s = t.get("speed")) b.baudIndex = SpeedOf(*s);
    const toml::node* panels = t.get("panel");
    if (!panels) Fail(t, "bus '" + b.name + "' has no [[bus.panel]]");
    std::set<int> addresses;
    for (const toml::node& node : ArrayOfTables(*panels, "bus.panel")) {
        Panel p = ReadPanel(*node.as_table());
        if (!panelNames.insert(p.name).second) Fail(node, "a second panel named '" + p.name + "'");
        if (!addresses.insert(p.address).second)
            Fail(node, "a second panel at address " + std::to_string(p.address) + " on bus '" +
                           b.name + "'");
        b.panels.push_back(std::move(p));
    }
    return b;
}

Site ReadSite(const toml::table& root) {
    OnlyKeys(root, {"name", "bus"}, "the site");
    Site s;
    // Read with Text and not Name, so the site's name may hold blanks and other characters; only
    // an empty one is refused.
    s.name = Text(Required(root, "name", "the site"), "name");
    if (s.name.empty()) Fail(*root.get("name"), "the site's name is empty");
    const toml::node* buses = root.get("bus");
    if (!buses) Fail(root, "the site has no [[bus]]");
    std::set<std::string> busNames, ports, panelNames;
    for (const toml::node& node : ArrayOfTables(*buses, "bus")) {
        Bus b = ReadBus(*node.as_table(), panelNames);
        if (!busNames.insert(b.name).second) Fail(node, "a second bus named '" + b.name + "'");
        if (!ports.insert(b.port).second)
            Fail(node, "a second bus on port '" + b.port + "' (one bus, one port)");
        s.buses.push_back(std::move(b));
    }
    return s;
}

}  // namespace

std::string SiteError::Text() const {
    // Without a position, as when the file cannot be read, only the source and the message are
    // given.
    if (line <= 0) return source + ": " + message;
    return source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    // The ranges are spelt out so that the locale has no say. "a-1" passes, "-a" does not, because
    // the marks are allowed only after the first character.
    const auto ok = [](char c, bool first) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               (!first && (c == '.' || c == '_' || c == '-'));
    };
    for (std::size_t i = 0; i < name.size(); ++i)
        if (!ok(name[i], i == 0)) return false;
    return true;
}

LoadedSite ParseSite(std::string_view text, std::string_view source) {
    LoadedSite out;
    // Fills in the error and returns a copy of the result. The site is assigned only after
    // ReadSite has succeeded, so a failed result never holds half a site.
    const auto error = [&](toml::source_position where, std::string message) {
        out.error = SiteError{std::string(source), static_cast<int>(where.line),
                              static_cast<int>(where.column), std::move(message)};
        return out;
    };
    try {
        const toml::table root = toml::parse(text, source);
        out.site = ReadSite(root);
    } catch (const toml::parse_error& e) {
        return error(e.source().begin, std::string(e.description()));
    } catch (const Mistake& m) {
        return error(m.where, m.message);
    }
    return out;
}

LoadedSite LoadSite(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file passes this test, because the failed copy marks the text stream and not the
    // input; ParseSite then reports the missing name.
    if (!in || in.bad()) {
        LoadedSite out;
        out.error = SiteError{path, 0, 0, "cannot be read"};
        return out;
    }
    return ParseSite(text.str(), path);
}

// The first match is the only one in a site from ParseSite, which refuses a second panel of the
// same name.
std::optional<PanelPlace> PanelNamed(const Site& site, std::string_view name) {
    for (const Bus& b : site.buses)
        for (const Panel& p : b.panels)
            if (p.name == name) return PanelPlace{&b, &p};
    return std::nullopt;
}

const Bus* FindBus(const Site& site, std::string_view name) {
    for (const Bus& b : site.buses)
        if (b.name == name) return &b;
    return nullptr;
}

// Names are first gathered as a set of panels, then the site is walked once. A panel named both by
// itself and through its bus therefore comes out once, and the order is the site's, not that of
// the request. An unknown name ends with an error and no buses, even when all is set. No names and
// no all give an empty selection without an error.
Selection Select(const Site& site, const std::vector<std::string>& panels,
                 const std::vector<std::string>& buses, bool all) {
    Selection out;
    std::set<const Panel*> chosen;
    for (const std::string& name : panels) {
        const auto place = PanelNamed(site, name);
        if (!place) {
            out.error = "no panel named '" + name + "' in the site";
            return out;
        }
        chosen.insert(place->panel);
    }
    for (const std::string& name : buses) {
        const Bus* bus = FindBus(site, name);
        if (!bus) {
            out.error = "no bus named '" + name + "' in the site";
            return out;
        }
        for (const Panel& p : bus->panels)
            chosen.insert(&p);
    }
    for (const Bus& b : site.buses) {
        BusSelection s{&b, {}};
        for (const Panel& p : b.panels)
            if (all || chosen.count(&p)) s.panels.push_back(&p);
        // A bus with no chosen panel is left out, so each entry has at least one panel.
        if (!s.panels.empty()) out.buses.push_back(std::move(s));
    }
    return out;
}

}  // namespace hb27::site

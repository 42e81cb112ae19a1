// The site file: the example in docs/ loads, good files read as written, and every bad file is
// refused with the line and column of its mistake.

#include <gtest/gtest.h>

#include <string>

#include "link/panel/LinkSettings.h"
#include "site/SiteFile.h"

namespace hb27::site {
namespace {

// Bus a leaves out format and speed so that the defaults show, and bus b sets both. Address 1
// stands on both buses on purpose: an address has to be unique only within its bus, whereas the
// tests look panels up by name across the whole site.
constexpr char kTwoBuses[] = R"(name = "Prueba"
[[bus]]
name = "a"
port = "/dev/ttyUSB0"
[[bus.panel]]
name = "a1"
address = 1
[[bus.panel]]
name = "a2"
address = 7
notes = "junto a la salida"
[[bus]]
name = "b"
port = "socket://127.0.0.1:4001"
format = "8e1"
speed = 19200
[[bus.panel]]
name = "b1"
address = 1
)";

TEST(SiteFile, TheExampleInTheDocumentationLoads) {
    // The path is joined at compile time, so HB27_SOURCE_DIR must be a string literal. The example
    // is read from the source tree, and changing its name, buses or addresses means changing the
    // values below.
    const LoadedSite s = LoadSite(HB27_SOURCE_DIR "/docs/site-example.toml");
    ASSERT_FALSE(s.error) << s.error->Text();
    EXPECT_EQ(s.site->name, "Estación Norte");
    ASSERT_EQ(s.site->buses.size(), 2u);
    EXPECT_EQ(s.site->buses[1].port, "rfc2217://10.0.4.21:4001");
    // The site keeps an index into BaudRates, not the speed itself.
    EXPECT_EQ(BaudRates[s.site->buses[1].baudIndex], 19200u);
    EXPECT_EQ(s.site->buses[1].panels[1].address, 5);
}

TEST(SiteFile, ReadsBusesAndPanelsAsWritten) {
    const LoadedSite s = ParseSite(kTwoBuses, "t.toml");
    ASSERT_FALSE(s.error) << s.error->Text();
    const Site& site = *s.site;
    ASSERT_EQ(site.buses.size(), 2u);
    EXPECT_EQ(site.buses[0].formatIndex, 1);  // 8n2 when not given
    // 9600 is the speed when none is given.
    EXPECT_EQ(BaudRates[site.buses[0].baudIndex], 9600u);
    EXPECT_EQ(std::string(FrameFormats[site.buses[1].formatIndex].text), "8e1");
    EXPECT_EQ(site.buses[0].panels[1].notes, "junto a la salida");
    const auto b1 = PanelNamed(site, "b1");
    ASSERT_TRUE(b1);
    EXPECT_EQ(b1->bus->name, "b");
    EXPECT_FALSE(PanelNamed(site, "c1"));
}

TEST(SiteFile, RefusesEachBadFileAtItsLineAndColumn) {
    const std::string head = "name = \"S\"\n[[bus]]\nname = \"a\"\nport = \"/dev/ttyS0\"\n";
    const std::string panel = "[[bus.panel]]\nname = \"p\"\naddress = 1\n";
    const struct {
        const char* what;
        std::string text;
        // Both count from 1. A bad value is reported where the value starts: in "address = 0" that
        // is column 11. An unknown key is reported at the key, a missing panel at the header of
        // its bus, a duplicate at the header of the second entry, and something the whole file
        // lacks at 1, 1.
        int line, column;
        // Only a fragment of the message, so its wording may change around it.
        const char* says;
    } cases[] = {
        {"TOML syntax", "name = \"S\n", 1, 10, "control characters"},
        {"no name", "[[bus]]\n", 1, 1, "has no 'name'"},
        {"no bus", "name = \"S\"\n", 1, 1, "no [[bus]]"},
        {"unknown key", "name = \"S\"\nbuses = 1\n", 2, 1, "unknown key 'buses'"},
        {"misspelt panel key", head + "[[bus.panel]]\nname = \"p\"\nadress = 1\n", 7, 1,
         "unknown key 'adress'"},
        {"no panel", head, 2, 1, "has no [[bus.panel]]"},
        {"address 0", head + "[[bus.panel]]\nname = \"p\"\naddress = 0\n", 7, 11, "1..247"},
        {"address 248", head + "[[bus.panel]]\nname = \"p\"\naddress = 248\n", 7, 11, "1..247"},
        {"address as text", head + "[[bus.panel]]\nname = \"p\"\naddress = \"1\"\n", 7, 11,
         "whole number"},
        {"format", head + "format = \"7e1\"\n" + panel, 5, 10, "none of 8n1, 8n2, 8e1, 8o1"},
        {"speed", head + "speed = 9601\n" + panel, 5, 9, "none of 2400"},
        {"name with a slash", head + "[[bus.panel]]\nname = \"../x\"\naddress = 1\n", 6, 8,
         "letters, digits"},
        {"same panel twice", head + panel + panel, 8, 1, "a second panel named 'p'"},
        {"same address twice", head + panel + "[[bus.panel]]\nname = \"q\"\naddress = 1\n", 8, 1,
         "a second panel at address 1"},
        {"two buses one port",
         head + panel + "[[bus]]\nname = \"b\"\nport = \"/dev/ttyS0\"\n" +
             "[[bus.panel]]\nname = \"q\"\naddress = 1\n",
         8, 1, "one bus, one port"},
        {"empty port", "name = \"S\"\n[[bus]]\nname = \"a\"\nport = \"\"\n" + panel, 4, 8,
         "device path"},
        {"bus not a table array", "name = \"S\"\nbus = 3\n", 2, 7, "[[bus]]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedSite s = ParseSite(c.text, "bad.toml");
        // Stops before the error is dereferenced below. A refused file yields an error and no
        // site, never a half-read one.
        ASSERT_TRUE(s.error);
        EXPECT_FALSE(s.site);
        EXPECT_EQ(s.error->line, c.line) << s.error->Text();
        EXPECT_EQ(s.error->column, c.column) << s.error->Text();
        EXPECT_NE(s.error->Text().find(c.says), std::string::npos) << s.error->Text();
        // rfind from position 0 can match only at the very start, so the text must begin with, for
        // example, "bad.toml:7:".
        EXPECT_EQ(s.error->Text().rfind("bad.toml:" + std::to_string(c.line) + ":", 0), 0u);
    }
}

TEST(SiteFile, AFileThatCannotBeReadSaysSo) {
    const LoadedSite s = LoadSite("/nonexistent/site.toml");
    ASSERT_TRUE(s.error);
    // No line or column here, as nothing was parsed.
    EXPECT_EQ(s.error->Text(), "/nonexistent/site.toml: cannot be read");
}

TEST(SiteFile, SelectsNamedPanelsWholeBusesOrAll) {
    // The site is kept in a local because the selections are read through pointers to buses and
    // panels, so it has to outlive them.
    const Site site = *ParseSite(kTwoBuses, "t.toml").site;
    // Writes "bus/panel " for each panel in the order selected; the trailing space is part of the
    // expected strings.
    const auto names = [](const Selection& s) {
        std::string out;
        for (const BusSelection& b : s.buses)
            for (const Panel* p : b.panels)
                out += b.bus->name + "/" + p->name + " ";
        return out;
    };
    EXPECT_EQ(names(Select(site, {}, {}, true)), "a/a1 a/a2 b/b1 ");
    // The result follows the order of the site, not of the request: b1 is asked for first but
    // comes last. Bus a brings only a2, the one panel named.
    EXPECT_EQ(names(Select(site, {"b1", "a2"}, {}, false)), "a/a2 b/b1 ");
    // Named panels and whole buses add up.
    EXPECT_EQ(names(Select(site, {"b1"}, {"a"}, false)), "a/a1 a/a2 b/b1 ");
    // An unknown name is an error rather than an empty selection.
    EXPECT_EQ(Select(site, {"zz"}, {}, false).error, "no panel named 'zz' in the site");
    EXPECT_EQ(Select(site, {}, {"zz"}, false).error, "no bus named 'zz' in the site");
}

}  // namespace
}  // namespace hb27::site

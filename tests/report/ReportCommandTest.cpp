// hb27ctl report as a technician runs it: the real program against simulated panels, one PDF
// per panel in one run, and the report of a backup file with a reference, with no panel.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/cli/CliTestSupport.h"
#include "tests/common/BelievablePanel.h"

namespace hb27::test {
namespace {

// The PDF's text as pdftotext gives it, blanks and line ends as one blank.
std::string PdfText(const std::string& pdf) {
    const std::string command = "pdftotext -enc UTF-8 '" + pdf + "' - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        text += buffer;
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\f';
        if (!blank || (!out.empty() && out.back() != ' ')) out += blank ? ' ' : c;
    }
    return out;
}

class ReportCommand : public ::testing::Test {
protected:
    TempFolder folder;
    SimulatedPanel first{1};
    SimulatedPanel second{2};

    void SetUp() override {
        MakeBelievable(first.panel);
        MakeBelievable(second.panel);
        second.panel.SetRegister(4025, 55);  // the second one is dimmer by day
    }
};

// Two ports, one panel each, in one run: a report each, named by its port, in Spanish.
TEST_F(ReportCommand, MakesOneReportPerPanelInOneRun) {
    const std::string out = folder.path() + "/informe-{port}-{address}.pdf";
    const Ran r = Hb27ctl({"report", "--port", "COM1", "--port", "COM2", "--address", "1", "--by",
                           "Luis", "--note", "Revisión anual", "--out", out, "--lang", "es"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string one = PdfText(folder.path() + "/informe-COM1-1.pdf");
    EXPECT_NE(one.find("Informe de puesta en marcha"), std::string::npos) << one;
    EXPECT_NE(one.find("Luis"), std::string::npos);
    EXPECT_NE(one.find("Revisión anual"), std::string::npos);
    EXPECT_NE(one.find("De día 80 %"), std::string::npos) << one;
    EXPECT_NE(one.find("Peticiones enviadas"), std::string::npos);
    const std::string two = PdfText(folder.path() + "/informe-COM2-1.pdf");
    EXPECT_NE(two.find("De día 55 %"), std::string::npos) << two;
    EXPECT_NE(two.find("COM2"), std::string::npos);
}

// With --doctor the line doctor runs first and its findings stand in the report, each with its
// evidence and what to do; a slow panel is named so. Without it, no such section.
TEST_F(ReportCommand, HoldsTheLineDoctorsFindingsWhenAskedTo) {
    first.line->SetAnswerDelay(std::chrono::milliseconds(300));
    const std::string pdf = folder.path() + "/doctor.pdf";
    const Ran r =
        Hb27ctl({"report", "--port", "COM1", "--timeout", "150", "--doctor", "--out", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("The line doctor's findings Finding Evidence What to do"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Raise --timeout to"), std::string::npos) << text;

    const std::string plain = folder.path() + "/plain.pdf";
    ASSERT_EQ(Hb27ctl({"report", "--port", "COM1", "--timeout", "600", "--out", plain}).exitCode,
              0);
    EXPECT_EQ(PdfText(plain).find("doctor"), std::string::npos);
}

// Every panel of a site file in one run: a report each, named by the panel, the site and the
// panel's name in its header.
TEST_F(ReportCommand, MakesTheReportOfEveryPanelOfASite) {
    const std::string site = folder.path() + "/site.toml";
    std::ofstream(site) << "name = \"Museo\"\n"
                        << "[[bus]]\nname = \"planta-0\"\nport = \"" << first.path()
                        << "\"\n[[bus.panel]]\nname = \"entrada\"\naddress = 1\n"
                        << "[[bus]]\nname = \"planta-1\"\nport = \"" << second.path()
                        << "\"\n[[bus.panel]]\nname = \"sala-2\"\naddress = 1\n";
    // One file for every panel would be overwritten: refused.
    EXPECT_EQ(
        Hb27ctl({"--site", site, "--all", "report", "--out", folder.path() + "/one.pdf"}).exitCode,
        1);
    const Ran r = Hb27ctl({"--site", site, "--all", "report", "--out",
                           folder.path() + "/{site}-{panel}.pdf", "--lang", "es"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string entrance = PdfText(folder.path() + "/Museo-entrada.pdf");
    EXPECT_NE(entrance.find("Instalación Museo"), std::string::npos) << entrance;
    EXPECT_NE(entrance.find("Panel entrada"), std::string::npos);
    EXPECT_NE(entrance.find("De día 80 %"), std::string::npos);
    const std::string room = PdfText(folder.path() + "/Museo-sala-2.pdf");
    EXPECT_NE(room.find("Panel sala-2"), std::string::npos) << room;
    EXPECT_NE(room.find("De día 55 %"), std::string::npos);
}

// A backup file and a reference that differs in one field, with no panel: HTML on standard
// output, marked as made from the file, the difference listed; nothing is sent.
TEST_F(ReportCommand, OfABackupFileAsksNoPanel) {
    const Ran r = Hb27ctl({"report", "--from", kExamplePanel, "--reference", kExamplePanel,
                           "--html", "--by", "Ana & Co"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("no panel at hand"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("The panel holds what the reference holds."), std::string::npos);
    EXPECT_NE(r.out.find("Ana &amp; Co"), std::string::npos);
    EXPECT_TRUE(first.line->Exchanges().empty());

    const Ran pdf = Hb27ctl({"report", "--from", kExamplePanel, "--out", folder.path() + "/f.pdf"});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    EXPECT_NE(PdfText(folder.path() + "/f.pdf").find("Not known: the report was made from a file."),
              std::string::npos);
}

TEST_F(ReportCommand, RefusesWhatItCannotDo) {
    // Several panels into one file, or HTML of several on one standard output.
    EXPECT_EQ(Hb27ctl({"report", "--address", "1,2", "--out", "one.pdf"}).exitCode, 1);
    EXPECT_EQ(Hb27ctl({"report", "--port", "COM1", "--port", "COM2", "--html"}).exitCode, 1);
    // Its options belong to it alone; it takes no arguments.
    EXPECT_EQ(Hb27ctl({"read", "--out", "x.pdf"}).exitCode, 1);
    EXPECT_EQ(Hb27ctl({"report", "extra"}).exitCode, 1);
    // A file that is no backup.
    const Ran bad = Hb27ctl({"report", "--from", folder.path() + "/missing.json"});
    EXPECT_EQ(bad.exitCode, 5);
    EXPECT_NE(bad.err.find("missing.json"), std::string::npos) << bad.err;
    EXPECT_TRUE(first.line->Exchanges().empty());
}

}  // namespace
}  // namespace hb27::test

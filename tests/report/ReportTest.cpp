// The commissioning report of the example panel and of a faulty one, in both languages: the PDF
// turned into text (pdftotext) holds the values, words and sections it must; its fonts are
// embedded (pdffonts); its pages rendered (pdftoppm) keep a blank margin, so nothing is clipped
// at the paper's edge. And the report of a backup file, with no panel at hand.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <optional>

#include "backup/Backup.h"
#include "lang/Language.h"
#include "link/Version.h"
#include "link/exchange/Link.h"
#include "link/exchange/Transaction.h"
#include "report/Collect.h"
#include "report/Report.h"
#include "tests/common/BelievablePanel.h"
#include "tests/common/SimulatedPanel.h"
#include "tests/common/TestSupport.h"

namespace hb27 {
namespace {

std::optional<QString> Output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text, words joined by single blanks so that table cells read as one line. (Its
// letters as they are: a ligature "ﬁ" would not be found as "fi".)
QString PdfText(const QString& pdf) {
    return Output("pdftotext", {"-enc", "UTF-8", pdf, "-"}).value_or(QString()).simplified();
}

// True when every page, rendered at 50 dpi, is white within `mm` of each edge.
::testing::AssertionResult MarginsBlank(const QString& pdf, const QString& dir, double mm) {
    const QString prefix = dir + "/page";
    if (!Output("pdftoppm", {"-r", "50", "-png", pdf, prefix}))
        return ::testing::AssertionFailure() << "pdftoppm failed";
    const QStringList pages = QDir(dir).entryList({"page*.png"}, QDir::Files, QDir::Name);
    if (pages.isEmpty()) return ::testing::AssertionFailure() << "no pages";
    const int edge = static_cast<int>(mm / 25.4 * 50);
    for (const QString& name : pages) {
        const QImage page(dir + "/" + name);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const bool inEdge =
                    x < edge || y < edge || x >= page.width() - edge || y >= page.height() - edge;
                if (inEdge && qGray(page.pixel(x, y)) < 250)
                    return ::testing::AssertionFailure()
                           << name.toStdString() << ": ink at " << x << "," << y;
            }
    }
    return ::testing::AssertionSuccess() << pages.size() << " pages";
}

struct Case {
    Language language;
    // Words the report must hold in that language: sections, status flags, values in words.
    std::vector<const char*> words;
};

class PanelReport : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLanguage(*QCoreApplication::instance(), language);
        test::MakeBelievable(sim.panel);
        link.settings.frameFormatIndex = 1;  // 8n2 at 9600 baud, as the panel's line runs
        link.settings.baudIndex = 2;
        ASSERT_TRUE(EnsurePortOpen(link));
    }
    void TearDown() override { InstallLanguage(*QCoreApplication::instance(), Language::Spanish); }

    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    test::SimulatedPanel sim{1};
    Link link;
    Engine engine{link};
    test::TempDir out;
    Language language = Language::Spanish;
};

class ReportOfPanel : public PanelReport, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        language = GetParam().language;
        PanelReport::SetUp();
    }
};

TEST_P(ReportOfPanel, HoldsEveryBlockInWordsTheStatusAndTheLine) {
    report::Collected c = report::CollectFromPanel(engine, {});
    ASSERT_FALSE(c.failure);
    c.input.port = "COM1";
    c.input.technician = "Ana Pérez";
    c.input.notes = "Panel de la entrada <norte> & taller";
    const QString pdf = QString::fromStdString(out.path()) + "/report.pdf";
    ASSERT_EQ(report::WritePdf(c.input, pdf), QString());

    const QString text = PdfText(pdf);
    for (const char* word : GetParam().words)
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();
    // Values as the screens show them, the same in both languages.
    for (const char* value :
         {"Ana Pérez", "Panel de la entrada <norte> & taller", "COM1", "9600 8n2", "80 %", "20 %",
          "06:30", "20:15", "10.5", "8e1", "unsigned int", HB27_VERSION})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;
    // What line I shows now: register 7500 (23.4) on 5 digits with one decimal.
    EXPECT_TRUE(text.contains("7500 23.4")) << text.toStdString();
    EXPECT_EQ(c.input.health->Failures(), 0);
    EXPECT_GE(c.input.health->replies, 9);

    const QString fonts = Output("pdffonts", {pdf}).value_or(QString());
    EXPECT_TRUE(fonts.contains("DejaVu")) << fonts.toStdString();
    // name, type, encoding, then "emb sub uni object ID": every font embedded.
    for (const QString& line : fonts.split('\n').mid(2)) {
        const QStringList columns = line.simplified().split(' ');
        if (columns.size() >= 5) {
            EXPECT_EQ(columns[columns.size() - 5], "yes") << line.toStdString();
        }
    }
    EXPECT_TRUE(MarginsBlank(pdf, QString::fromStdString(out.path()), 8));
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, ReportOfPanel,
    ::testing::Values(Case{Language::English,
                           {"Commissioning report", "Display lines", "Measurement bus",
                            "Slave devices", "Recalibration coefficients", "Power failure",
                            "Requests sent", "What the lines show now", "read from the panel",
                            "inside the band", "Line IV", "Offset from the PC"}},
                      Case{Language::Spanish,
                           {"Informe de puesta en marcha", "Líneas del visor", "Bus de medida",
                            "Dispositivos esclavos", "Coeficientes de recalibración",
                            "Fallo de Alimentación", "Hay errores de comunicaciones",
                            "Peticiones enviadas", "leído del panel", "dentro de la banda",
                            "Línea IV"}}),
    [](const auto& p) { return p.param.language == Language::English ? "en" : "es"; });

// A panel that answers once with a bad CRC, once not at all and once from another address, with
// more flags set: the retries carry the read through, and the report counts each failure by kind.
TEST_F(PanelReport, OfAFaultyPanelCountsTheFailuresByKind) {
    sim.panel.SetRegister(4029, 1u << 15 | 1u << 14);  // service, EEPROM
    sim.panel.SetRegister(4030, 1u << 5);              // device 6
    sim.panel.InjectFault({sim::Fault::Kind::BadCrc, 1, 0, 1});
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, 1, 0, 3});
    report::Collected c = report::CollectFromPanel(engine, {});
    ASSERT_FALSE(c.failure);
    EXPECT_EQ(c.input.health->badCrc, 1);
    EXPECT_EQ(c.input.health->missing, 1);
    EXPECT_EQ(c.input.health->Failures(), 2);
    EXPECT_EQ(c.input.health->requests, c.input.health->replies + 2);

    const QString pdf = QString::fromStdString(out.path()) + "/faulty.pdf";
    ASSERT_EQ(report::WritePdf(c.input, pdf), QString());
    const QString text = PdfText(pdf);
    for (const char* word :
         {"Modo Servicio", "Error de EEPROM - Se recuperan valores de fábrica",
          "Error en el dispositivo 6", "Fallos 2", "sin respuesta 1", "CRC erróneo 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Fallo de Alimentación"));
}

// The frames counted for the report still reach whoever watched the line before (the monitor),
// who watches it again afterwards.
TEST_F(PanelReport, TheMonitorSeesEveryFrameMeanwhile) {
    struct Recorder final : FrameObserver {
        void FrameSeen(const FrameRecord& r) override {
            requests += r.direction == FrameDirection::Request;
        }
        int requests = 0;
    } monitor;
    link.observer = &monitor;
    const report::Collected c = report::CollectFromPanel(engine, {});
    ASSERT_FALSE(c.failure);
    EXPECT_EQ(monitor.requests, c.input.health->requests);
    EXPECT_GE(monitor.requests, 9);
    EXPECT_EQ(link.observer, &monitor);
    link.observer = nullptr;
}

// The report of a saved backup, with a reference that differs in two fields: marked as made from
// the file, no live values, and the differences listed.
TEST(ReportOfFile, SaysItIsFromAFileAndListsTheDifferences) {
    InstallLanguage(*QCoreApplication::instance(), Language::English);
    const backup::Loaded loaded = backup::LoadFile(QString::fromStdString(test::kExamplePanel));
    ASSERT_TRUE(loaded.backup);
    backup::Backup reference = *loaded.backup;
    reference.blocks["brightness"][4025] = 60;
    reference.blocks["lines"][4006] = 4;

    report::Input in;
    in.backup = *loaded.backup;
    in.fromFile = "example-panel.json";
    in.madeAt = QDateTime::currentDateTime();
    in.referenceFile = "golden.json";
    in.differences = jobs::Differences(jobs::AllBlocks(), in.backup.blocks, reference.blocks);
    ASSERT_EQ(in.differences.size(), 2);

    test::TempDir out;
    const QString pdf = QString::fromStdString(out.path()) + "/file.pdf";
    ASSERT_EQ(report::WritePdf(in, pdf), QString());
    const QString text = PdfText(pdf);
    for (const char* word :
         {"the backup file example-panel.json", "no panel at hand",
          "Not known: the report was made from a file.", "Differences from the reference",
          "golden.json", "brightness day 80 % 60 %", "lines line1.digits 5 4"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Requests sent"));
    EXPECT_TRUE(MarginsBlank(pdf, QString::fromStdString(out.path()), 8));
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
}

}  // namespace
}  // namespace hb27

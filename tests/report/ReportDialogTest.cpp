// "Informe de puesta en marcha" in the window: the panel read and its report saved as a PDF, the
// same document printed through a printer (here one that prints to a file), a report from a
// configuration file with no panel, and the technician's name and notes remembered.

#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>

#include "dialogs/ReportDialog.h"
#include "lang/Language.h"
#include "tests/common/ConfigurationTestSupport.h"

using namespace hb27;

namespace {

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

}  // namespace

class ReportWindow : public ::testing::Test, protected test::BelievablePanelOnCom1 {
protected:
    ReportWindow() {
        // As the program starts in Spanish: the report's texts, written in English, in Spanish.
        InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
        files.answer = dir.filePath(QStringLiteral("informe.pdf"));
        dialog.technicianEdit->setText(QStringLiteral("Marta Gil"));
        dialog.notesEdit->setPlainText(QStringLiteral("Vestíbulo, segunda planta"));
        dialog.show();
    }
    ~ReportWindow() override { dialog.hide(); }

    bool Click(QPushButton* button) {
        QSignalSpy ended(&dialog, &ReportDialog::ended);
        QTest::mouseClick(button, Qt::LeftButton);
        return ended.count() > 0 || ended.wait(20000);
    }

    QString settings = dir.filePath(QStringLiteral("hb27.ini"));
    QImage chart = [] {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    ReportDialog dialog{link, messages, files, settings, [this] { return chart; }};
};

TEST_F(ReportWindow, SavesThePanelsReportAsAPdf) {
    ASSERT_TRUE(Click(dialog.pdfButton));
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(dialog.SavedPath(), files.answer);
    const QString text = PdfText(files.answer);
    for (const char* word :
         {"Informe de puesta en marcha", "Marta Gil", "Vestíbulo, segunda planta",
          "leído del panel", "Fallo de Alimentación", "Tendencia del último",
          "Peticiones enviadas"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();
    EXPECT_TRUE(dialog.stateLabel->text().startsWith(QStringLiteral("Informe guardado en ")));

    // Remembered for the next visit.
    ReportDialog next{link, messages, files, settings, {}};
    EXPECT_EQ(next.technicianEdit->text(), QStringLiteral("Marta Gil"));
    EXPECT_EQ(next.notesEdit->toPlainText(), QStringLiteral("Vestíbulo, segunda planta"));
}

// When the line doctor ran during the visit, its findings are in the report, each with its
// evidence and what to do.
TEST_F(ReportWindow, HoldsTheLineDoctorsFindingsWhenItRan) {
    dialog.doctorFindings = [] {
        return QList<report::DoctorNote>{{QStringLiteral("El panel responde tarde"),
                                          QStringLiteral("9 de 10 respuestas llegaron tras 1,2 s"),
                                          QStringLiteral("Subir «Espera de respuesta» a 2 s")}};
    };
    ASSERT_TRUE(Click(dialog.pdfButton));
    const QString text = PdfText(files.answer);
    for (const char* word : {"Hallazgos del diagnóstico de la línea", "El panel responde tarde",
                             "9 de 10 respuestas llegaron tras 1,2 s", "Qué hacer"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();

    // Without a run, no such section.
    dialog.doctorFindings = [] { return QList<report::DoctorNote>(); };
    ASSERT_TRUE(Click(dialog.pdfButton));
    EXPECT_FALSE(PdfText(files.answer).contains(QStringLiteral("Hallazgos")));
}

TEST_F(ReportWindow, PrintsTheSameDocument) {
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    dialog.choosePrinter = [&](QWidget*, QPrinter& printer) {
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    ASSERT_TRUE(Click(dialog.printButton));
    const QString text = PdfText(printed);
    EXPECT_TRUE(text.contains(QStringLiteral("Marta Gil"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Líneas del visor")));
    EXPECT_EQ(dialog.stateLabel->text(), QStringLiteral("Informe enviado a la impresora."));
}

// A configuration file chosen to open, a PDF to save: the report says it is the file's, and the
// panel hears nothing.
TEST_F(ReportWindow, MakesTheReportOfAFileWithoutThePanel) {
    struct OpenThenSave final : FileDialogs {
        QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
            return save;
        }
        QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
            return QString::fromStdString(test::kExamplePanel);
        }
        QString save;
    } twoFiles;
    twoFiles.save = dir.filePath(QStringLiteral("desde-archivo.pdf"));
    ReportDialog fromFile{link, messages, twoFiles, {}, [this] { return chart; }};
    fromFile.technicianEdit->setText(QStringLiteral("Marta Gil"));
    fromFile.show();
    QTest::mouseClick(fromFile.fileButton, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(fromFile.SavedPath(), twoFiles.save);
    const QString text = PdfText(twoFiles.save);
    EXPECT_TRUE(text.contains(QStringLiteral("example-panel.json"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("sin panel presente")));
    EXPECT_FALSE(text.contains(QStringLiteral("Tendencia del último")));
    EXPECT_TRUE(sim.line->Exchanges().empty());
}

#pragma once
// "Informe de puesta en marcha": reads every block of the panel and what its lines show, and
// makes the commissioning report of it (report/), saved as a PDF or sent to a printer; or makes
// it from a saved configuration file, with no panel. The technician's name and notes are asked
// here once and remembered.

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

#include "dialogs/JobWidgets.h"
#include "link/exchange/Link.h"
#include "report/Collect.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

class QPrinter;

namespace hb27 {

class ReportDialog : public JobDialog {
    Q_OBJECT
public:
    // settingsFile: where the technician's name and notes are remembered (none: not remembered);
    // chart: the live values' chart as drawn now, null when they have not been running.
    ReportDialog(Link& link, Messages& messages, FileDialogs& files, QString settingsFile,
                 std::function<QImage()> chart, QWidget* parent = nullptr);
    ~ReportDialog() override;

    // The file last written, empty when none.
    const QString& SavedPath() const { return savedPath_; }

    QLineEdit* technicianEdit;
    QPlainTextEdit* notesEdit;
    QLineEdit* referenceEdit;
    QPushButton* pdfButton;
    QPushButton* printButton;
    QPushButton* fileButton;

    // Ask for the printer; Qt's print dialog unless a test puts something else in.
    std::function<bool(QWidget*, QPrinter&)> choosePrinter;
    // The line doctor's findings of its last run in this session, in words; none: not asked.
    std::function<QList<report::DoctorNote>()> doctorFindings;

public slots:
    void MakePdf() { ReadAndMake(false); }
    void MakePrinted() { ReadAndMake(true); }
    void MakeFromFile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadAndMake(bool print);
    void Finish(report::Collected& got, bool print);
    // The technician's part, the chart and the reference; false when the reference is unusable.
    bool Complete(report::Input& input);
    void Deliver(const report::Input& input, bool print);
    void Remember();
    void SetWorking(bool working);

    Link& link_;
    Messages& messages_;
    FileDialogs& files_;
    QString settingsFile_;
    std::function<QImage()> chart_;
    QString savedPath_;
};

}  // namespace hb27

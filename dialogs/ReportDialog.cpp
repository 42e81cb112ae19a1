/*
 * Makes a commissioning report from the panel or from a saved configuration file, as a PDF or on
 * paper. For the panel, ReadAndMake collects the data on worker_ and Finish takes over when the
 * job ends; MakeFromFile loads its file directly and needs no port. Both ways then meet in
 * Complete, which adds the texts typed in the dialog and the comparison with a reference, and in
 * Deliver, which prints or saves. Deliver must run only if Complete returned true.
 */
#include "dialogs/ReportDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QVBoxLayout>

#include "dialogs/EngineTexts.h"
#include "link/exchange/Engine.h"
#include "report/Report.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct ReportDialogWords {
    Q_DECLARE_TR_FUNCTIONS(ReportDialogWords)
};

// The constructor reads these keys and Remember writes them, so changing one loses the text users
// have stored under it. In the INI file the part before the slash becomes the section.
constexpr char kTechnicianKey[] = "report/technician";
constexpr char kNotesKey[] = "report/notes";

// The buddy link makes the letter after & in the caption move the focus to the field. The label
// takes the field's parent, so the field must have been given its own parent first.
QLabel* BuddyLabel(const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

}  // namespace

ReportDialog::ReportDialog(Link& link, Messages& messages, FileDialogs& files, QString settingsFile,
                           std::function<QImage()> chart, QWidget* parent)
    : JobDialog(parent),
      link_(link),
      messages_(messages),
      files_(files),
      settingsFile_(std::move(settingsFile)),
      chart_(std::move(chart)) {
    setObjectName(QStringLiteral("ReportDialog"));
    setWindowTitle(ReportDialogWords::tr("Informe de puesta en marcha"));
    technicianEdit = new QLineEdit(this);
    technicianEdit->setObjectName(QStringLiteral("technicianEdit"));
    notesEdit = new QPlainTextEdit(this);
    notesEdit->setObjectName(QStringLiteral("notesEdit"));
    // Tab moves on to the next field; by default it would put a tab character into the notes.
    notesEdit->setTabChangesFocus(true);
    // Room for four lines of text plus 12 pixels: a line spacing of 16 gives 4 * 16 + 12 = 76.
    notesEdit->setFixedHeight(notesEdit->fontMetrics().lineSpacing() * 4 + 12);
    referenceEdit = new QLineEdit(this);
    referenceEdit->setObjectName(QStringLiteral("referenceEdit"));
    referenceEdit->setPlaceholderText(ReportDialogWords::tr("ninguna"));
    // With no settings file the fields start empty. The reference is not restored, so a comparison
    // has to be asked for again in each new dialog.
    if (!settingsFile_.isEmpty()) {
        const QSettings s(settingsFile_, QSettings::IniFormat);
        technicianEdit->setText(s.value(kTechnicianKey).toString());
        notesEdit->setPlainText(s.value(kNotesKey).toString());
    }
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel(ReportDialogWords::tr("&Técnico:"), technicianEdit), technicianEdit);
    form->addRow(BuddyLabel(ReportDialogWords::tr("&Notas:"), notesEdit), notesEdit);
    form->addRow(
        BuddyLabel(ReportDialogWords::tr("&Referencia (archivo de configuración):"), referenceEdit),
        referenceEdit);
    progress = MakeJobProgress(this, static_cast<int>(PanelBlocks().size()), 380);
    stateLabel = MakeStateLabel(this);
    pdfButton =
        MakeSpeedButton(this, QStringLiteral("pdfButton"), ReportDialogWords::tr("&Guardar PDF…"),
                        ButtonIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton));
    printButton = MakeSpeedButton(
        this, QStringLiteral("printButton"), ReportDialogWords::tr("&Imprimir…"),
        ButtonIcon(QStringLiteral("document-print"), QStyle::SP_FileDialogDetailedView));
    fileButton = MakeSpeedButton(
        this, QStringLiteral("fileButton"), ReportDialogWords::tr("Desde &archivo…"),
        ButtonIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
    cancelButton = MakeCancelButton(this);
    closeButton = MakeCloseButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(MakeAnswerBudgetRow(this, link_));
    layout->addWidget(progress);
    layout->addWidget(stateLabel);
    layout->addLayout(
        MakeButtonRow({pdfButton, printButton, fileButton, cancelButton}, {closeButton}));
    // The dialog writes the user's choices into the printer passed by reference, which Deliver
    // then prints on. Returning false means cancelled, and nothing is printed.
    choosePrinter = [](QWidget* owner, QPrinter& printer) {
        QPrintDialog dialog(&printer, owner);
        return dialog.exec() == QDialog::Accepted;
    };
    connect(pdfButton, &QPushButton::clicked, this, &ReportDialog::MakePdf);
    connect(printButton, &QPushButton::clicked, this, &ReportDialog::MakePrinted);
    connect(fileButton, &QPushButton::clicked, this, &ReportDialog::MakeFromFile);
    connect(cancelButton, &QPushButton::clicked, this, &ReportDialog::Cancel);
    connect(closeButton, &QPushButton::clicked, this, &ReportDialog::reject);
    SetWorking(false);
}

ReportDialog::~ReportDialog() {
    // The running job holds this and uses link_, so it is stopped here, before the members go
    // away.
    StopJob();
}

void ReportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // When the dialog is shown again during a job, its progress and state text must not be
    // overwritten.
    if (Working()) return;
    progress->setValue(0);
    stateLabel->setText(
        ReportDialogWords::tr("Panel: dirección %1 en %2, %3")
            .arg(link_.settings.slaveAddress)
            .arg(PortText(link_.settings.portIndex))
            .arg(LineText(link_.settings.frameFormatIndex, link_.settings.baudIndex)));
    technicianEdit->setFocus();
}

void ReportDialog::SetWorking(bool working) {
    for (QPushButton* b : {pdfButton, printButton, fileButton, closeButton})
        b->setEnabled(!working);
    cancelButton->setEnabled(working);
}

// Called at the start of both ways of making a report, so the texts are kept even if the port, the
// reading or the file then fails. They are stored as typed; Complete trims only what goes into the
// report.
void ReportDialog::Remember() {
    if (settingsFile_.isEmpty()) return;
    QSettings s(settingsFile_, QSettings::IniFormat);
    s.setValue(kTechnicianKey, technicianEdit->text());
    s.setValue(kNotesKey, notesEdit->toPlainText());
}

// The print flag travels with the job's second function to Finish, since the choice between paper
// and PDF is not used until the reading is done.
void ReportDialog::ReadAndMake(bool print) {
    if (Working()) return;
    Remember();
    if (!OpenLinkPort(link_)) {
        messages_.Error(PortFailureText(link_));
        return;
    }
    SetWorking(true);
    progress->setValue(0);
    stateLabel->setText(ReportDialogWords::tr("Leyendo…"));
    // Shared by the two functions given to Start: the first stores what it collected and the
    // second hands it to Finish, which goes on to change it.
    auto got = std::make_shared<report::Collected>();
    worker_.Start(
        [this, got] {
            Engine engine(link_);
            Prepare(engine.options);
            const jobs::Control control = ShownSteps([](const jobs::Step& step) {
                // step.index counts from zero, hence the + 1: index 0 of 8 blocks shows as "1 de
                // 8".
                return ReportDialogWords::tr("Leyendo %1 (%2 de %3)")
                    .arg(step.block)
                    .arg(step.index + 1)
                    .arg(step.total);
            });
            *got = report::CollectFromPanel(engine, control);
        },
        [this, got, print] { Finish(*got, print); });
}

// Every path through here ends with ended(), emitted last, after any question, save or print.
// Buttons are released first, so the dialog is usable again even when the reading failed and no
// report is made.
void ReportDialog::Finish(report::Collected& got, bool print) {
    SetWorking(false);
    if (got.failure) {
        stateLabel->setText(JobFailureText(*got.failure) +
                            ReportDialogWords::tr(" No se ha hecho el informe.") +
                            SlowPanelNote(link_));
        emit ended();
        return;
    }
    progress->setValue(progress->maximum());
    got.input.port = PortText(link_.settings.portIndex);
    // If Complete returns false it has already shown its message, so nothing more is said here.
    if (Complete(got.input)) Deliver(got.input, print);
    emit ended();
}

void ReportDialog::MakeFromFile() {
    if (Working()) return;
    Remember();
    const QString path = files_.OpenFileName(this, ReportDialogWords::tr("Informe desde archivo"),
                                             QDir::homePath(), ConfigurationFilter());
    if (path.isEmpty()) return;
    const backup::Loaded loaded = backup::LoadFile(path);
    // Only a file that yields no backup stops the report. The checks for a restore are not run,
    // since nothing is written to a panel. first() needs a list that is not empty, so this relies
    // on LoadFile naming at least one problem when it gives no backup.
    if (!loaded.backup) {
        messages_.Error(loaded.problems.first().Text());
        return;
    }
    report::Input input;
    input.backup = *loaded.backup;
    // Besides naming the source, a non-empty fromFile tells Complete that the data did not come
    // from the panel.
    input.fromFile = QFileInfo(path).fileName();
    input.madeAt = QDateTime::currentDateTime();
    // A report from a file goes out only as a PDF, hence the fixed false.
    if (Complete(input)) Deliver(input, false);
}

bool ReportDialog::Complete(report::Input& input) {
    input.technician = technicianEdit->text().trimmed();
    input.notes = notesEdit->toPlainText().trimmed();
    // The chart and the findings belong to the live panel, so they are left out of a report made
    // from a file. Both functions may also be unset, and calling an empty std::function would
    // throw.
    if (input.fromFile.isEmpty() && chart_) input.trend = chart_();
    if (input.fromFile.isEmpty() && doctorFindings) input.doctor = doctorFindings();
    const QString reference = referenceEdit->text().trimmed();
    // The reference is optional: an empty field, or one with only spaces, leaves the comparison
    // out and still counts as success.
    if (reference.isEmpty()) return true;
    const backup::Loaded ref = backup::LoadFile(reference);
    if (!ref.backup) {
        messages_.Error(ReportDialogWords::tr("La referencia no se puede usar: %1")
                            .arg(ref.problems.first().Text()));
        return false;
    }
    input.referenceFile = QFileInfo(reference).fileName();
    // The order of the arguments matters: the blocks being reported come first and those of the
    // reference second.
    input.differences =
        jobs::Differences(jobs::AllBlocks(), input.backup.blocks, ref.backup->blocks);
    return true;
}

void ReportDialog::Deliver(const report::Input& input, bool print) {
    if (print) {
        QPrinter printer(QPrinter::HighResolution);
        // Page size and name are set before the printer is chosen, so they are proposals that the
        // print dialog can still change.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setDocName(ReportDialogWords::tr("Informe de puesta en marcha"));
        if (!choosePrinter(this, printer)) return;
        report::Print(input, printer);
        stateLabel->setText(ReportDialogWords::tr("Informe enviado a la impresora."));
        return;
    }
    // Proposes a name in the home folder from the panel's address and today's date, year first:
    // address 7 gives "informe-7-" and then the date, so the reports of one panel sort by day.
    const QString proposed =
        QDir::home().filePath(QStringLiteral("informe-%1-%2.pdf")
                                  .arg(input.backup.panel.address)
                                  .arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString path = files_.SaveFileName(this, ReportDialogWords::tr("Guardar informe"),
                                             proposed, ReportDialogWords::tr("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    // WritePdf returns the error text, and an empty one means success. savedPath_ is set only
    // after that, so a cancelled or failed save leaves SavedPath() at the last file really
    // written.
    if (const QString error = report::WritePdf(input, path); !error.isEmpty()) {
        messages_.Error(ReportDialogWords::tr("No se pudo guardar el informe: %1").arg(error));
        return;
    }
    savedPath_ = path;
    stateLabel->setText(
        ReportDialogWords::tr("Informe guardado en %1.").arg(QDir::toNativeSeparators(path)));
}

}  // namespace hb27

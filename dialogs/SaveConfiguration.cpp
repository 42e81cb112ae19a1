/*
 * Reads the panel's blocks on a worker thread and saves them to a file the operator picks.
 * ReadAndSave opens the port and starts the job; the job leaves its outcome in three shared
 * values, and Finish takes them over on the window's thread to ask, save or give up. The buttons
 * follow the job through SetWorking. Each way out of Finish emits ended(), while a port that does
 * not open stops ReadAndSave before there is a job to end.
 */
#include "dialogs/SaveConfiguration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dialogs/EngineTexts.h"
#include "dialogs/JobWidgets.h"
#include "link/exchange/Engine.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct SaveConfigurationWords {
    Q_DECLARE_TR_FUNCTIONS(SaveConfigurationWords)
};
}  // namespace

// The link, messages and file dialogs are kept as references, so they must outlive the dialog.
SaveConfigurationDialog::SaveConfigurationDialog(Link& link, Messages& messages, FileDialogs& files,
                                                 QWidget* parent)
    : JobDialog(parent), link_(link), messages_(messages), files_(files) {
    setObjectName(QStringLiteral("SaveConfiguration"));
    setWindowTitle(SaveConfigurationWords::tr("Guardar configuración"));
    SetFixedDialogBorder(this);
    // Starting folder until a save succeeds; Finish then puts the saved file's folder here.
    folder_ = QDir::homePath();

    panelLabel = new QLabel(this);
    panelLabel->setObjectName(QStringLiteral("panelLabel"));
    auto* intro =
        new QLabel(SaveConfigurationWords::tr(
                       "Se leen todos los bloques del panel y se guardan en un archivo que\n"
                       "«Cargar configuración» y hb27ctl restore pueden volver a enviar."),
                   this);
    // The bar's maximum is the number of panel blocks. Finish reads it back as the total in its
    // texts, so it must stay that count.
    progress = MakeJobProgress(this, static_cast<int>(PanelBlocks().size()), 380);
    stateLabel = MakeStateLabel(this);

    saveButton = MakeSpeedButton(
        this, QStringLiteral("saveButton"), SaveConfigurationWords::tr("&Leer y guardar…"),
        ButtonIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton));
    cancelButton = MakeCancelButton(this);
    closeButton = MakeCloseButton(this);
    auto* buttons = MakeButtonRow({saveButton, cancelButton}, {closeButton});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panelLabel);
    layout->addWidget(intro);
    layout->addLayout(MakeAnswerBudgetRow(this, link_));
    layout->addWidget(progress);
    layout->addWidget(stateLabel);
    layout->addLayout(buttons);
    // The window takes its layout's size hint and the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(saveButton, &QPushButton::clicked, this, &SaveConfigurationDialog::ReadAndSave);
    connect(cancelButton, &QPushButton::clicked, this, &SaveConfigurationDialog::Cancel);
    connect(closeButton, &QPushButton::clicked, this, &SaveConfigurationDialog::reject);
    SetWorking(false);
}

// The job's closure uses this dialog's members, so it has to end before they are destroyed.
SaveConfigurationDialog::~SaveConfigurationDialog() {
    StopJob();
}

// The link's settings can change between two showings, so the panel line is built here and not in
// the constructor.
void SaveConfigurationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    panelLabel->setText(
        SaveConfigurationWords::tr("Panel: dirección %1 en %2, %3")
            .arg(link_.settings.slaveAddress)
            .arg(PortText(link_.settings.portIndex))
            .arg(LineText(link_.settings.frameFormatIndex, link_.settings.baudIndex)));
    // A show event can also come during a job, for example when a minimised window is restored.
    // Progress and state then belong to the job and are left alone.
    if (!Working()) {
        progress->setValue(0);
        progress->setFormat(QString());
        stateLabel->setText(SaveConfigurationWords::tr("Pulse «Leer y guardar…» para empezar."));
        saveButton->setFocus();
    }
}

// Address 7 gives panel-7- and the ISO date, so one panel's files sort by day; a second save on
// the same day proposes the same name again.
QString SaveConfigurationDialog::ProposedPath() const {
    return QDir(folder_).filePath(QStringLiteral("panel-%1-%2.json")
                                      .arg(link_.settings.slaveAddress)
                                      .arg(QDate::currentDate().toString(Qt::ISODate)));
}

void SaveConfigurationDialog::SetWorking(bool working) {
    saveButton->setEnabled(!working);
    closeButton->setEnabled(!working);
    cancelButton->setEnabled(working);
}

void SaveConfigurationDialog::ReadAndSave() {
    // The slot is public, so the disabled button is not enough: a second Start would block the
    // window while it joined the running thread.
    if (Working()) return;
    if (!OpenLinkPort(link_)) {
        messages_.Error(PortFailureText(link_));
        return;
    }
    SetWorking(true);
    progress->setValue(0);
    stateLabel->setText(SaveConfigurationWords::tr("Leyendo…"));

    // The job writes these and the closing callback reads them after the thread has been joined,
    // so they need no lock. Shared pointers keep them alive until both closures are gone.
    auto read = std::make_shared<backup::Backup>();
    auto failure = std::make_shared<QString>();
    auto count = std::make_shared<int>(0);
    worker_.Start(
        [this, read, failure, count] {
            Engine engine(link_);
            Prepare(engine.options);
            // Steps count from zero: index 0 of 20 is shown as "1 de 20".
            const jobs::Control control = ShownSteps([](const jobs::Step& step) {
                return SaveConfigurationWords::tr("Leyendo %1 (%2 de %3)")
                    .arg(step.block)
                    .arg(step.index + 1)
                    .arg(step.total);
            });
            // The backup is built from whatever blocks were read, even when a failure is set;
            // Finish decides what becomes of a partial one.
            const jobs::ReadOutcome r = jobs::ReadBlocks(engine, jobs::AllBlocks(), control);
            *read = jobs::MakeBackup(link_, r.blocks);
            *count = static_cast<int>(r.blocks.size());
            if (r.failure) *failure = JobFailureText(*r.failure);
        },
        [this, read, failure, count] { Finish(*read, *failure, *count); });
}

void SaveConfigurationDialog::Finish(const backup::Backup& read, const QString& failure,
                                     int blocksRead) {
    SetWorking(false);
    // A panel heard only after the answer budget is named slow, whatever the outcome.
    const QString slow = SlowPanelNote(link_);
    // Ends each outcome's text with the slow-panel note, so no branch below has to remember it.
    const auto say = [this, &slow](const QString& text) { stateLabel->setText(text + slow); };
    progress->setValue(blocksRead);
    progress->setFormat(SaveConfigurationWords::tr("%1 de %n bloques", nullptr, progress->maximum())
                            .arg(blocksRead));
    if (!failure.isEmpty()) {
        say(failure);
        // The question is put only when the job was not cancelled and at least one block was read;
        // otherwise the || chain stops before the box opens. With 5 of 20 blocks read, accepting
        // goes on to save those 5.
        const bool cancelled = worker_.cancel;
        if (cancelled || blocksRead == 0 ||
            !messages_.AskOkCancel(
                failure + SaveConfigurationWords::tr(
                              "\n\n¿Guardar de todos modos los %n bloques leídos? El "
                              "archivo no tendrá los demás.",
                              nullptr, static_cast<int>(blocksRead)),
                SaveConfigurationWords::tr("Guardar configuración"), MessageIcon::Warning)) {
            say(failure + SaveConfigurationWords::tr(" No se ha guardado nada."));
            emit ended();
            return;
        }
    }
    const QString path =
        files_.SaveFileName(this, SaveConfigurationWords::tr("Guardar configuración"),
                            ProposedPath(), ConfigurationFilter());
    // An empty path means no file was chosen. The blocks are not kept, so another try reads the
    // panel again.
    if (path.isEmpty()) {
        say(SaveConfigurationWords::tr("Leído, pero no guardado: no se eligió ningún archivo."));
        emit ended();
        return;
    }
    const QString error = backup::SaveFile(path, read);
    if (!error.isEmpty()) {
        messages_.Error(
            SaveConfigurationWords::tr("No se pudo guardar la configuración: %1").arg(error));
        say(SaveConfigurationWords::tr("No se ha guardado nada."));
        emit ended();
        return;
    }
    // Folder and saved path change only after a successful write, so a failed save leaves
    // SavedPath() at the earlier file.
    folder_ = QFileInfo(path).absolutePath();
    savedPath_ = path;
    say(SaveConfigurationWords::tr("Configuración guardada en %1 (%2 de %n bloques).", nullptr,
                                   progress->maximum())
            .arg(QDir::toNativeSeparators(path))
            .arg(blocksRead));
    emit ended();
}

}  // namespace hb27

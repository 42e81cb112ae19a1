/*
 * Reads the panel's register blocks in a background job and writes them to one configuration file.
 * ReadAndSave opens the port and starts the job, which fills a backup block by block and posts its
 * progress; when the job is over, Finish decides whether there is anything to save, asks for a
 * file and writes it. The job and Finish share the backup, the failure text and the count of
 * complete blocks. Once a job has started, Finish emits ended() on each of its ways out, after the
 * window shows the outcome.
 */
#include "SaveConfiguration.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Engine.h"
#include "EngineTexts.h"
#include "JobWidgets.h"
#include "Widgets.h"

namespace hb27 {
namespace {

// First register and count for the failure text: a range that starts at 4000 with 3 registers
// reads "4000 x3".
QString RangeText(RegisterRange r) {
    return QStringLiteral("%1 x%2").arg(r.first).arg(r.count);
}

}  // namespace

SaveConfigurationDialog::SaveConfigurationDialog(Link& link, Messages& messages, FileDialogs& files,
                                                 QWidget* parent)
    : JobDialog(parent), link_(link), messages_(messages), files_(files) {
    setObjectName(QStringLiteral("SaveConfiguration"));
    setWindowTitle(QStringLiteral("Guardar configuración"));
    SetFixedDialogBorder(this);
    // Only the first proposal points to the home folder; after a successful save Finish puts the
    // folder of that file here.
    folder_ = QDir::homePath();

    panelLabel = new QLabel(this);
    panelLabel->setObjectName(QStringLiteral("panelLabel"));
    auto* intro = new QLabel(
        QStringLiteral("Se leen todos los bloques del panel y se guardan en un archivo que\n"
                       "«Cargar configuración» y hb27ctl restore pueden volver a enviar."),
        this);
    // The bar counts blocks, not registers, so its maximum is also the total that Finish names in
    // its texts.
    progress = MakeJobProgress(this, static_cast<int>(PanelBlocks().size()), 380);
    stateLabel = MakeStateLabel(this);

    saveButton =
        MakeSpeedButton(this, QStringLiteral("saveButton"), QStringLiteral("&Leer y guardar…"),
                        ButtonIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton));
    cancelButton = MakeCancelButton(this);
    closeButton = MakeCloseButton(this);
    auto* buttons = MakeButtonRow({saveButton, cancelButton}, {closeButton});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panelLabel);
    layout->addWidget(intro);
    layout->addWidget(progress);
    layout->addWidget(stateLabel);
    layout->addLayout(buttons);
    // The window keeps to the size its layout asks for, so it follows the state text when that
    // grows or shrinks.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(saveButton, &QPushButton::clicked, this, &SaveConfigurationDialog::ReadAndSave);
    connect(cancelButton, &QPushButton::clicked, this, &SaveConfigurationDialog::Cancel);
    connect(closeButton, &QPushButton::clicked, this, &SaveConfigurationDialog::reject);
    SetWorking(false);
}

// The job's functions use this window and worker_, so the job has to be over before the members
// go. The base class destructor would be too late for that, since it runs after them.
SaveConfigurationDialog::~SaveConfigurationDialog() {
    StopJob();
}

// The connection may have changed since the window was last shown, so the panel line is written
// anew at each show. Progress and state text are reset only when no job runs; otherwise they
// belong to that job.
void SaveConfigurationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    panelLabel->setText(
        QStringLiteral("Panel: dirección %1 en %2, %3")
            .arg(link_.settings.slaveAddress)
            .arg(PortText(link_.settings.portIndex))
            .arg(LineText(link_.settings.frameFormatIndex, link_.settings.baudIndex)));
    if (!Working()) {
        progress->setValue(0);
        progress->setFormat(QString());
        stateLabel->setText(QStringLiteral("Pulse «Leer y guardar…» para empezar."));
        saveButton->setFocus();
    }
}

// For address 5 the name is "panel-5-" followed by today's date as year-month-day, so that files
// of one panel sort by day.
QString SaveConfigurationDialog::ProposedPath() const {
    return QDir(folder_).filePath(QStringLiteral("panel-%1-%2.json")
                                      .arg(link_.settings.slaveAddress)
                                      .arg(QDate::currentDate().toString(Qt::ISODate)));
}

// Cancel is the opposite of the other two buttons: while a job runs it is the only one enabled, so
// neither a second read nor closeButton can come in between.
void SaveConfigurationDialog::SetWorking(bool working) {
    saveButton->setEnabled(!working);
    closeButton->setEnabled(!working);
    cancelButton->setEnabled(working);
}

// Returns while the job is still running; the result arrives in Finish. A call during a job does
// nothing, and a port that does not open ends here with an error, before the buttons change and
// without ended().
void SaveConfigurationDialog::ReadAndSave() {
    if (Working()) return;
    if (!OpenLinkPort(link_)) {
        messages_.Error(PortFailureText(link_));
        return;
    }
    SetWorking(true);
    progress->setValue(0);
    stateLabel->setText(QStringLiteral("Leyendo…"));

    // These three are shared pointers because the job and the Finish call use them after this
    // method has returned.
    auto read = std::make_shared<backup::Backup>();
    read->savedAt = QDateTime::currentDateTime();
    // Address, format and speed are noted before the job starts, so the file names the connection
    // the read began with.
    read->panel = {link_.settings.slaveAddress,
                   QString::fromLatin1(FrameFormats[link_.settings.frameFormatIndex].text),
                   static_cast<int>(BaudRates[link_.settings.baudIndex])};
    auto failure = std::make_shared<QString>();
    auto count = std::make_shared<int>(0);
    worker_.Start(
        [this, read, failure, count] {
            Engine engine(link_);
            engine.options.cancel = &worker_.cancel;
            const auto blocks = PanelBlocks();
            for (const BlockInfo& block : blocks) {
                const QString name = QString::fromLatin1(block.name.data(), block.name.size());
                // The count goes into the function by value, so the text fits this block even if
                // the job has moved on by the time it runs. With 3 blocks complete the bar stands
                // at 3 and the text says block 4.
                worker_.Post([this, name, n = *count, total = blocks.size()] {
                    progress->setValue(n);
                    progress->setFormat(
                        QStringLiteral("Leyendo %1 (%2 de %3)").arg(name).arg(n + 1).arg(total));
                });
                for (const RegisterRange& range : block.read) {
                    const EngineResult r = engine.Read(range);
                    // Cancel is looked at before the result, so a read that was cut short by it is
                    // reported as cancelled and not as a failure of the panel.
                    if (worker_.cancel) {
                        *failure = QStringLiteral("Lectura cancelada en el bloque «%1».").arg(name);
                        return;
                    }
                    if (!r.Ok()) {
                        *failure =
                            QStringLiteral("No se pudo leer el bloque «%1» (registros %2): %3.")
                                .arg(name, RangeText(range), ResultText(r));
                        return;
                    }
                }
                // Read returns only an outcome; the values are taken from link_.image, once all
                // ranges of the block have been read. A block that fails halfway therefore never
                // enters the backup, and count stays at the number of complete ones.
                read->blocks[name] = backup::RegistersOf(block, link_.image);
                ++*count;
            }
        },
        [this, read, failure, count] { Finish(*read, *failure, *count); });
}

// An empty failure means that the job read every block. With a failure the user may still keep
// what was read: if the fourth block fails, blocksRead is 3 and the question offers those 3
// blocks.
void SaveConfigurationDialog::Finish(const backup::Backup& read, const QString& failure,
                                     int blocksRead) {
    SetWorking(false);
    progress->setValue(blocksRead);
    progress->setFormat(
        QStringLiteral("%1 de %2 bloques").arg(blocksRead).arg(progress->maximum()));
    if (!failure.isEmpty()) {
        stateLabel->setText(failure);
        const bool cancelled = worker_.cancel;
        // After a cancel, or with no complete block, nothing is asked: the || stops before
        // AskOkCancel and the read is dropped.
        if (cancelled || blocksRead == 0 ||
            !messages_.AskOkCancel(
                failure + QStringLiteral("\n\n¿Guardar de todos modos los %1 bloques leídos? El "
                                         "archivo no tendrá los demás.")
                              .arg(blocksRead),
                QStringLiteral("Guardar configuración"), MessageIcon::Warning)) {
            stateLabel->setText(failure + QStringLiteral(" No se ha guardado nada."));
            emit ended();
            return;
        }
    }
    const QString path = files_.SaveFileName(this, QStringLiteral("Guardar configuración"),
                                             ProposedPath(), ConfigurationFilter());
    // An empty path means that the file dialog was left without a choice; the values read are not
    // kept for another try.
    if (path.isEmpty()) {
        stateLabel->setText(
            QStringLiteral("Leído, pero no guardado: no se eligió ningún archivo."));
        emit ended();
        return;
    }
    const QString error = backup::SaveFile(path, read);
    if (!error.isEmpty()) {
        messages_.Error(QStringLiteral("No se pudo guardar la configuración: %1").arg(error));
        stateLabel->setText(QStringLiteral("No se ha guardado nada."));
        emit ended();
        return;
    }
    // Folder and path are remembered only after the file was written, so a failed save leaves the
    // earlier ones in place.
    folder_ = QFileInfo(path).absolutePath();
    savedPath_ = path;
    stateLabel->setText(QStringLiteral("Configuración guardada en %1 (%2 de %3 bloques).")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(blocksRead)
                            .arg(progress->maximum()));
    emit ended();
}

}  // namespace hb27

/*
 * Restores a saved configuration to the panel in two jobs. Opening a file checks it, reads the
 * same blocks from the panel, lists the differing fields and ticks the blocks concerned; sending
 * writes the ticked blocks, reads them back and compares again. Each job has a work function that
 * talks to the panel and a closing function that updates the dialog, with a shared result passed
 * between them. file_ holds the accepted file and decides whether sending is possible, so
 * SetWorking has to run again after it changes.
 */
#include "LoadConfiguration.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "Engine.h"
#include "EngineTexts.h"
#include "JobWidgets.h"
#include "Widgets.h"

namespace hb27 {
namespace {

// The block's name as a QString, which is the key in the file's blocks, in blockBoxes and in the
// maps of registers read from the panel. The length is passed because a string view need not end
// in a zero.
QString Name(const BlockInfo& block) {
    return QString::fromLatin1(block.name.data(), static_cast<qsizetype>(block.name.size()));
}

// First register and count, for messages: registers 4000 to 4002 read "4000 x3".
QString RangeText(RegisterRange r) {
    return QStringLiteral("%1 x%2").arg(r.first).arg(r.count);
}

// What each block holds, for the check boxes.
QString BlockCaption(const BlockInfo& block) {
    // A block without a caption here falls through to its bare name, so it still gets a usable
    // check box.
    const std::string_view n = block.name;
    if (n == "comm") return QStringLiteral("comm: dirección, formato y velocidad del panel");
    if (n == "bus") return QStringLiteral("bus: bus de medida");
    if (n == "lines") return QStringLiteral("lines: líneas del display");
    if (n == "brightness") return QStringLiteral("brightness: brillo");
    if (n == "slaves") return QStringLiteral("slaves: dispositivos esclavos");
    if (n == "recalibration") return QStringLiteral("recalibration: recalibración");
    return Name(block);
}

// One line per problem, cut after 8 so that a badly damaged file does not fill the screen: 11
// problems give 8 lines and "… y 3 más".
QString ProblemsText(const QList<backup::Problem>& problems) {
    QStringList lines;
    for (qsizetype i = 0; i < problems.size() && i < 8; ++i)
        lines << problems[i].Text();
    if (problems.size() > 8) lines << QStringLiteral("… y %1 más").arg(problems.size() - 8);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

LoadConfigurationDialog::LoadConfigurationDialog(Link& link, Messages& messages, FileDialogs& files,
                                                 QWidget* parent)
    : JobDialog(parent), link_(link), messages_(messages), files_(files) {
    setObjectName(QStringLiteral("LoadConfiguration"));
    setWindowTitle(QStringLiteral("Cargar configuración"));
    // Where the file dialog starts until a file has been accepted; Open then moves it to that
    // file's folder.
    folder_ = QDir::homePath();

    fileEdit = MakeEdit(this, QStringLiteral("fileEdit"), 320);
    // Read-only, so that a path can only arrive through Open, which loads and checks the file
    // behind it.
    fileEdit->setReadOnly(true);
    openButton =
        MakeSpeedButton(this, QStringLiteral("openButton"), QStringLiteral("&Abrir…"),
                        ButtonIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(
        MakeLabel(this, QStringLiteral("fileLabel"), QStringLiteral("A&rchivo"), fileEdit));
    fileRow->addWidget(fileEdit, 1);
    fileRow->addWidget(openButton);

    auto* blocks = new QGroupBox(QStringLiteral("Bloques que se envían"), this);
    auto* blockGrid = new QGridLayout(blocks);
    int i = 0;
    // One box per block of RestoreOrder, laid out two to a row: the fourth has i = 3 and goes to
    // row 1, column 1. The object name and the key both come from the block's name, so Send can
    // find the box again.
    for (const BlockInfo* block : RestoreOrder()) {
        auto* box = new QCheckBox(BlockCaption(*block), blocks);
        box->setObjectName(QStringLiteral("block_") + Name(*block));
        box->setEnabled(false);
        blockBoxes.insert(Name(*block), box);
        blockGrid->addWidget(box, i / 2, i % 2);
        ++i;
    }
    auto* never =
        new QLabel(QStringLiteral("El reloj y los indicadores de estado nunca se escriben "
                                  "desde un archivo."),
                   blocks);
    // The first row below the boxes, rounded up for an odd number: both 5 and 6 blocks give row 3.
    blockGrid->addWidget(never, (i + 1) / 2, 0, 1, 2);

    table = new QTableWidget(0, 4, this);
    table->setObjectName(QStringLiteral("table"));
    table->setHorizontalHeaderLabels({QStringLiteral("Bloque"), QStringLiteral("Campo"),
                                      QStringLiteral("En el panel"),
                                      QStringLiteral("En el archivo")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumSize(560, 220);
    auto* tableLabel =
        MakeLabel(this, QStringLiteral("tableLabel"), QStringLiteral("Campos que cambian"), table);

    progress = MakeJobProgress(this, 1);
    stateLabel = MakeStateLabel(
        this, QStringLiteral("Abra un archivo guardado con «Guardar configuración»."));

    sendButton =
        MakeSpeedButton(this, QStringLiteral("sendButton"), QStringLiteral("&Enviar"),
                        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_ArrowRight));
    cancelButton = MakeCancelButton(this);
    closeButton = MakeCloseButton(this);
    auto* buttons = MakeButtonRow({sendButton, cancelButton}, {closeButton});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(blocks);
    layout->addWidget(tableLabel);
    layout->addWidget(table, 1);
    layout->addWidget(progress);
    layout->addWidget(stateLabel);
    layout->addLayout(buttons);

    connect(openButton, &QPushButton::clicked, this, &LoadConfigurationDialog::OpenClick);
    connect(sendButton, &QPushButton::clicked, this, &LoadConfigurationDialog::Send);
    connect(cancelButton, &QPushButton::clicked, this, &LoadConfigurationDialog::Cancel);
    connect(closeButton, &QPushButton::clicked, this, &LoadConfigurationDialog::reject);
    // Gives the buttons and boxes their first state, so it has to come after they are all created.
    // With no file open, only opening and closing are possible.
    SetWorking(false);
}

LoadConfigurationDialog::~LoadConfigurationDialog() {
    // The job's functions capture this and use the dialog's members, so the job is stopped here,
    // before those members are destroyed.
    StopJob();
}

void LoadConfigurationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Puts the focus on the next useful step: sending when a file is loaded, otherwise opening
    // one. During a job it is left alone.
    if (!Working()) (file_ ? sendButton : openButton)->setFocus();
}

// The one place that decides what can be pressed, from two things: whether a job runs and what
// file_ holds. Call it after changing either. It enables and disables the boxes but does not
// change their ticks.
void LoadConfigurationDialog::SetWorking(bool working) {
    openButton->setEnabled(!working);
    closeButton->setEnabled(!working);
    sendButton->setEnabled(!working && file_.has_value());
    cancelButton->setEnabled(working);
    for (QCheckBox* box : blockBoxes) {
        // A block the file lacks can't be ticked, as there would be nothing to send for it.
        const bool present = file_ && file_->blocks.count(blockBoxes.key(box));
        box->setEnabled(!working && present);
    }
}

void LoadConfigurationDialog::OpenClick() {
    const QString path = files_.OpenFileName(this, QStringLiteral("Cargar configuración"), folder_,
                                             ConfigurationFilter());
    // An empty path means the user closed the file dialog without choosing.
    if (!path.isEmpty()) Open(path);
}

// Takes a file as a whole or not at all. True means the file was accepted, not that the panel
// could be read: ReadPanel reports its own failures. During a job it returns false without
// touching the current file.
bool LoadConfigurationDialog::Open(const QString& path) {
    if (Working()) return false;
    backup::Loaded loaded = backup::LoadFile(path);
    QList<backup::Problem> problems = loaded.problems;
    // Checked only when loading found no problem, since loaded.backup is dereferenced here. The
    // false leaves out the demands of sending comm, which Send checks if that block is ticked.
    if (problems.isEmpty()) problems = backup::CheckForRestore(*loaded.backup, false);
    if (!problems.isEmpty()) {
        // A rejected file also drops the one loaded before it. Otherwise sending would still be
        // enabled and would write the older file after a message about the new one.
        file_.reset();
        table->setRowCount(0);
        fileEdit->clear();
        for (QCheckBox* box : blockBoxes)
            box->setChecked(false);
        SetWorking(false);
        stateLabel->setText(QStringLiteral("Archivo rechazado; no se ha enviado nada."));
        messages_.Error(
            QStringLiteral("El archivo %1 no se puede cargar; no se ha enviado nada.\n\n%2")
                .arg(QDir::toNativeSeparators(path), ProblemsText(problems)));
        return false;
    }
    file_ = *loaded.backup;
    // Changed only for an accepted file, so a rejected one does not move the starting folder.
    folder_ = QFileInfo(path).absolutePath();
    fileEdit->setText(QDir::toNativeSeparators(path));
    ReadPanel();
    return true;
}

// Compares the file with registers read from the panel. Blocks missing from either side are
// skipped, so after sending only the blocks read back are compared and the unticked ones don't
// count as differences. file_ must be set.
QList<backup::Difference> LoadConfigurationDialog::DifferencesWith(
    const std::map<QString, backup::Registers>& panel) const {
    QList<backup::Difference> diffs;
    for (const BlockInfo* block : RestoreOrder()) {
        const auto inFile = file_->blocks.find(Name(*block));
        const auto onPanel = panel.find(Name(*block));
        if (inFile == file_->blocks.end() || onPanel == panel.end()) continue;
        diffs += backup::Diff(*block, onPanel->second, inFile->second);
    }
    return diffs;
}

// Replaces the table's contents; an empty list leaves it empty. The cells stand in the order of
// the column headings, and the table owns the items it is given.
void LoadConfigurationDialog::ShowDifferences(const QList<backup::Difference>& diffs) {
    table->setRowCount(static_cast<int>(diffs.size()));
    for (int row = 0; row < diffs.size(); ++row) {
        const backup::Difference& d = diffs[row];
        const QString cells[] = {d.block, d.field, d.panel, d.file};
        for (int c = 0; c < 4; ++c)
            table->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    table->resizeColumnsToContents();
}

// Reads from the panel the blocks the file contains, then shows where they differ and ticks them.
// Needs file_ to be set.
void LoadConfigurationDialog::ReadPanel() {
    if (!OpenLinkPort(link_)) {
        messages_.Error(PortFailureText(link_));
        return;
    }
    // Shared by the two functions given to Start, which may run after ReadPanel has returned. The
    // first fills it, the second reads it; an empty failure text means that everything was read.
    auto panel = std::make_shared<std::map<QString, backup::Registers>>();
    auto failure = std::make_shared<QString>();
    std::vector<const BlockInfo*> blocks;
    for (const BlockInfo* b : RestoreOrder())
        if (file_->blocks.count(Name(*b))) blocks.push_back(b);
    progress->setRange(0, static_cast<int>(blocks.size()));
    progress->setValue(0);
    table->setRowCount(0);
    stateLabel->setText(QStringLiteral("Leyendo el panel…"));
    SetWorking(true);
    worker_.Start(
        [this, panel, failure, blocks] {
            Engine engine(link_);
            // Lets the cancel button interrupt the engine's own work and not just the steps
            // between blocks.
            engine.options.cancel = &worker_.cancel;
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                const BlockInfo& block = *blocks[i];
                // The widgets are updated through Post and not directly from the work function.
                // The index and the name are copied because the loop moves on meanwhile.
                worker_.Post([this, i, name = Name(block)] {
                    progress->setValue(static_cast<int>(i));
                    progress->setFormat(QStringLiteral("Leyendo %1").arg(name));
                });
                // A block may span several ranges. Its registers are taken from link_.image only
                // after the last of them was read, so a partly read block never reaches the
                // comparison.
                for (const RegisterRange& range : block.read) {
                    const EngineResult r = engine.Read(range);
                    if (!r.Ok()) {
                        *failure = worker_.cancel
                                       ? QStringLiteral("Lectura cancelada.")
                                       : QStringLiteral(
                                             "No se pudo leer el bloque «%1» (registros %2): %3.")
                                             .arg(Name(block), RangeText(range), ResultText(r));
                        return;
                    }
                }
                (*panel)[Name(block)] = backup::RegistersOf(block, link_.image);
            }
        },
        [this, panel, failure] {
            SetWorking(false);
            progress->setValue(progress->maximum());
            progress->setFormat(QStringLiteral("%p %"));
            if (!failure->isEmpty()) {
                // A comparison with a partly read panel would mislead, so the file is given up and
                // has to be opened again, also after a cancelled reading. SetWorking is repeated
                // because its first call still saw the file and enabled sending.
                file_.reset();
                SetWorking(false);
                stateLabel->setText(*failure + QStringLiteral(" No se ha enviado nada."));
                messages_.Error(*failure);
                emit ended();
                return;
            }
            const QList<backup::Difference> diffs = DifferencesWith(*panel);
            ShowDifferences(diffs);
            // Proposes the blocks with at least one differing field and clears the rest. If bus
            // and comm differ, only bus is ticked.
            for (auto it = blockBoxes.begin(); it != blockBoxes.end(); ++it) {
                bool differs = false;
                for (const backup::Difference& d : diffs)
                    differs = differs || d.block == it.key();
                // The panel's own address, format and speed only on request.
                it.value()->setChecked(differs && it.key() != QStringLiteral("comm"));
            }
            stateLabel->setText(
                diffs.isEmpty()
                    ? QStringLiteral("El panel ya tiene la configuración del archivo.")
                    : QStringLiteral("%1 campos distintos. Marque los bloques que quiera enviar y "
                                     "pulse «Enviar».")
                          .arg(diffs.size()));
            emit ended();
        });
}

// Writes the ticked blocks to the panel in RestoreOrder, whatever order they were ticked in.
// Everything that can be refused beforehand is settled before the job starts, so those early
// returns leave the panel unchanged.
void LoadConfigurationDialog::Send() {
    if (Working() || !file_) return;
    std::vector<const BlockInfo*> blocks;
    bool withComm = false;
    for (const BlockInfo* b : RestoreOrder()) {
        QCheckBox* box = blockBoxes.value(Name(*b));
        if (box && box->isChecked() && file_->blocks.count(Name(*b))) {
            blocks.push_back(b);
            withComm = withComm || b->restoreOnRequest;
        }
    }
    if (blocks.empty()) {
        messages_.Information(QStringLiteral("No hay ningún bloque marcado para enviar."),
                              QStringLiteral("Cargar configuración"));
        return;
    }
    if (withComm) {
        // Open checked the file without comm. Sending that block changes how the panel is reached,
        // so the file is checked again with it included.
        const QList<backup::Problem> problems = backup::CheckForRestore(*file_, true);
        if (!problems.isEmpty()) {
            messages_.Error(
                QStringLiteral("No se ha enviado nada:\n\n%1").arg(ProblemsText(problems)));
            return;
        }
    }
    if (!OpenLinkPort(link_)) {
        messages_.Error(PortFailureText(link_));
        return;
    }

    // What the job leaves for the closing function. failure stays empty on success; written holds
    // the names of blocks sent, with the ranges when only a part went out; back holds the
    // registers read again afterwards.
    struct SendOutcome {
        QStringList written;
        QString failure;
        QStringList notWritten;
        std::map<QString, backup::Registers> back;
    };
    auto outcome = std::make_shared<SendOutcome>();
    // The job works on its own copy, so it does not depend on file_ while it runs.
    const backup::Backup file = *file_;
    progress->setRange(0, static_cast<int>(blocks.size()));
    progress->setValue(0);
    stateLabel->setText(QStringLiteral("Enviando…"));
    SetWorking(true);
    worker_.Start(
        [this, outcome, file, blocks] {
            Engine engine(link_);
            engine.options.cancel = &worker_.cancel;
            // Records the reason and lists the blocks from the given position on as not written;
            // the caller then returns. With bus, lines and slaves ticked, a write error in lines
            // passes 1 and lists lines and slaves.
            auto fail = [&](std::size_t from, const QString& why) {
                outcome->failure = why;
                for (std::size_t j = from; j < blocks.size(); ++j)
                    outcome->notWritten << Name(*blocks[j]);
            };
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                const BlockInfo& block = *blocks[i];
                const QString name = Name(block);
                worker_.Post([this, i, name] {
                    progress->setValue(static_cast<int>(i));
                    progress->setFormat(QStringLiteral("Enviando %1").arg(name));
                });
                // Checked before the block's values go into the image, so a cancel noticed here
                // leaves this block wholly unsent.
                if (worker_.cancel) return fail(i, QStringLiteral("Envío cancelado."));
                const backup::Registers& regs = file.blocks.at(name);
                // Write is given only a range and takes the values from link_.image, so the file's
                // registers have to be there first.
                backup::StoreRegisters(regs, link_.image);
                // This branch works with registers 4000 to 4002 by number: address, format and
                // speed code. It suits comm alone; another block marked restoreOnRequest would
                // need its own handling.
                if (block.restoreOnRequest) {
                    // As the communication change screen: written at the old settings, then the
                    // PC follows and writes them once more at the new ones.
                    const auto baud = ExactBaudIndexOfSpeedCode(regs.at(4002));
                    const EngineResult first = engine.Write({4000, 3});
                    // Only a refusal by the panel ends the attempt here. With another result, such
                    // as a missing answer, the panel may have switched already, so the write at
                    // the new settings decides.
                    if (first.status == EngineStatus::Exception)
                        return fail(
                            i,
                            QStringLiteral("El panel rechazó «comm»: %1.").arg(ResultText(first)));
                    // The port is closed before the settings change and opened again afterwards,
                    // so that it opens with the new format and speed. The new settings stay in
                    // link_, because the blocks that follow must also reach the panel at them.
                    ClosePort(link_);
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    link_.settings.slaveAddress = static_cast<std::uint8_t>(regs.at(4000));
                    link_.settings.frameFormatIndex = static_cast<std::uint8_t>(regs.at(4001));
                    link_.settings.baudIndex = *baud;
                    if (!OpenLinkPort(link_)) return fail(i, PortFailureText(link_));
                    // Put back into the image so that the second write sends the file's values
                    // whatever the steps in between left there.
                    backup::StoreRegisters(regs, link_.image);
                    const EngineResult second = engine.Write({4000, 3});
                    if (!second.Ok())
                        return fail(
                            i, QStringLiteral("Sin confirmación de «comm» con los nuevos ajustes "
                                              "(%1): %2. Búsquelo con «Buscar panel».")
                                   .arg(LineText(link_.settings.frameFormatIndex,
                                                 link_.settings.baudIndex),
                                        ResultText(second)));
                } else {
                    // The ranges already sent. If the second of three fails, the block is listed
                    // as written with only the first range beside it, and also among those not
                    // written.
                    QStringList sent;
                    for (const RegisterRange& range : block.write) {
                        const EngineResult r = engine.Write(range);
                        if (!r.Ok()) {
                            // Part of the block may have gone out: say which.
                            if (!sent.isEmpty())
                                outcome->written << QStringLiteral("%1 (solo %2)")
                                                        .arg(name, sent.join(QStringLiteral(", ")));
                            return fail(i, QStringLiteral("No se pudo escribir el bloque «%1» "
                                                          "(registros %2): %3.")
                                               .arg(name, RangeText(range), ResultText(r)));
                        }
                        sent << RangeText(range);
                    }
                }
                // Noted before reading back: if that fails, the block has been written all the
                // same, which is why the failure below counts from i + 1.
                outcome->written << name;
                // Replaces the file's values in the image with the panel's answers. Without it the
                // comparison would set the file against itself and always find it equal.
                for (const RegisterRange& range : block.read) {
                    const EngineResult r = engine.Read(range);
                    if (!r.Ok())
                        return fail(i + 1, QStringLiteral("No se pudo releer el bloque «%1» "
                                                          "(registros %2): %3.")
                                               .arg(name, RangeText(range), ResultText(r)));
                }
                outcome->back[name] = backup::RegistersOf(block, link_.image);
            }
        },
        [this, outcome] {
            SetWorking(false);
            // The range is still the number of ticked blocks, so after an interruption the bar
            // stays where the sending stopped.
            progress->setValue(static_cast<int>(outcome->written.size()));
            progress->setFormat(QStringLiteral("%1 de %2 bloques enviados")
                                    .arg(outcome->written.size())
                                    .arg(progress->maximum()));
            // What the panel holds now, against the file.
            const QList<backup::Difference> still = DifferencesWith(outcome->back);
            // From here the table lists what still differs after sending, no longer the
            // differences found on opening.
            ShowDifferences(still);
            const QString written = outcome->written.isEmpty()
                                        ? QStringLiteral("ninguno")
                                        : outcome->written.join(QStringLiteral(", "));
            // A failure is reported ahead of differences, since blocks that were not read back are
            // missing from the comparison and an empty list would then prove nothing.
            if (!outcome->failure.isEmpty()) {
                const QString text = QStringLiteral("%1\nBloques escritos: %2.\nSin escribir: %3.")
                                         .arg(outcome->failure, written,
                                              outcome->notWritten.join(QStringLiteral(", ")));
                stateLabel->setText(text);
                messages_.Error(QStringLiteral("Envío interrumpido. ") + text);
            } else if (still.isEmpty()) {
                stateLabel->setText(
                    QStringLiteral("Enviado: %1. Releído: igual que el archivo.").arg(written));
            } else {
                // The writes were all confirmed but the panel holds something else in these
                // fields, so the message sends the user to the table.
                stateLabel->setText(QStringLiteral("Enviado: %1. Al releer, %2 campos no coinciden "
                                                   "con el archivo (en la tabla).")
                                        .arg(written)
                                        .arg(still.size()));
            }
            // The file stays loaded, but sending again takes a new choice of blocks: pressing the
            // button now only gives the notice that none is marked.
            for (QCheckBox* box : blockBoxes)
                box->setChecked(false);
            emit ended();
        });
}

}  // namespace hb27

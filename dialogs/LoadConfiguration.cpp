/*
 * Compares a saved configuration with what the panel holds and writes the blocks the user ticks.
 * Open loads and checks the file, then ReadPanel reads the same blocks from the panel on worker_,
 * fills the table and ticks boxes. Send writes the ticked blocks in a second job, and SendEnded
 * merges the values read back into panel_ and compares again. file_ is the gate for it all: while
 * it is empty, the send button and the block boxes stay disabled. Just one job runs at a time, as
 * Open and Send both return at once while Working() is true.
 */
#include "dialogs/LoadConfiguration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "dialogs/EngineTexts.h"
#include "dialogs/JobWidgets.h"
#include "link/exchange/Engine.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct LoadConfigurationWords {
    // Gives the struct a static tr() whose translation context is the struct's name, so renaming
    // it would detach the texts from their existing translations.
    Q_DECLARE_TR_FUNCTIONS(LoadConfigurationWords)
};
}  // namespace
namespace {

// The length is passed along because a string_view need not end in a zero byte. The result is the
// key that ties together blockBoxes, the blocks of the file and the blocks read from the panel, so
// they must all spell a block's name alike.
QString Name(const BlockInfo& block) {
    return QString::fromLatin1(block.name.data(), static_cast<qsizetype>(block.name.size()));
}

// What each block holds, for the check boxes.
QString BlockCaption(const BlockInfo& block) {
    // A block with no caption here still gets a box, labelled with its bare name by the last line,
    // so adding a block to RestoreOrder() does not require a change here.
    const std::string_view n = block.name;
    if (n == "comm")
        return LoadConfigurationWords::tr("comm: dirección, formato y velocidad del panel");
    if (n == "bus") return LoadConfigurationWords::tr("bus: bus de medida");
    if (n == "lines") return LoadConfigurationWords::tr("lines: líneas del display");
    if (n == "brightness") return LoadConfigurationWords::tr("brightness: brillo");
    if (n == "slaves") return LoadConfigurationWords::tr("slaves: dispositivos esclavos");
    if (n == "recalibration") return LoadConfigurationWords::tr("recalibration: recalibración");
    return Name(block);
}

// Keeps the message box to a readable height: eight problems at most, then a line with the number
// left out. With 11 problems the text has eight lines and then "… y 3 más"; with exactly eight
// there is no extra line.
QString ProblemsText(const QList<backup::Problem>& problems) {
    QStringList lines;
    for (qsizetype i = 0; i < problems.size() && i < 8; ++i)
        lines << problems[i].Text();
    if (problems.size() > 8)
        lines << LoadConfigurationWords::tr("… y %n más", nullptr,
                                            static_cast<int>(problems.size() - 8));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Builds the widgets from top to bottom and leaves the dialog idle with no file. SetWorking(false)
// has to stay at the end, since it uses the buttons and boxes created before it.
LoadConfigurationDialog::LoadConfigurationDialog(Link& link, Messages& messages, FileDialogs& files,
                                                 QWidget* parent)
    : JobDialog(parent), link_(link), messages_(messages), files_(files) {
    setObjectName(QStringLiteral("LoadConfiguration"));
    setWindowTitle(LoadConfigurationWords::tr("Cargar configuración"));
    folder_ = QDir::homePath();

    fileEdit = MakeEdit(this, QStringLiteral("fileEdit"), 320);
    // The path is shown, not typed: text gets here through Open alone, after the file has passed
    // its checks.
    fileEdit->setReadOnly(true);
    openButton =
        MakeSpeedButton(this, QStringLiteral("openButton"), LoadConfigurationWords::tr("&Abrir…"),
                        ButtonIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(MakeLabel(this, QStringLiteral("fileLabel"),
                                 LoadConfigurationWords::tr("A&rchivo"), fileEdit));
    fileRow->addWidget(fileEdit, 1);
    fileRow->addWidget(openButton);

    auto* blocks = new QGroupBox(LoadConfigurationWords::tr("Bloques que se envían"), this);
    auto* blockGrid = new QGridLayout(blocks);
    int i = 0;
    // One box for each block of RestoreOrder(), filled two to a row: i / 2 is the row and i % 2
    // the column, so the fourth box (i = 3) lands in row 1, column 1. Boxes start disabled, and
    // SetWorking enables those whose block is in the file.
    for (const BlockInfo* block : RestoreOrder()) {
        auto* box = new QCheckBox(BlockCaption(*block), blocks);
        box->setObjectName(QStringLiteral("block_") + Name(*block));
        box->setEnabled(false);
        blockBoxes.insert(Name(*block), box);
        blockGrid->addWidget(box, i / 2, i % 2);
        ++i;
    }
    auto* never = new QLabel(
        LoadConfigurationWords::tr("El reloj y los indicadores de estado nunca se escriben "
                                   "desde un archivo."),
        blocks);
    // i is now the number of boxes, and (i + 1) / 2 rounds up to the first free row. Five boxes
    // and six boxes both fill rows 0 to 2, and both give row 3 for this note, which spans the two
    // columns.
    blockGrid->addWidget(never, (i + 1) / 2, 0, 1, 2);

    // The four columns must keep the order of the cells array in ShowDifferences.
    table = new QTableWidget(0, 4, this);
    table->setObjectName(QStringLiteral("table"));
    table->setHorizontalHeaderLabels(
        {LoadConfigurationWords::tr("Bloque"), LoadConfigurationWords::tr("Campo"),
         LoadConfigurationWords::tr("En el panel"), LoadConfigurationWords::tr("En el archivo")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumSize(560, 220);
    auto* tableLabel = MakeLabel(this, QStringLiteral("tableLabel"),
                                 LoadConfigurationWords::tr("Campos que cambian"), table);

    progress = MakeJobProgress(this, 1);
    stateLabel = MakeStateLabel(
        this, LoadConfigurationWords::tr("Abra un archivo guardado con «Guardar configuración»."));

    sendButton =
        MakeSpeedButton(this, QStringLiteral("sendButton"), LoadConfigurationWords::tr("&Enviar"),
                        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_ArrowRight));
    cancelButton = MakeCancelButton(this);
    closeButton = MakeCloseButton(this);
    auto* buttons = MakeButtonRow({sendButton, cancelButton}, {closeButton});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(blocks);
    layout->addWidget(tableLabel);
    layout->addWidget(table, 1);
    layout->addLayout(MakeAnswerBudgetRow(this, link_));
    layout->addWidget(progress);
    layout->addWidget(stateLabel);
    layout->addLayout(buttons);

    connect(openButton, &QPushButton::clicked, this, &LoadConfigurationDialog::OpenClick);
    connect(sendButton, &QPushButton::clicked, this, &LoadConfigurationDialog::Send);
    connect(cancelButton, &QPushButton::clicked, this, &LoadConfigurationDialog::Cancel);
    connect(closeButton, &QPushButton::clicked, this, &LoadConfigurationDialog::reject);
    SetWorking(false);
}

// The job's functions capture this and use link_, so the job has to be stopped while the members
// of this class still exist; the base class destructor would run too late for that.
LoadConfigurationDialog::~LoadConfigurationDialog() {
    StopJob();
}

void LoadConfigurationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the next useful step: sending when a file is loaded, opening one otherwise.
    // During a job both buttons are disabled, so focus is left alone.
    if (!Working()) (file_ ? sendButton : openButton)->setFocus();
}

// Sets what can be pressed from two facts, whether a job runs and whether file_ is set. It must be
// called again after file_ changes, since nothing else refreshes the send button and the boxes.
void LoadConfigurationDialog::SetWorking(bool working) {
    openButton->setEnabled(!working);
    closeButton->setEnabled(!working);
    sendButton->setEnabled(!working && file_.has_value());
    cancelButton->setEnabled(working);
    for (QCheckBox* box : blockBoxes) {
        // The map is searched backwards, from box to block name. A box is usable only if the
        // loaded file has that block; the test of file_ comes first because it may be empty. Ticks
        // are not touched here.
        const bool present = file_ && file_->blocks.count(blockBoxes.key(box));
        box->setEnabled(!working && present);
    }
}

void LoadConfigurationDialog::OpenClick() {
    // The file dialog starts in folder_, which is the home directory until a file is accepted and
    // then that file's folder. A refused file does not move it. An empty path means that the user
    // cancelled, and the file already loaded stays as it is.
    const QString path = files_.OpenFileName(
        this, LoadConfigurationWords::tr("Cargar configuración"), folder_, ConfigurationFilter());
    if (!path.isEmpty()) Open(path);
}

// The result tells whether the file was accepted, not whether the panel was read: ReadPanel only
// starts that job, and its outcome arrives later through ended().
bool LoadConfigurationDialog::Open(const QString& path) {
    if (Working()) return false;
    backup::Loaded loaded = backup::LoadFile(path);
    QList<backup::Problem> problems = loaded.problems;
    // The restore check runs only on a file that loaded without problems, since it needs the
    // backup to be there. Its flag is false here because comm may never be ticked; Send repeats
    // the check with true when it is.
    if (problems.isEmpty()) problems = backup::CheckForRestore(*loaded.backup, false);
    if (!problems.isEmpty()) {
        // A refused file also discards the one loaded before, with its table and ticks, so that a
        // later Send cannot write from a file the user believes replaced. SetWorking follows the
        // reset so that it sees the empty file_.
        file_.reset();
        table->setRowCount(0);
        fileEdit->clear();
        for (QCheckBox* box : blockBoxes)
            box->setChecked(false);
        SetWorking(false);
        stateLabel->setText(
            LoadConfigurationWords::tr("Archivo rechazado; no se ha enviado nada."));
        messages_.Error(LoadConfigurationWords::tr(
                            "El archivo %1 no se puede cargar; no se ha enviado nada.\n\n%2")
                            .arg(QDir::toNativeSeparators(path), ProblemsText(problems)));
        return false;
    }
    file_ = *loaded.backup;
    folder_ = QFileInfo(path).absolutePath();
    fileEdit->setText(QDir::toNativeSeparators(path));
    ReadPanel();
    return true;
}

// Needs file_ to be set. A block missing from the file or from the panel's readings is skipped, so
// it yields no difference; the result therefore speaks only of blocks known on both sides. Rows
// come out in the order of RestoreOrder().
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

// Used after reading and again after sending. Setting the row count drops rows left from a longer
// list, and the table owns its items, so setItem deletes the one it replaces.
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

void LoadConfigurationDialog::ReadPanel() {
    if (!OpenLinkPort(link_)) {
        messages_.Error(PortFailureText(link_));
        return;
    }
    // Both functions given to Start hold these shared pointers: the first fills them and the
    // second reads them. Plain captures would give each function a copy of its own, and the
    // results would be lost.
    auto panel = std::make_shared<std::map<QString, backup::Registers>>();
    auto failure = std::make_shared<QString>();
    // Only the blocks in the file are read from the panel, since the others could not be compared
    // or sent.
    std::vector<const BlockInfo*> blocks;
    for (const BlockInfo* b : RestoreOrder())
        if (file_->blocks.count(Name(*b))) blocks.push_back(b);
    progress->setRange(0, static_cast<int>(blocks.size()));
    progress->setValue(0);
    table->setRowCount(0);
    stateLabel->setText(LoadConfigurationWords::tr("Leyendo el panel…"));
    SetWorking(true);
    worker_.Start(
        [this, panel, failure, blocks] {
            Engine engine(link_);
            Prepare(engine.options);
            const jobs::Control control = ShownSteps([](const jobs::Step& step) {
                return LoadConfigurationWords::tr("Leyendo %1").arg(step.block);
            });
            jobs::ReadOutcome r = jobs::ReadBlocks(engine, blocks, control);
            *panel = std::move(r.blocks);
            // A cancelled reading travels the same way as a failed one, with its own words; an
            // empty string means that the reading succeeded.
            if (r.failure)
                *failure = r.failure->cancelled ? LoadConfigurationWords::tr("Lectura cancelada.")
                                                : JobFailureText(*r.failure);
        },
        [this, panel, failure] {
            SetWorking(false);
            const QString slow = SlowPanelNote(link_);  // said whatever the outcome
            progress->setValue(progress->maximum());
            // SendEnded leaves its count of blocks as the bar's format, so the percentage has to
            // be put back here.
            progress->setFormat(QStringLiteral("%p %"));
            if (!failure->isEmpty()) {
                // Without a complete reading there is nothing to compare with, so the file is
                // dropped and has to be opened again before sending. SetWorking is called a second
                // time because its first call still saw file_ set and enabled the send button.
                file_.reset();
                SetWorking(false);
                stateLabel->setText(*failure +
                                    LoadConfigurationWords::tr(" No se ha enviado nada.") + slow);
                messages_.Error(*failure);
                emit ended();
                return;
            }
            // Kept as the base that SendEnded updates with the values read back after a write.
            panel_ = *panel;
            const QList<backup::Difference> diffs = DifferencesWith(*panel);
            ShowDifferences(diffs);
            // Ticks are set afresh from the comparison, replacing what was ticked for an earlier
            // file. If bus and comm both differ, only bus is ticked.
            for (auto it = blockBoxes.begin(); it != blockBoxes.end(); ++it) {
                bool differs = false;
                for (const backup::Difference& d : diffs)
                    differs = differs || d.block == it.key();
                // The panel's own address, format and speed only on request.
                it.value()->setChecked(differs && it.key() != QStringLiteral("comm"));
            }
            stateLabel->setText(
                diffs.isEmpty()
                    ? LoadConfigurationWords::tr("El panel ya tiene la configuración del archivo.")
                    : LoadConfigurationWords::tr(
                          "%n campos distintos. Marque los bloques que quiera enviar y "
                          "pulse «Enviar».",
                          nullptr, static_cast<int>(diffs.size())) +
                          slow);
            emit ended();
        });
}

// Every question and check comes before the port is opened, so returning early from any of them
// leaves the panel untouched and the ticks as they were.
void LoadConfigurationDialog::Send() {
    if (Working() || !file_) return;
    std::vector<const BlockInfo*> blocks;
    const BlockInfo* comm = nullptr;
    // Walking RestoreOrder() rather than the boxes makes the blocks go out in that order, not in
    // the alphabetical order of the map's keys. A block marked restoreOnRequest is remembered
    // because it needs the stricter check and the question below.
    for (const BlockInfo* b : RestoreOrder()) {
        QCheckBox* box = blockBoxes.value(Name(*b));
        if (box && box->isChecked() && file_->blocks.count(Name(*b))) {
            blocks.push_back(b);
            if (b->restoreOnRequest) comm = b;
        }
    }
    if (blocks.empty()) {
        messages_.Information(
            LoadConfigurationWords::tr("No hay ningún bloque marcado para enviar."),
            LoadConfigurationWords::tr("Cargar configuración"));
        return;
    }
    if (comm) {
        // Open checked this file with the flag false; now that the block is really to be written,
        // the check is repeated with true, and any problem stops the whole send, including the
        // other ticked blocks.
        const QList<backup::Problem> problems = backup::CheckForRestore(*file_, true);
        if (!problems.isEmpty()) {
            messages_.Error(LoadConfigurationWords::tr("No se ha enviado nada:\n\n%1")
                                .arg(ProblemsText(problems)));
            return;
        }
        // As the communication change screen asks, naming what the panel is to take.
        const backup::Registers& c = file_->blocks.at(Name(*comm));
        const auto baud = ExactBaudIndexOfSpeedCode(c.at(4002));
        // The question takes its values from the file: register 4000 is the address, and 4001 with
        // the speed code of 4002 makes the line text. The marker %2 stands twice in the sentence,
        // and one arg() call fills both places.
        if (!messages_.AskOkCancel(
                LoadConfigurationWords::tr(
                    "Enviar configuración?.\n\nEl panel pasará a la dirección %1, "
                    "%2; el PC le seguirá a %2.")
                    .arg(c.at(4000))
                    .arg(LineText(static_cast<int>(c.at(4001)), *baud)),
                QString(), MessageIcon::Question)) {
            stateLabel->setText(LoadConfigurationWords::tr("No se ha enviado nada."));
            return;
        }
    }
    if (!OpenLinkPort(link_)) {
        messages_.Error(PortFailureText(link_));
        return;
    }

    auto outcome = std::make_shared<jobs::WriteOutcome>();
    // The job works on its own copy of the file, so it does not depend on file_ while it runs.
    const backup::Backup file = *file_;
    progress->setRange(0, static_cast<int>(blocks.size()));
    progress->setValue(0);
    stateLabel->setText(LoadConfigurationWords::tr("Enviando…"));
    SetWorking(true);
    worker_.Start(
        [this, outcome, file, blocks] {
            Engine engine(link_);
            Prepare(engine.options);
            const jobs::Control control = ShownSteps([](const jobs::Step& step) {
                return LoadConfigurationWords::tr("Enviando %1").arg(step.block);
            });
            *outcome = jobs::WriteBlocks(link_, engine, blocks, file.blocks, control,
                                         "Cargar configuración");
        },
        [this, outcome, blocks] { SendEnded(*outcome, blocks); });
}

// Runs after every send, complete or not. The readings must be merged into panel_ before the
// comparison, because the table and the closing text are both built from the result.
void LoadConfigurationDialog::SendEnded(const jobs::WriteOutcome& outcome,
                                        const std::vector<const BlockInfo*>& sentBlocks) {
    SetWorking(false);
    progress->setValue(static_cast<int>(outcome.written.size()));
    // The bar's maximum is the number of blocks Send set out to write, so three written out of
    // four reads "3 de 4 bloques enviados".
    progress->setFormat(
        LoadConfigurationWords::tr("%1 de %n bloques enviados", nullptr, progress->maximum())
            .arg(outcome.written.size()));
    // What the panel holds now: what was read back, else what was read when the file was opened.
    for (const auto& [name, regs] : outcome.back)
        panel_[name] = regs;
    const QList<backup::Difference> still = DifferencesWith(panel_);
    ShowDifferences(still);
    // Splits the remaining differences into those in sent blocks, counted by field, and those in
    // blocks left unsent, named once each. If only bus was sent and two fields of bus and three of
    // lines still differ, stillInSent is 2 and unsentDiffering holds just "lines".
    QStringList sent, unsentDiffering;
    for (const BlockInfo* b : sentBlocks)
        sent << Name(*b);
    for (const backup::Difference& d : still)
        if (!sent.contains(d.block) && !unsentDiffering.contains(d.block))
            unsentDiffering << d.block;
    int stillInSent = 0;
    for (const backup::Difference& d : still)
        if (sent.contains(d.block)) ++stillInSent;

    // A block written in part is listed among the written ones with the ranges that went through.
    // After a failure it also heads the list of those not written, so the user sees it on both
    // sides.
    QStringList written = outcome.written;
    if (!outcome.partBlock.isEmpty())
        written << LoadConfigurationWords::tr("%1 (solo %2)")
                       .arg(outcome.partBlock, outcome.partRanges.join(QStringLiteral(", ")));
    const QString slow = SlowPanelNote(link_);  // said whatever the outcome
    const QString writtenText = written.isEmpty() ? LoadConfigurationWords::tr("ninguno")
                                                  : written.join(QStringLiteral(", "));
    const QString unsentText =
        unsentDiffering.isEmpty()
            ? QString()
            : LoadConfigurationWords::tr(" Sin enviar, distintos del archivo: %1.")
                  .arg(unsentDiffering.join(QStringLiteral(", ")));
    // The failure is tested first: an interrupted send must not be reported as equal to the file
    // merely because the blocks it sent show no difference.
    if (outcome.failure) {
        QStringList notWritten = outcome.notWritten;
        if (!outcome.partBlock.isEmpty()) notWritten.prepend(outcome.partBlock);
        const QString text =
            LoadConfigurationWords::tr("%1\nBloques escritos: %2.\nSin escribir: %3.")
                .arg(JobFailureText(*outcome.failure), writtenText,
                     notWritten.join(QStringLiteral(", ")));
        stateLabel->setText(text + slow);
        messages_.Error(LoadConfigurationWords::tr("Envío interrumpido. ") + text);
    } else if (stillInSent == 0) {
        stateLabel->setText(
            LoadConfigurationWords::tr("Enviado: %1. Releído: igual que el archivo.%2")
                .arg(writtenText, unsentText) +
            slow);
    } else {
        stateLabel->setText(
            LoadConfigurationWords::tr("Enviado: %1. Al releer, %n campos no coinciden "
                                       "con el archivo (en la tabla).%2",
                                       nullptr, static_cast<int>(stillInSent))
                .arg(writtenText, unsentText) +
            slow);
    }
    if (outcome.comm) CommEnded(*outcome.comm);
    // Clearing the ticks makes each send a fresh choice, so pressing the button again does not
    // repeat the last write.
    for (QCheckBox* box : blockBoxes)
        box->setChecked(false);
    emit ended();
}

// Follows up a change of communications. With NotOpen or Refused there is no new address or format
// to speak of, so it returns without a message.
void LoadConfigurationDialog::CommEnded(const jobs::CommOutcome& c) {
    if (c.status == jobs::CommStatus::NotOpen || c.status == jobs::CommStatus::Refused) return;
    // The address is taken from the register image, while format and speed come from the outcome's
    // settings after the change.
    const auto address = static_cast<int>(link_.image[4000]);
    const QString settings = LoadConfigurationWords::tr("%1, dirección %2")
                                 .arg(LineText(c.after.frameFormatIndex, c.after.baudIndex))
                                 .arg(address);
    if (!c.Ok()) {
        messages_.Error(
            LoadConfigurationWords::tr("El panel no confirmó el cambio de comunicaciones: no "
                                       "responde con %1. Puede buscarlo con «Buscar panel».")
                .arg(settings));
        return;
    }
    // The PC's configured address is changed only if it differs and the user agrees. With 7 in the
    // image and 1 in the settings the question appears, and a yes stores 7; a no leaves 1.
    if (address == link_.settings.slaveAddress) return;
    if (messages_.AskYesNo(
            LoadConfigurationWords::tr("El panel responde ahora en la dirección %1.\n"
                                       "¿Usar la dirección %1 en la configuración de "
                                       "comunicaciones?")
                .arg(address),
            LoadConfigurationWords::tr("Cargar configuración"), MessageIcon::Question)) {
        link_.settings.slaveAddress = static_cast<std::uint8_t>(address);
    }
}

}  // namespace hb27

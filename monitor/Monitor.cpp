/*
 * Shows the frames told by the link in a filtered table, with the chosen one in full below it. A
 * record passes through three stores: FrameSeen puts it in arrived_ on whichever thread tells it,
 * TakeArrived moves it to incoming_ on the window's thread, and Flush appends it to model_ unless
 * the list is paused. Just arrived_ is shared between threads, under arrivedMutex_; the rest
 * belongs to the window's thread. Copying and saving read model_ through filter_, so they give the
 * rows that pass the filter. Showing the window sets it as the link's observer, and Unwatch takes
 * it out again.
 */
#include "monitor/Monitor.h"

#include "lang/Language.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "link/exchange/FrameDecode.h"
#include "link/exchange/FrameTrace.h"
#include "link/exchange/Link.h"
#include "ui/FileDialogs.h"
#include "ui/PortTexts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct MonitorWords {
    Q_DECLARE_TR_FUNCTIONS(MonitorWords)
};
}  // namespace
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

MonitorWindow::MonitorWindow(Link& link, Messages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Monitor"));
    setWindowTitle(MonitorWords::tr("Monitor"));

    // The proposed name carries the time to the second, so that saves made at different seconds do
    // not propose the same file.
    chooseSaveFile = [](QWidget* owner) {
        const QString name =
            QStringLiteral("hb27-trafico-%1.txt")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        return StandardFileDialogs().SaveFileName(
            owner, MonitorWords::tr("Guardar el tráfico"), QDir::home().filePath(name),
            MonitorWords::tr("Texto (*.txt);;Todos los archivos (*)"));
    };

    PauseButton =
        MakeSpeedButton(this, QStringLiteral("PauseButton"), MonitorWords::tr("Pausa"),
                        ButtonIcon(QStringLiteral("media-playback-pause"), QStyle::SP_MediaPause));
    PauseButton->setCheckable(true);
    PauseButton->setToolTip(
        MonitorWords::tr("Detiene la lista; lo que llega se muestra al seguir"));
    ClearButton =
        MakeSpeedButton(this, QStringLiteral("ClearButton"), MonitorWords::tr("Borrar"),
                        ButtonIcon(QStringLiteral("edit-clear"), QStyle::SP_DialogResetButton));
    CopyButton =
        MakeSpeedButton(this, QStringLiteral("CopyButton"), MonitorWords::tr("Copiar"),
                        ButtonIcon(QStringLiteral("edit-copy"), QStyle::SP_FileDialogContentsView));
    CopyButton->setToolTip(QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    SaveButton =
        MakeSpeedButton(this, QStringLiteral("SaveButton"), MonitorWords::tr("Guardar…"),
                        ButtonIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton));
    SaveButton->setToolTip(MonitorWords::tr("Guarda en un archivo de texto las líneas mostradas"));

    BlockFilter = MakeList(this, QStringLiteral("BlockFilter"));
    // The item's data is what the filter goes by: an index into FrameBlocks for a block, a
    // negative number for all of them.
    BlockFilter->addItem(MonitorWords::tr("Todos"), -2);
    for (std::size_t i = 0; i < std::size(FrameBlocks); ++i) {
        BlockFilter->addItem(QStringLiteral("%1 %2")
                                 .arg(FrameBlocks[i].first)
                                 .arg(Q(InstalledFrameWords()(FrameBlocks[i].name))),
                             static_cast<int>(i));
    }
    RowLimit = new QSpinBox(this);
    RowLimit->setObjectName(QStringLiteral("RowLimit"));
    RowLimit->setRange(100, 1000000);
    RowLimit->setSingleStep(1000);
    RowLimit->setValue(kDefaultRowLimit);
    RowLimit->setToolTip(
        MonitorWords::tr("Al pasar de este número se quitan las filas más antiguas"));
    Detail = new QPlainTextEdit(this);
    Detail->setObjectName(QStringLiteral("Detail"));
    Detail->setReadOnly(true);
    Detail->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Detail->setMaximumHeight(Detail->fontMetrics().height() * 4 + 12);
    Detail->setPlaceholderText(MonitorWords::tr("Elija una trama para verla entera"));
    Detail->setAccessibleName(MonitorWords::tr("Trama elegida"));
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));

    filter_.setSourceModel(&model_);
    filter_.setFilterRole(FrameTableModel::BlockRole);
    // A row is kept or hidden by the BlockRole value of this one column, whatever the other
    // columns show.
    filter_.setFilterKeyColumn(FrameTableModel::TimeColumn);
    FrameTable = new QTableView(this);
    FrameTable->setObjectName(QStringLiteral("FrameTable"));
    FrameTable->setModel(&filter_);
    FrameTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    FrameTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FrameTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FrameTable->setWordWrap(false);
    FrameTable->setAlternatingRowColors(true);
    FrameTable->verticalHeader()->hide();
    FrameTable->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FrameTable->verticalHeader()->setDefaultSectionSize(FrameTable->fontMetrics().height() + 4);
    QHeaderView* header = FrameTable->horizontalHeader();
    header->setStretchLastSection(true);
    const QFontMetrics metrics(FrameTable->font());
    // Widths come from sample texts in the table's own font, not from the rows, so they need no
    // measuring as frames arrive.
    const auto width = [&](const char* sample) {
        return metrics.horizontalAdvance(QString::fromUtf8(sample)) + 16;
    };
    header->resizeSection(FrameTableModel::TimeColumn, width("00:00:00.000"));
    header->resizeSection(FrameTableModel::DirectionColumn, width("← sin respuesta"));
    header->resizeSection(FrameTableModel::LineColumn, width("115200 8n2"));
    // Room for thirteen bytes; a longer frame is cut with an ellipsis in the table and can be read
    // whole in Detail.
    header->resizeSection(FrameTableModel::BytesColumn,
                          width("01 10 0F B9 00 04 08 00 50 00 0A 02 76"));
    FrameTable->setTextElideMode(Qt::ElideRight);
    FrameTable->setAccessibleName(MonitorWords::tr("Tramas"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(PauseButton);
    bar->addWidget(ClearButton);
    bar->addWidget(CopyButton);
    bar->addWidget(SaveButton);
    bar->addSpacing(12);
    bar->addWidget(MakeLabel(this, QStringLiteral("BlockFilterLabel"), MonitorWords::tr("&Bloque:"),
                             BlockFilter));
    bar->addWidget(BlockFilter);
    bar->addSpacing(12);
    bar->addWidget(MakeLabel(this, QStringLiteral("RowLimitLabel"),
                             MonitorWords::tr("Máx. &filas:"), RowLimit));
    bar->addWidget(RowLimit);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(FrameTable, 1);
    layout->addWidget(Detail);
    layout->addWidget(Summary);
    resize(1100, 440);

    flushTimer_.setSingleShot(true);
    // With no interval the timer fires once the events already waiting are dealt with, so a burst
    // of records reaches the table in one append.
    flushTimer_.setInterval(0);
    // Signals are connected after the widgets have been made and given their first values:
    // UpdateSummary reads PauseButton and writes Summary, and must not run before they exist.
    connect(&flushTimer_, &QTimer::timeout, this, &MonitorWindow::Flush);
    connect(PauseButton, &QPushButton::toggled, this, &MonitorWindow::PauseButtonClick);
    connect(ClearButton, &QPushButton::clicked, this, &MonitorWindow::ClearButtonClick);
    connect(CopyButton, &QPushButton::clicked, this, &MonitorWindow::CopyButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &MonitorWindow::SaveButtonClick);
    auto* copy = new QShortcut(QKeySequence::Copy, FrameTable);
    // The shortcut acts just while the table itself has the focus, so the copy key in Detail still
    // copies the text selected there.
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &MonitorWindow::CopyButtonClick);
    connect(BlockFilter, &QComboBox::currentIndexChanged, this, [this] {
        const int block = BlockFilter->currentData().toInt();
        // The anchors make the match exact: block 1 gives ^1$, which does not let block 10
        // through. An empty pattern lets every row pass.
        filter_.setFilterRegularExpression(block < 0 ? QString()
                                                     : QStringLiteral("^%1$").arg(block));
        UpdateSummary();
    });
    connect(RowLimit, &QSpinBox::valueChanged, this, [this](int limit) {
        // A lowered limit takes effect at once, without waiting for the next frame.
        model_.Trim(limit);
        UpdateSummary();
    });
    // This must come after setModel, which gives the table a new selection model; a connection to
    // the earlier one would hear nothing.
    connect(FrameTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        CopyButton->setEnabled(FrameTable->selectionModel()->hasSelection());
        ShowDetail();
    });
    CopyButton->setEnabled(false);
    UpdateSummary();
}

MonitorWindow::~MonitorWindow() {
    // The link holds a plain pointer to its observer, which must not outlive this window.
    Unwatch();
}

void MonitorWindow::Unwatch() {
    // Under the line: an exchange under way on a job's thread is told to the end first.
    LineHold hold(link_.owner, kMonitorHolder);
    // Another observer may have been put in since; it is left in place.
    if (link_.observer == this) SetObserver(link_, nullptr);
}

void MonitorWindow::FrameSeen(const FrameRecord& record) {
    // The dialogs that find, save and load run their exchanges on a worker thread, the screens
    // and the clock on the window's: every record goes through one queue, in the order the line
    // saw them (whoever tells holds the line), and over to the window's thread.
    bool first;
    {
        std::lock_guard lock(arrivedMutex_);
        // Just the record that finds the queue empty calls for TakeArrived. Those that follow are
        // taken by the same call, and its swap empties the queue so that the next record calls
        // again.
        first = arrived_.empty();
        // The wording is done on the stored copy, as the record handed in is const and belongs to
        // the caller.
        WordPortRecord(arrived_.emplace_back(record));
    }
    if (!first) return;  // a turn of the window's loop is already on its way
    // The lock is released before this point, since TakeArrived locks the same mutex, which is not
    // recursive.
    if (QThread::currentThread() == thread()) {
        TakeArrived();
    } else {
        QMetaObject::invokeMethod(this, &MonitorWindow::TakeArrived, Qt::QueuedConnection);
    }
}

void MonitorWindow::TakeArrived() {
    std::vector<FrameRecord> arrived;
    {
        std::lock_guard lock(arrivedMutex_);
        // The swap keeps the lock short: a thread telling frames does not wait while the records
        // are moved on below.
        arrived.swap(arrived_);
    }
    if (arrived.empty()) return;
    incoming_.insert(incoming_.end(), std::make_move_iterator(arrived.begin()),
                     std::make_move_iterator(arrived.end()));
    // While paused nothing is shown, but no more than the row limit is kept either.
    const auto limit = static_cast<std::size_t>(RowLimit->value());
    // Trimming starts only past twice the limit and goes back down to it, so the costly erase at
    // the front is not repeated for each record. With a limit of 20000, 40001 waiting records lose
    // the oldest 20001.
    if (incoming_.size() > 2 * limit) {
        incoming_.erase(incoming_.begin(),
                        incoming_.begin() + static_cast<long>(incoming_.size() - limit));
    }
    // A timer already running is left alone, as its Flush will take these records too.
    if (!flushTimer_.isActive()) flushTimer_.start();
}

void MonitorWindow::Flush() {
    // While paused the records stay in incoming_, and just the count of those waiting is brought
    // up to date.
    if (PauseButton->isChecked() || incoming_.empty()) {
        UpdateSummary();
        return;
    }
    QScrollBar* scroll = FrameTable->verticalScrollBar();
    // Asked before the append, which moves the maximum. The list follows new frames only if it
    // stood at its end; someone reading older rows is not pulled away.
    const bool atEnd = scroll->value() == scroll->maximum();
    std::vector<FrameRecord> records;
    records.swap(incoming_);
    model_.Append(std::move(records), RowLimit->value());
    if (atEnd) FrameTable->scrollToBottom();
    UpdateSummary();
}

void MonitorWindow::UpdateSummary() {
    QString text = MonitorWords::tr("%n tramas", nullptr, model_.rowCount());
    // The second count appears only when the filter hides something: 120 rows of which 7 pass are
    // told as both numbers, 120 rows that all pass as one.
    if (filter_.rowCount() != model_.rowCount())
        text += MonitorWords::tr(", %n mostradas", nullptr, filter_.rowCount());
    if (PauseButton->isChecked())
        text += MonitorWords::tr(" · en pausa: %n nuevas esperan", nullptr,
                                 static_cast<int>(incoming_.size()));
    Summary->setText(text);
}

void MonitorWindow::ShowDetail() {
    const QModelIndex current = FrameTable->selectionModel()->currentIndex();
    const QModelIndexList rows = FrameTable->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        Detail->clear();
        return;
    }
    // The current row can be one that is not selected, for instance after it was deselected with
    // Ctrl and a click; the first of the selected rows is shown then.
    const QModelIndex at = current.isValid() && FrameTable->selectionModel()->isRowSelected(
                                                    current.row(), current.parent())
                               ? current
                               : rows.front();
    // The selection's indexes are those of filter_, while Record counts rows of model_, so the row
    // is mapped first.
    const FrameRecord& r = model_.Record(filter_.mapToSource(at).row());
    std::string hex = FrameHexText(r);
    Detail->setPlainText(Q(FrameTimeText(r) + "  " + FrameDirectionText(r, InstalledFrameWords()) +
                           "  " + FrameLineText(r) + (hex.empty() ? "" : "\n" + hex) + "\n" +
                           DecodeFrame(r, InstalledFrameWords()).text));
}

void MonitorWindow::PauseButtonClick(bool paused) {
    PauseButton->setText(paused ? MonitorWords::tr("Seguir") : MonitorWords::tr("Pausa"));
    // The button is already unchecked when toggled is emitted, so Flush gets past its pause test
    // and shows what was waiting.
    if (!paused) Flush();
    UpdateSummary();
}

void MonitorWindow::ClearButtonClick() {
    model_.Clear();
    // The waiting records go as well; otherwise those held back by a pause would appear after the
    // list was cleared.
    incoming_.clear();
    UpdateSummary();
}

// Walks the filter's rows from the top, so hidden rows are left out, and so are records still
// waiting in incoming_.
QStringList MonitorWindow::ShownLines() const {
    QStringList lines;
    lines.reserve(filter_.rowCount());
    for (int row = 0; row < filter_.rowCount(); ++row) {
        const int source = filter_.mapToSource(filter_.index(row, 0)).row();
        lines << Q(FormatFrameLine(model_.Record(source), InstalledFrameWords()));
    }
    return lines;
}

void MonitorWindow::CopyButtonClick() {
    QModelIndexList rows = FrameTable->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    // selectedRows promises no order, so the rows are sorted into the order the table shows.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& index : rows)
        lines << Q(FormatFrameLine(model_.Record(filter_.mapToSource(index).row()),
                                   InstalledFrameWords()));
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

bool MonitorWindow::SaveTo(const QString& path, QString* error) {
    // QSaveFile writes to a temporary file and puts it in the place of path only at commit, so a
    // failed save leaves an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QStringList lines = ShownLines();
    for (const QString& line : lines) {
        file.write(line.toUtf8());
        file.write("\n");
    }
    // The results of the writes above need no test of their own: after a failed write commit
    // returns false, and errorString tells why.
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

void MonitorWindow::SaveButtonClick() {
    const QString path = chooseSaveFile ? chooseSaveFile(this) : QString();
    // An empty path means the dialog was cancelled or no chooser is set; neither is reported as an
    // error.
    if (path.isEmpty()) return;
    QString reason;
    if (!SaveTo(path, &reason)) {
        messages_.Error(MonitorWords::tr("No se pudo guardar el tráfico en %1: %2")
                            .arg(QDir::toNativeSeparators(path), reason));
    }
}

void MonitorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Watching starts with each showing; frames exchanged while the window was closed are not made
    // up for, and rows from before are still there.
    SetObserver(link_, this);
}

void MonitorWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimising hides the window on its own account: the monitor keeps watching then.
    if (!event->spontaneous()) Unwatch();
}

}  // namespace hb27

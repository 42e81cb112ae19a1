// The site window: a site file's panels in a list, their state read in one pass, one chosen for
// the connection.

#include "dialogs/SiteDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QVBoxLayout>

#include "dialogs/EngineTexts.h"
#include "ui/PortTexts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct SiteDialogWords {
    Q_DECLARE_TR_FUNCTIONS(SiteDialogWords)
};

// Entry "folder" in the group "site" of the settings file; with another key the folder remembered
// so far would no longer be found.
constexpr char kFolderKey[] = "site/folder";
const QColor kAttentionColor(0xb0, 0x00, 0x00);

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString FaultsText(const site::PanelHealth& h) {
    QStringList names;
    for (const std::string& f : h.faults)
        names << Q(f);
    return names.isEmpty() ? SiteDialogWords::tr("ninguno") : names.join(QStringLiteral(", "));
}

// The flag is independent of the list: meters 3 and 7 give "3, 7", with the indicator's note added
// when the flag is set, and an empty list with the flag gives "ninguno" followed by that note.
QString MetersText(const site::PanelHealth& h) {
    QStringList meters;
    for (const int m : h.meterErrors)
        meters << QString::number(m);
    QString text =
        meters.isEmpty() ? SiteDialogWords::tr("ninguno") : meters.join(QStringLiteral(", "));
    if (h.commErrors) text += SiteDialogWords::tr(" (indicador de error de comunicación)");
    return text;
}

// The clock's offset from the PC's, in minutes (the panel keeps no seconds).
QString ClockText(const std::optional<long>& offset) {
    // A missing offset and an offset of zero are different answers: the first means the panel gave
    // no valid date, the second that its clock agrees with the PC's.
    if (!offset) return SiteDialogWords::tr("sin fecha válida");
    if (*offset == 0) return SiteDialogWords::tr("en hora");
    const long minutes = *offset / 60;
    return minutes > 0 ? SiteDialogWords::tr("adelanta %n min", nullptr, static_cast<int>(minutes))
                       : SiteDialogWords::tr("atrasa %n min", nullptr, static_cast<int>(-minutes));
}

// The caller owns the item until appendRow hands it to the model.
QStandardItem* Cell(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

}  // namespace

SiteDialog::SiteDialog(Link& link, Messages& messages, FileDialogs& files, QString settingsFile,
                       QWidget* parent)
    : JobDialog(parent),
      link_(link),
      messages_(messages),
      files_(files),
      settingsFile_(std::move(settingsFile)),
      folder_(QDir::homePath()) {
    setObjectName(QStringLiteral("SiteDialog"));
    setWindowTitle(SiteDialogWords::tr("Sitio"));

    siteLabel = MakeLabel(this, QStringLiteral("siteLabel"), QString());
    siteLabel->setWordWrap(true);
    siteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    model = new QStandardItemModel(0, ColumnCount, this);
    model->setHorizontalHeaderLabels(
        {SiteDialogWords::tr("Bus"), SiteDialogWords::tr("Panel"), SiteDialogWords::tr("Dirección"),
         SiteDialogWords::tr("Notas"), SiteDialogWords::tr("Estado"), SiteDialogWords::tr("Fallos"),
         SiteDialogWords::tr("Errores de medidores"), SiteDialogWords::tr("Reloj")});
    panelList = new QTableView(this);
    panelList->setObjectName(QStringLiteral("panelList"));
    // Must come before selectionModel() is used below: setting a model gives the view a new
    // selection model, and a connection made to the former one would no longer fire.
    panelList->setModel(model);
    panelList->verticalHeader()->hide();
    panelList->horizontalHeader()->setStretchLastSection(true);
    panelList->setShowGrid(false);
    panelList->setWordWrap(false);
    panelList->setTabKeyNavigation(false);  // Tab goes on to the buttons
    panelList->setAlternatingRowColors(true);
    panelList->setSelectionMode(QAbstractItemView::SingleSelection);
    panelList->setSelectionBehavior(QAbstractItemView::SelectRows);
    panelList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    panelList->setMinimumSize(720, 180);
    auto* listLabel = MakeLabel(this, QStringLiteral("panelListLabel"),
                                SiteDialogWords::tr("Pa&neles"), panelList);

    progress = MakeJobProgress(this, 1);
    progress->setTextVisible(true);
    stateLabel = MakeStateLabel(this);

    openButton =
        MakeSpeedButton(this, QStringLiteral("openButton"), SiteDialogWords::tr("&Abrir…"),
                        ButtonIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
    checkButton =
        MakeSpeedButton(this, QStringLiteral("checkButton"), SiteDialogWords::tr("&Leer de nuevo"),
                        ButtonIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    cancelButton = MakeCancelButton(this);
    useButton =
        MakeSpeedButton(this, QStringLiteral("useButton"), SiteDialogWords::tr("&Usar este panel"),
                        ButtonIcon(QStringLiteral("dialog-ok"), QStyle::SP_DialogApplyButton));
    closeButton = MakeCloseButton(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(siteLabel);
    layout->addWidget(listLabel);
    layout->addWidget(panelList, 1);
    layout->addLayout(MakeAnswerBudgetRow(this, link_));
    layout->addWidget(progress);
    layout->addWidget(stateLabel);
    layout->addLayout(
        MakeButtonRow({openButton, checkButton, cancelButton}, {useButton, closeButton}));

    connect(openButton, &QPushButton::clicked, this, &SiteDialog::ChooseFile);
    connect(checkButton, &QPushButton::clicked, this, &SiteDialog::Check);
    connect(cancelButton, &QPushButton::clicked, this, &JobDialog::Cancel);
    connect(useButton, &QPushButton::clicked, this, &SiteDialog::UsePanel);
    connect(closeButton, &QPushButton::clicked, this, &SiteDialog::reject);
    // Activating a row, by keyboard or mouse as the platform has it, does the same as the button;
    // UsePanel therefore checks its own conditions.
    connect(panelList, &QTableView::activated, this, &SiteDialog::UsePanel);
    // Moving to another row can change whether there is a panel to use. Passing the present state
    // back in refreshes the buttons without altering it.
    connect(panelList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { SetChecking(Checking()); });
    // The home folder set above is the default value, so a settings file without the key leaves it
    // in place.
    if (!settingsFile_.isEmpty()) {
        const QSettings s(settingsFile_, QSettings::IniFormat);
        folder_ = s.value(kFolderKey, folder_).toString();
    }
    // No site is loaded yet, so this leaves only the open and close buttons enabled.
    SetChecking(false);
}

// The pass reads firstRow_ and posts calls to this object, so it must be over before the members
// go.
SiteDialog::~SiteDialog() {
    StopJob();
}

bool SiteDialog::ChooseFile() {
    if (Checking()) return false;
    const QString path = files_.OpenFileName(
        this, SiteDialogWords::tr("Abrir archivo de sitio"), folder_,
        SiteDialogWords::tr("Archivos de sitio (*.toml);;Todos los archivos (*)"));
    if (path.isEmpty()) return false;
    // Remembered before the file is read, so even a refused file moves the folder where the next
    // search starts.
    folder_ = QFileInfo(path).absolutePath();
    if (!settingsFile_.isEmpty()) {
        QSettings s(settingsFile_, QSettings::IniFormat);
        s.setValue(kFolderKey, folder_);
    }
    return OpenFile(path);
}

bool SiteDialog::OpenFile(const QString& path) {
    // A running pass reports by row number; replacing the list under it would put results on the
    // wrong panels.
    if (Checking()) return false;
    const site::LoadedSite loaded = site::LoadSite(path.toStdString());
    if (loaded.error) {
        messages_.Show(SiteDialogWords::tr("El archivo de sitio no se puede usar:\n%1")
                           .arg(Q(loaded.error->Text())),
                       SiteDialogWords::tr("Sitio"), MessageIcon::Error);
        return false;
    }
    path_ = path;
    // A new object takes the place of the old one, which is never altered: a job holds its own
    // pointer to the site it was started with.
    site_ = std::make_shared<const site::Site>(*loaded.site);
    // Fill goes first because Check resets the cells Fill creates, and the results find their rows
    // through firstRow_.
    Fill();
    Check();
    return true;
}

void SiteDialog::Fill() {
    const site::Site& s = *site_;
    siteLabel->setText(SiteDialogWords::tr("%1 — %2").arg(Q(s.name), path_));
    setWindowTitle(SiteDialogWords::tr("Sitio: %1").arg(Q(s.name)));
    model->removeRows(0, model->rowCount());
    firstRow_.clear();
    for (const site::Bus& bus : s.buses) {
        // Buses with 3, 0 and 2 panels give first rows 0, 3 and 3. An empty bus still gets an
        // entry, so that the index here stays the bus's index in the site.
        firstRow_.push_back(model->rowCount());
        for (const site::Panel& p : bus.panels) {
            // The cells follow the order of the Column enum, from BusColumn to NotesColumn; the
            // empty ones added below complete the row.
            QList<QStandardItem*> row{Cell(Q(bus.name)), Cell(Q(p.name)),
                                      Cell(QString::number(p.address)), Cell(Q(p.notes))};
            // The outcome columns get items from the start, because Check and Show use
            // model->item() on them without testing for null.
            for (int c = StateColumn; c < ColumnCount; ++c)
                row << Cell(QString());
            row[BusColumn]->setToolTip(SiteDialogWords::tr("%1, %2 %3")
                                           .arg(Q(bus.port))
                                           .arg(BaudOfIndex(bus.baudIndex))
                                           .arg(QLatin1String(FrameFormatText(bus.formatIndex))));
            model->appendRow(row);
        }
    }
    // Gives the use button a panel at once. The change of current row also runs SetChecking
    // through the connection made in the constructor.
    if (model->rowCount() > 0) panelList->setCurrentIndex(model->index(0, PanelColumn));
    for (int c = 0; c < ColumnCount; ++c)
        panelList->resizeColumnToContents(c);
}

// With first rows 0, 3 and 3, panel 1 of bus 2 is on row 4. Texts calls this on the bus threads,
// so firstRow_ must not change during a pass; the guard in OpenFile sees to that.
int SiteDialog::RowOf(int bus, int panel) const {
    return firstRow_[static_cast<std::size_t>(bus)] + panel;
}

// Sets only the buttons; whether a pass is running is the worker's to say. Reading again needs a
// loaded site, and using a panel needs a current row as well.
void SiteDialog::SetChecking(bool checking) {
    const bool loaded = site_ != nullptr;
    openButton->setEnabled(!checking);
    checkButton->setEnabled(!checking && loaded);
    closeButton->setEnabled(!checking);
    cancelButton->setEnabled(checking);
    useButton->setEnabled(!checking && loaded && panelList->currentIndex().isValid());
}

void SiteDialog::Check() {
    if (Checking() || !site_) return;
    // One port, one owner: the program's link lets go of its port while the buses are read.
    wasOpen_ = link_.portOpen();
    if (wasOpen_) ClosePort(link_);
    const int total = model->rowCount();
    // Show adds to these counters and OnEnded reports them, so each pass starts from zero.
    done_ = answered_ = attention_ = 0;
    for (int row = 0; row < total; ++row)
        for (int c = StateColumn; c < ColumnCount; ++c) {
            model->item(row, c)->setText(c == StateColumn ? SiteDialogWords::tr("en espera")
                                                          : QString());
            // Without this the red of an earlier pass would stay on a panel still waiting for its
            // turn.
            model->item(row, c)->setData(QVariant(), Qt::ForegroundRole);
        }
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so a site without panels gets
    // a maximum of 1.
    progress->setRange(0, std::max(total, 1));
    progress->setValue(0);
    progress->setFormat(SiteDialogWords::tr("%1 de %2 paneles").arg(0).arg(total));
    stateLabel->setText(SiteDialogWords::tr("Leyendo los paneles…"));
    SetChecking(true);

    jobs::SiteCheckOptions options;
    options.answerBudget = link_.answerBudget;
    // Points at the worker's own flag: Worker::Start clears it before the job runs and Stop sets
    // it, so the pass sees a cancellation without further messages.
    options.cancel = &worker_.cancel;
    options.observer = link_.observer;
    // The closure copies the site's pointer, which keeps the site alive for the whole pass, and is
    // mutable because the owner is filled in on the job's thread.
    worker_.Start(
        [this, site = site_, options]() mutable {
            // The program's line is held throughout, so that no screen sends meanwhile.
            EngineOptions shared;
            ShareLine(shared);
            options.owner = shared.owner;
            // Declared ahead of CheckSite, so the hold lasts until the job's function returns,
            // also when it leaves early.
            LineHold hold(link_.owner, shared.owner, shared.lineWaiting);
            jobs::CheckSite(*site, options, [this](const jobs::SitePanelCheck& r) {
                // The texts are made on the calling thread, but only Show, posted to the window's
                // thread, touches the model. They are captured by value because this callback has
                // returned by the time Show runs.
                const RowTexts texts = Texts(r);
                worker_.Post([this, texts] { Show(texts); });
            });
        },
        [this] { OnEnded(); });
}

// Turns one outcome into plain texts without touching any widget, which is what allows it to run
// off the window's thread. Cells are added in column order from StateColumn on; those left out are
// blanked by Show.
SiteDialog::RowTexts SiteDialog::Texts(const jobs::SitePanelCheck& r) const {
    RowTexts t{RowOf(r.bus, r.panel), {}};
    const site::PanelHealth& h = r.check.health;
    switch (r.state) {
        case jobs::PanelState::Reading:
            t.cells << SiteDialogWords::tr("leyendo…");
            // The one state that is not final. RowTexts starts with done set, so each of the
            // others counts towards the bar.
            t.done = false;
            return t;
        case jobs::PanelState::Answered:
            t.answered = true;
            t.attention = h.NeedsAttention();
            t.cells << (t.attention ? SiteDialogWords::tr("responde; requiere atención")
                                    : SiteDialogWords::tr("responde"))
                    << FaultsText(h) << MetersText(h) << ClockText(h.clockOffset);
            return t;
        // A Failed outcome must carry check.failure, whose result gives the reason shown.
        case jobs::PanelState::Failed:
            t.attention = true;
            t.cells
                << SiteDialogWords::tr("no responde: %1").arg(ResultText(r.check.failure->result));
            return t;
        case jobs::PanelState::PortFailed: {
            t.attention = true;
            // The link may be absent, and the reason may be empty; both lead to the text without a
            // reason.
            const std::string reason = r.link ? PortFailureReason(r.link->port) : std::string();
            t.cells << (reason.empty()
                            ? SiteDialogWords::tr("puerto no disponible")
                            : SiteDialogWords::tr("puerto no disponible: %1").arg(Q(reason)));
            return t;
        }
        // Counts as done but neither as answered nor as needing attention, so cancelled panels
        // still move the bar forward.
        case jobs::PanelState::NotRead:
            t.cells << SiteDialogWords::tr("sin leer: cancelado");
            return t;
    }
    return t;
}

void SiteDialog::Show(const RowTexts& t) {
    // Posted calls run later than the outcome they carry, so a row outside the present list is
    // dropped.
    if (t.row >= model->rowCount()) return;
    for (int c = StateColumn; c < ColumnCount; ++c) {
        const int i = c - StateColumn;
        QStandardItem* item = model->item(t.row, c);
        item->setText(i < t.cells.size() ? t.cells[i] : QString());
        item->setToolTip(item->text());
        // A failed panel has one text, so only its state cell is coloured; an answered one that
        // needs attention has four, and all four are.
        const bool marked = t.attention && (c == StateColumn || !item->text().isEmpty());
        item->setData(marked ? QVariant(kAttentionColor) : QVariant(), Qt::ForegroundRole);
    }
    // A panel may be shown first as being read and later with its outcome; only the outcome is
    // counted.
    if (!t.done) return;
    ++done_;
    if (t.answered) ++answered_;
    if (t.attention) ++attention_;
    progress->setValue(done_);
    progress->setFormat(SiteDialogWords::tr("%1 de %2 paneles").arg(done_).arg(model->rowCount()));
}

// Runs after the Show calls posted during the pass, since Qt delivers queued calls to one object
// in order; the counters are therefore complete here.
void SiteDialog::OnEnded() {
    const int total = model->rowCount();
    // The flag stays set until the next Start, so it still tells how this pass ended.
    if (worker_.cancel)
        stateLabel->setText(SiteDialogWords::tr("Lectura cancelada: %1 de %2 paneles leídos.")
                                .arg(answered_)
                                .arg(total));
    else
        stateLabel->setText(
            SiteDialogWords::tr("%1 de %2 paneles responden; %3 requieren atención.")
                .arg(answered_)
                .arg(total)
                .arg(attention_));
    for (int c = StateColumn; c < ColumnCount; ++c)
        panelList->resizeColumnToContents(c);
    // Until a panel is picked the program's link keeps its settings, and its port as it was.
    if (wasOpen_ && !link_.portOpen()) OpenLinkPort(link_);
    // The worker has already marked itself idle before this callback, so Checking() agrees with
    // the state set here.
    SetChecking(false);
    panelList->setFocus();
    emit ended();
}

void SiteDialog::UsePanel() {
    const QModelIndex current = panelList->currentIndex();
    if (Checking() || !site_ || !current.isValid()) return;
    const int row = current.row();
    for (std::size_t b = 0; b < site_->buses.size(); ++b) {
        const site::Bus& bus = site_->buses[b];
        const int first = firstRow_[b];
        // With first rows 0, 3, 3 and sizes 3, 0, 2, row 4 is past bus 0 (rows 0 to 2) and bus 1
        // (no rows) and falls in bus 2 as its panel 1.
        if (row < first || row >= first + static_cast<int>(bus.panels.size())) continue;
        const site::Panel& p = bus.panels[static_cast<std::size_t>(row - first)];
        // Filled by position, so the order must match SitePanelChoice: four texts, then format
        // before speed, then the address.
        const SitePanelChoice choice{Q(site_->name),  Q(bus.name),   Q(p.name), Q(bus.port),
                                     bus.formatIndex, bus.baudIndex, p.address};
        // The dialog closes before the signal goes out, so receivers act with it already
        // dismissed; the choice holds copies of the names, not references into the site.
        accept();
        emit panelChosen(choice);
        return;
    }
}

}  // namespace hb27

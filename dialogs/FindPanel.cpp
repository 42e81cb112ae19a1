/*
 * Searches one serial port for display panels and sets the program's link to the one the operator
 * picks. Search() gathers the choices into a Plan on the window's thread, and Run() works through
 * it on the worker, which posts probes and finds back to OnProgress() and OnFound() and ends in
 * OnEnded(). The program's link must close its port before the worker starts, and wasOpen_
 * remembers whether to open it again at the end or when the window is closed early. The link's
 * settings change only in UsePanel().
 */
#include "dialogs/FindPanel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dialogs/EngineTexts.h"
#include "dialogs/JobWidgets.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct FindPanelWords {
    Q_DECLARE_TR_FUNCTIONS(FindPanelWords)
};
}  // namespace
namespace {

QSpinBox* MakeAddressBox(QWidget* parent, const QString& name, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    // 1 to 247 is the range of single-device addresses in Modbus; 0 is the broadcast address,
    // which gets no reply.
    box->setRange(1, 247);
    box->setValue(value);
    return box;
}

QString FoundText(const FindPanelDialog::Found& f) {
    return FindPanelWords::tr("Dirección %1 · %2 · %3")
        .arg(f.address)
        .arg(LineText(f.setting.frameFormatIndex, f.setting.baudIndex))
        .arg(PortText(f.portIndex));
}

}  // namespace

FindPanelDialog::FindPanelDialog(Link& link, Messages& messages, QWidget* parent)
    : JobDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("FindPanel"));
    setWindowTitle(FindPanelWords::tr("Buscar panel"));
    SetFixedDialogBorder(this);

    portList = MakeList(this, QStringLiteral("portList"), 100);
    // Items go in by port index, so the list's current index serves as the port index in
    // FillFromLink() and Search().
    for (std::size_t i = 0; i < PortNames.size(); ++i)
        portList->addItem(PortText(static_cast<int>(i)));
    firstAddress = MakeAddressBox(this, QStringLiteral("firstAddress"), 1);
    lastAddress = MakeAddressBox(this, QStringLiteral("lastAddress"), 247);

    auto* where = new QGridLayout;
    where->addWidget(
        MakeLabel(this, QStringLiteral("portLabel"), FindPanelWords::tr("&Puerto"), portList), 0,
        0);
    where->addWidget(portList, 0, 1);
    where->addWidget(MakeLabel(this, QStringLiteral("firstAddressLabel"),
                               FindPanelWords::tr("&Direcciones desde"), firstAddress),
                     1, 0);
    where->addWidget(firstAddress, 1, 1);
    where->addWidget(MakeLabel(this, QStringLiteral("lastAddressLabel"),
                               FindPanelWords::tr("&hasta"), lastAddress),
                     1, 2);
    where->addWidget(lastAddress, 1, 3);
    where->setColumnStretch(4, 1);

    auto* speeds = new QGroupBox(FindPanelWords::tr("Velocidades"), this);
    auto* speedGrid = new QGridLayout(speeds);
    // Box i stands for BaudRates[i], and Search() passes that position on as the speed index, so
    // the order must match the table. Four boxes go to a row: i = 5 lands in row 1, column 1.
    for (std::size_t i = 0; i < BaudRates.size(); ++i) {
        baudBoxes[i] = new QCheckBox(QString::number(BaudRates[i]), speeds);
        baudBoxes[i]->setObjectName(QStringLiteral("baud%1").arg(BaudRates[i]));
        speedGrid->addWidget(baudBoxes[i], static_cast<int>(i / 4), static_cast<int>(i % 4));
    }
    allBaudsButton = new QPushButton(FindPanelWords::tr("&Todas"), speeds);
    allBaudsButton->setObjectName(QStringLiteral("allBaudsButton"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
    // then press this one.
    allBaudsButton->setAutoDefault(false);
    speedGrid->addWidget(allBaudsButton, 0, 4, 2, 1);

    auto* formats = new QGroupBox(FindPanelWords::tr("Formatos"), this);
    auto* formatRow = new QHBoxLayout(formats);
    for (std::size_t i = 0; i < FrameFormats.size(); ++i) {
        formatBoxes[i] = new QCheckBox(QString::fromLatin1(FrameFormats[i].text), formats);
        formatBoxes[i]->setObjectName(QStringLiteral("format%1").arg(FrameFormats[i].text));
        formatRow->addWidget(formatBoxes[i]);
    }
    allFormatsButton = new QPushButton(FindPanelWords::tr("T&odos"), formats);
    allFormatsButton->setObjectName(QStringLiteral("allFormatsButton"));
    allFormatsButton->setAutoDefault(false);
    formatRow->addWidget(allFormatsButton);

    keepSearching =
        new QCheckBox(FindPanelWords::tr("&Seguir buscando tras el primer panel encontrado"), this);
    keepSearching->setObjectName(QStringLiteral("keepSearching"));

    progress = MakeJobProgress(this, 1, 420);
    progress->setTextVisible(true);
    stateLabel = MakeStateLabel(this, FindPanelWords::tr("Elija dónde buscar y pulse «Buscar»."));

    foundList = new QListWidget(this);
    foundList->setObjectName(QStringLiteral("foundList"));
    foundList->setMinimumHeight(90);
    auto* foundLabel = MakeLabel(this, QStringLiteral("foundLabel"),
                                 FindPanelWords::tr("Paneles &encontrados"), foundList);

    searchButton =
        MakeSpeedButton(this, QStringLiteral("searchButton"), FindPanelWords::tr("&Buscar"),
                        ButtonIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    cancelButton = MakeCancelButton(this);
    useButton =
        MakeSpeedButton(this, QStringLiteral("useButton"), FindPanelWords::tr("&Usar este panel"),
                        ButtonIcon(QStringLiteral("dialog-ok"), QStyle::SP_DialogApplyButton));
    closeButton = MakeCloseButton(this);
    auto* buttons = MakeButtonRow({searchButton, cancelButton}, {useButton, closeButton});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(where);
    layout->addWidget(speeds);
    layout->addWidget(formats);
    layout->addWidget(keepSearching);
    // The search's probes keep their own short budget; this one is for saving and loading.
    layout->addLayout(MakeAnswerBudgetRow(
        this, link_, FindPanelWords::tr("Esper&a de respuesta al guardar y cargar")));
    layout->addWidget(progress);
    layout->addWidget(stateLabel);
    layout->addWidget(foundLabel);
    layout->addWidget(foundList);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(allBaudsButton, &QPushButton::clicked, this, [this] {
        for (QCheckBox* b : baudBoxes)
            b->setChecked(true);
    });
    connect(allFormatsButton, &QPushButton::clicked, this, [this] {
        for (QCheckBox* b : formatBoxes)
            b->setChecked(true);
    });
    connect(searchButton, &QPushButton::clicked, this, &FindPanelDialog::Search);
    connect(cancelButton, &QPushButton::clicked, this, &JobDialog::Cancel);
    connect(useButton, &QPushButton::clicked, this, &FindPanelDialog::UsePanel);
    connect(closeButton, &QPushButton::clicked, this, &FindPanelDialog::reject);
    // Activating a row, with Enter for instance, bypasses the button and its disabled state, so
    // UsePanel() checks for a running search itself.
    connect(foundList, &QListWidget::itemActivated, this, &FindPanelDialog::UsePanel);
    // A row can become current during the search, when OnFound() selects the first one. The button
    // stays off until SetSearching(false) looks at the row again.
    connect(foundList, &QListWidget::currentRowChanged, this,
            [this](int row) { useButton->setEnabled(row >= 0 && !Searching()); });
    SetSearching(false);
    FillFromLink();
}

FindPanelDialog::~FindPanelDialog() {
    // The job's functions capture this dialog, so the job is stopped before the dialog's own
    // members are destroyed.
    StopJob();
}

void FindPanelDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each opening starts again from the link's settings and drops earlier ticks. During a search
    // the choices stay as they are, also when a minimised window is shown again.
    if (!Searching()) FillFromLink();
}

// The address range is not reset, so limits typed earlier are still there the next time the window
// is shown.
void FindPanelDialog::FillFromLink() {
    // By default the current settings only; "Todas"/"Todos" widen the search.
    portList->setCurrentIndex(link_.settings.portIndex);
    for (std::size_t i = 0; i < baudBoxes.size(); ++i)
        baudBoxes[i]->setChecked(i == link_.settings.baudIndex);
    for (std::size_t i = 0; i < formatBoxes.size(); ++i)
        formatBoxes[i]->setChecked(i == link_.settings.frameFormatIndex);
}

// The list of found panels is not touched, so its rows can be chosen while the search goes on.
void FindPanelDialog::SetSearching(bool searching) {
    for (QWidget* w : std::initializer_list<QWidget*>{portList, firstAddress, lastAddress,
                                                      allBaudsButton, allFormatsButton,
                                                      keepSearching, searchButton, closeButton})
        w->setEnabled(!searching);
    for (QCheckBox* b : baudBoxes)
        b->setEnabled(!searching);
    for (QCheckBox* b : formatBoxes)
        b->setEnabled(!searching);
    cancelButton->setEnabled(searching);
    useButton->setEnabled(!searching && foundList->currentRow() >= 0);
}

void FindPanelDialog::Search() {
    if (Searching()) return;

    std::vector<std::uint8_t> bauds, formats;
    for (std::size_t i = 0; i < baudBoxes.size(); ++i)
        if (baudBoxes[i]->isChecked()) bauds.push_back(static_cast<std::uint8_t>(i));
    for (std::size_t i = 0; i < formatBoxes.size(); ++i)
        if (formatBoxes[i]->isChecked()) formats.push_back(static_cast<std::uint8_t>(i));
    if (bauds.empty() || formats.empty()) {
        messages_.Show(FindPanelWords::tr("Marque al menos una velocidad y un formato."),
                       FindPanelWords::tr("Buscar panel"), MessageIcon::Warning);
        return;
    }
    int first = firstAddress->value(), last = lastAddress->value();
    // Reversed limits are accepted: 200 to 10 searches 10 to 200.
    if (first > last) std::swap(first, last);

    // Everything the operator chose is copied into the plan here, because Run() is not on the
    // window's thread and must not read widgets.
    Plan plan;
    plan.portIndex = portList->currentIndex();
    plan.settings =
        ScanOrder(formats, bauds, {link_.settings.frameFormatIndex, link_.settings.baudIndex});
    plan.addresses = AddressOrder(first, last, link_.settings.slaveAddress);
    plan.stopAtFirst = !keepSearching->isChecked();
    plan.budget = answerBudget;

    // One port, one owner: the program's link lets go of it while the search has it.
    wasOpen_ = link_.portOpen();
    if (wasOpen_) ClosePort(link_);

    // Clearing both together keeps row n of the list matched to found_[n], which UsePanel() relies
    // on.
    found_.clear();
    foundList->clear();
    // One step per probe: 4 line settings and 247 addresses make 988. The plan is moved away
    // below, so its sizes are read first.
    progress->setRange(0, static_cast<int>(plan.settings.size() * plan.addresses.size()));
    progress->setValue(0);
    progress->setFormat(QString());
    stateLabel->setText(FindPanelWords::tr("Buscando…"));
    // Written by the job and read afterwards by OnEnded(). Both functions share ownership, so it
    // lives as long as either of them needs it.
    auto ending = std::make_shared<Ending>();
    worker_.Start([this, plan = std::move(plan), ending] { *ending = Run(plan); },
                  [this, ending] { OnEnded(*ending); });
    SetSearching(true);
}

FindPanelDialog::Ending FindPanelDialog::Run(const Plan& plan) {
    // The search drives the port the program's link has let go of, on a link of its own (its
    // settings change at every probe), and holds the program's line meanwhile: the monitor sees
    // every probe, and nothing else sends on the port until the search is over.
    LineHold hold(link_.owner, kFindPanelHolder);
    Link probeLink;
    probeLink.portLookup = link_.portLookup;
    probeLink.observer = link_.observer;

    jobs::ScanPlan scan;
    scan.portIndex = static_cast<std::uint8_t>(plan.portIndex);
    scan.settings = plan.settings;
    scan.addresses = plan.addresses;
    scan.stopAtFirst = plan.stopAtFirst;
    scan.budget = plan.budget;
    const jobs::ScanOutcome outcome = jobs::Scan(
        probeLink, scan, &worker_.cancel,
        [this](const jobs::ScanProbe& p) {
            // The probe is captured by value, because the window's thread may handle the post
            // after Scan() has moved on.
            worker_.Post([this, p] { OnProgress(p.done, p.address, p.setting, p.secondsLeft); });
        },
        [this, portIndex = plan.portIndex](const jobs::ScanFound& found) {
            // The port comes from the plan, so a find keeps the port it was made on whatever the
            // list shows later.
            const Found f{portIndex, found.address, found.setting};
            worker_.Post([this, f] { OnFound(f); });
        });
    // The reason is read from probeLink's port, so the text is made while that link still exists;
    // only the string goes on to the window's thread.
    const QString failure = outcome.portFailed ? PortFailureText(probeLink) : QString();
    const std::size_t panels = outcome.found.size();

    QString state;
    // A port failure outranks cancelling and any panels already found, though those stay in the
    // list.
    if (!failure.isEmpty())
        state = FindPanelWords::tr("Búsqueda interrumpida.");
    else if (outcome.cancelled)
        state = FindPanelWords::tr("Búsqueda cancelada.");
    else if (panels == 0)
        state = FindPanelWords::tr("Ningún panel ha respondido.");
    else if (panels == 1)
        state = FindPanelWords::tr("Un panel encontrado.");
    else
        state = FindPanelWords::tr("%n paneles encontrados.", nullptr, static_cast<int>(panels));
    // The total fills %n and the count done fills %1: 40 of 988 probes in 11.3 s adds " 40 de 988
    // pruebas en 12 s." in Spanish, as DurationText() rounds up.
    state +=
        FindPanelWords::tr(" %1 de %n pruebas en %2.", nullptr, static_cast<int>(outcome.total))
            .arg(outcome.done)
            .arg(DurationText(outcome.seconds));
    return {state, failure, failure.isEmpty() && !outcome.cancelled};
}

void FindPanelDialog::OnProgress(int done, int address, ScanSetting setting, double secondsLeft) {
    // Posts still queued when reject() has stopped the job arrive late and are dropped here.
    if (!Searching()) return;
    progress->setValue(done);
    // Stopping at the first panel, the time left is the most it can take.
    progress->setFormat((keepSearching->isChecked()
                             ? FindPanelWords::tr("Dirección %1 · %2 · quedan %3")
                             : FindPanelWords::tr("Dirección %1 · %2 · quedan como mucho %3"))
                            .arg(address)
                            .arg(LineText(setting.frameFormatIndex, setting.baudIndex))
                            .arg(DurationText(secondsLeft)));
}

void FindPanelDialog::OnFound(const Found& panel) {
    found_.push_back(panel);
    foundList->addItem(FoundText(panel));
    // Only the first find is selected; later ones leave the operator's row alone.
    if (foundList->currentRow() < 0) foundList->setCurrentRow(0);
}

void FindPanelDialog::OnEnded(const Ending& ending) {
    // The bar is filled even when the search stopped at its first panel with probes left over.
    if (ending.complete) {
        progress->setValue(progress->maximum());
        progress->setFormat(FindPanelWords::tr("Terminado"));
    } else {
        // A search cut short leaves the bar where it was. %p is Qt's percentage, so 247 of 988
        // shows "25 %".
        progress->setFormat(QStringLiteral("%p %"));
    }
    stateLabel->setText(ending.state);
    SetSearching(false);
    if (!ending.failure.isEmpty()) messages_.Error(ending.failure);
    // Until a panel is picked the program's link keeps its settings, and its port as it was.
    if (wasOpen_ && !link_.portOpen()) OpenLinkPort(link_);
    if (!found_.empty()) foundList->setFocus();
    emit ended();
}

// Escape and the window frame lead here too, also during a search, when the close button is
// disabled.
void FindPanelDialog::reject() {
    if (Searching()) {
        // Closing the window stops the search first; its end is told when the window's thread
        // gets to it.
        StopJob();
        // StopJob() has to come first: until then the search has the port, and OpenLinkPort()
        // would compete for it. OnEnded() may still run later, and the portOpen() test in both
        // places keeps an open port from being opened again.
        SetSearching(false);
        if (wasOpen_ && !link_.portOpen()) OpenLinkPort(link_);
    }
    QDialog::reject();  // not JobDialog's, which waits for the job
}

void FindPanelDialog::UsePanel() {
    const int row = foundList->currentRow();
    if (Searching() || row < 0 || row >= static_cast<int>(found_.size())) return;
    const Found& f = found_[static_cast<std::size_t>(row)];
    // As if entered on the connection settings screen: the port reopens when it was open.
    const bool open = link_.portOpen();
    // The four values belong together: the panel answered at this combination and need not answer
    // at another. They are stored also when the port is closed, ready for the next opening.
    link_.settings.portIndex = static_cast<std::uint8_t>(f.portIndex);
    link_.settings.frameFormatIndex = f.setting.frameFormatIndex;
    link_.settings.baudIndex = f.setting.baudIndex;
    link_.settings.slaveAddress = static_cast<std::uint8_t>(f.address);
    if (open) {
        // OpenLinkPort() would leave an open port untouched, so the port is closed and opened
        // again to take the new settings.
        ClosePort(link_);
        OpenPort(link_, link_.settings.portIndex, link_.settings.frameFormatIndex,
                 link_.settings.baudIndex);
    }
    // The panel answered a read at these settings: the status line says so, at its address.
    RecordOutcome(link_, Outcome::Read);
    messages_.Information(
        FindPanelWords::tr("Comunicaciones ajustadas al panel encontrado: %1, %2, dirección %3.")
            .arg(PortText(f.portIndex))
            .arg(LineText(f.setting.frameFormatIndex, f.setting.baudIndex))
            .arg(f.address),
        FindPanelWords::tr("Buscar panel"));
    accept();
}

}  // namespace hb27

/*
 * Builds the live values window, ties its controls to the poller it owns and keeps the user's
 * choices in the settings file. Each sample refreshes the table and the summary at once but only
 * marks the chart as due, and a timer draws it. The curves come from the setup last read plus the
 * extra registers, so a change of either rebuilds them. Showing the window loads the remembered
 * choices before polling starts; closing it stops the poller and saves them.
 */
#include "live/LiveValues.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSaveFile>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

#include "jobs/Polling.h"
#include "link/exchange/Link.h"
#include "link/panel/DisplayValue.h"
#include "ui/FileDialogs.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct LiveValuesWords {
    Q_DECLARE_TR_FUNCTIONS(LiveValuesWords)
};
}  // namespace
namespace {

const QString kIntervalKey = QStringLiteral("live/intervalMs");
const QString kSpanKey = QStringLiteral("live/span");
const QString kAxesKey = QStringLiteral("live/axisPerCurve");
// The chart's spans as the settings file writes them.
struct SpanCode {
    TrendChart::Span span;
    const char* code;
};
// Stored as words and found by value, so the enumerators can be reordered without changing what an
// existing settings file means.
constexpr SpanCode kSpanCodes[] = {{TrendChart::Span::Minute, "minute"},
                                   {TrendChart::Span::TenMinutes, "tenMinutes"},
                                   {TrendChart::Span::Hour, "hour"},
                                   {TrendChart::Span::All, "all"}};
// One key for each panel address: address 3 gives "live/extraRegisters/address3", so panels on the
// same line keep separate lists.
QString ExtraKey(int address) {
    return QStringLiteral("live/extraRegisters/address%1").arg(address);
}

// Only marked for translation here; Curves() passes them through tr() when it builds a label, so
// the context named here must stay that of LiveValuesWords. The index is the display line's number
// from 0.
const char* const kLineNames[] = {QT_TRANSLATE_NOOP("LiveValuesWords", "Línea I"),
                                  QT_TRANSLATE_NOOP("LiveValuesWords", "Línea II"),
                                  QT_TRANSLATE_NOOP("LiveValuesWords", "Línea III"),
                                  QT_TRANSLATE_NOOP("LiveValuesWords", "Línea IV")};
// The order is that of the header labels set in the constructor, and kColumns, being last, is
// their count. A new column goes before it and needs a label at the same place.
enum Column { kLine, kRegister, kShown, kRaw, kAlarms, kBand, kNote, kColumns };

}  // namespace

LiveValuesWindow::LiveValuesWindow(Link& link, Messages& messages, QString settingsFile,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      link_(link),
      messages_(messages),
      settingsFile_(std::move(settingsFile)),
      poller_(link) {
    setObjectName(QStringLiteral("LiveValues"));
    setWindowTitle(LiveValuesWords::tr("Valores en vivo"));
    // A plain function object, so it can be replaced after construction. The default proposes the
    // file name in the user's home directory.
    chooseSaveFile = [](QWidget* owner, const QString& title, const QString& name,
                        const QString& filter) {
        return StandardFileDialogs().SaveFileName(owner, title, QDir::home().filePath(name),
                                                  filter);
    };

    SetupButton = MakeSpeedButton(
        this, QStringLiteral("SetupButton"), LiveValuesWords::tr("Leer configuración"),
        ButtonIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    SetupButton->setToolTip(
        LiveValuesWords::tr("Vuelve a leer qué muestra cada línea (4006.. y 7610..)"));
    PollButton =
        MakeSpeedButton(this, QStringLiteral("PollButton"), LiveValuesWords::tr("Sondear"),
                        ButtonIcon(QStringLiteral("media-playback-start"), QStyle::SP_MediaPlay));
    PollButton->setCheckable(true);
    // Checked before any slot is connected, so nothing starts yet; showEvent looks at the button
    // and starts the poller.
    PollButton->setChecked(true);
    IntervalBox = new QDoubleSpinBox(this);
    IntervalBox->setObjectName(QStringLiteral("IntervalBox"));
    // The poller's kShortest and kLongest in seconds, 200 ms and 60000 ms. If those change, this
    // range has to follow, or the box would show an interval that the poller clamps to another.
    IntervalBox->setRange(0.2, 60.0);
    IntervalBox->setDecimals(1);
    IntervalBox->setSingleStep(0.2);
    IntervalBox->setSuffix(QStringLiteral(" s"));
    IntervalBox->setValue(1.0);
    IntervalBox->setLocale(QLocale::c());  // "." whatever the desktop's language
    ExtraRegisters = MakeEdit(this, QStringLiteral("ExtraRegisters"), 160);
    ExtraRegisters->setPlaceholderText(LiveValuesWords::tr("p. ej. 7520, 7530-7533"));
    ExtraRegisters->setToolTip(
        LiveValuesWords::tr("Más registros de 7500 a 7649 (se recuerdan por dirección)"));

    auto* top = new QHBoxLayout;
    top->addWidget(SetupButton);
    top->addWidget(PollButton);
    top->addWidget(MakeLabel(this, QStringLiteral("IntervalLabel"), LiveValuesWords::tr("&Cada"),
                             IntervalBox));
    top->addWidget(IntervalBox);
    top->addWidget(MakeLabel(this, QStringLiteral("ExtraLabel"),
                             LiveValuesWords::tr("&Más registros"), ExtraRegisters));
    top->addWidget(ExtraRegisters, 1);

    ValueTable = new QTableWidget(0, kColumns, this);
    ValueTable->setObjectName(QStringLiteral("ValueTable"));
    ValueTable->setHorizontalHeaderLabels(
        {LiveValuesWords::tr("Línea"), LiveValuesWords::tr("Registro"),
         LiveValuesWords::tr("En el panel"), LiveValuesWords::tr("Valor"),
         LiveValuesWords::tr("Alarmas"), LiveValuesWords::tr("Banda"),
         LiveValuesWords::tr("Nota")});
    ValueTable->verticalHeader()->setVisible(false);
    ValueTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValueTable->horizontalHeader()->setStretchLastSection(true);
    ValueTable->setSelectionBehavior(QAbstractItemView::SelectRows);

    // The row has no parent until addLayout below takes it over. Its controls must exist before
    // ConnectControls, which uses them.
    QHBoxLayout* chartRow = MakeChartRow();

    Chart = new TrendChart(this);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ValueTable);
    layout->addLayout(chartRow);
    layout->addWidget(Chart, 1);
    layout->addWidget(Summary);
    resize(820, 620);

    // Connected only now that all controls exist and hold their defaults, so that setting those
    // runs no slot on a half-built window.
    ConnectControls();
    ShowValues();
    ShowSummary();
}

// "Ver", the axes, the pause and the exports above the chart.
QHBoxLayout* LiveValuesWindow::MakeChartRow() {
    // Each entry carries its Span as item data, and the rest of the code goes by that and not by
    // the position, so entries can be moved or added freely. Only the default below counts on the
    // order.
    SpanList = MakeList(this, QStringLiteral("SpanList"));
    SpanList->addItem(LiveValuesWords::tr("Último minuto"),
                      static_cast<int>(TrendChart::Span::Minute));
    SpanList->addItem(LiveValuesWords::tr("Últimos 10 minutos"),
                      static_cast<int>(TrendChart::Span::TenMinutes));
    SpanList->addItem(LiveValuesWords::tr("Última hora"), static_cast<int>(TrendChart::Span::Hour));
    SpanList->addItem(LiveValuesWords::tr("Todo"), static_cast<int>(TrendChart::Span::All));
    // The second entry, the last ten minutes; it holds until a remembered span replaces it.
    SpanList->setCurrentIndex(1);
    AxesBox = new QCheckBox(LiveValuesWords::tr("&Un eje por curva"), this);
    AxesBox->setObjectName(QStringLiteral("AxesBox"));
    AxesBox->setToolTip(
        LiveValuesWords::tr("Cada línea o registro con su propia escala, en su color"));
    FreezeButton =
        MakeSpeedButton(this, QStringLiteral("FreezeButton"), LiveValuesWords::tr("Pausa"), {});
    FreezeButton->setCheckable(true);
    // Gives the new button its icon and tooltip for the moving state, since toggled does not fire
    // for a button that starts unpressed.
    ShowFrozen(false);
    CsvButton =
        MakeSpeedButton(this, QStringLiteral("CsvButton"), LiveValuesWords::tr("Exportar CSV…"),
                        ButtonIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton));
    PngButton =
        MakeSpeedButton(this, QStringLiteral("PngButton"), LiveValuesWords::tr("Guardar imagen…"),
                        ButtonIcon(QStringLiteral("image-x-generic"), QStyle::SP_FileIcon));
    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(
        MakeLabel(this, QStringLiteral("SpanLabel"), LiveValuesWords::tr("&Ver"), SpanList));
    chartRow->addWidget(SpanList);
    chartRow->addWidget(AxesBox);
    chartRow->addWidget(FreezeButton);
    chartRow->addStretch(1);
    chartRow->addWidget(CsvButton);
    chartRow->addWidget(PngButton);
    return chartRow;
}

void LiveValuesWindow::ConnectControls() {
    connect(SetupButton, &QPushButton::clicked, this, [this] { poller_.ReadSetupAgain(); });
    connect(PollButton, &QPushButton::toggled, this, [this](bool on) {
        // Pressed while the window is hidden, the button only records the wish, and showEvent does
        // the starting. Switching off acts at once either way.
        if (on && isVisible()) poller_.Start();
        if (!on) poller_.Stop();
    });
    connect(IntervalBox, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        // Rounded, not cut, because a decimal such as 0.6 has no exact binary value and could come
        // out a millisecond short.
        const auto ms = std::chrono::milliseconds(std::lround(seconds * 1000));
        poller_.SetInterval(ms);
        // Three intervals and a second more, so the limit grows with the interval: 4000 ms at 1 s,
        // 1600 ms at 0.2 s.
        Chart->SetLongestStep(3 * ms.count() + 1000);
        Remember();
        emit noteChanged();
    });
    // On Enter or loss of focus, not at each key: a half-typed "7530-" would otherwise bring up
    // the message.
    connect(ExtraRegisters, &QLineEdit::editingFinished, this,
            &LiveValuesWindow::TakeExtraRegisters);
    connect(SpanList, &QComboBox::currentIndexChanged, this, [this] {
        Chart->SetSpan(static_cast<TrendChart::Span>(SpanList->currentData().toInt()));
        // Drawn here and not left to the timer, which acts only after a new sample; with polling
        // off the chart would keep the old span.
        Chart->Redraw(poller_.history());
        Remember();
    });
    connect(AxesBox, &QCheckBox::toggled, this, [this](bool perCurve) {
        Chart->SetAxes(perCurve ? TrendChart::Axes::PerCurve : TrendChart::Axes::Shared);
        Chart->Redraw(poller_.history());
        Remember();
    });
    connect(FreezeButton, &QPushButton::toggled, this, [this](bool frozen) {
        ShowFrozen(frozen);
        Chart->SetFrozen(frozen);
        // The history went on filling while the chart was held, so letting go shows at once what
        // came in meanwhile.
        if (!frozen) Chart->Redraw(poller_.history());
    });
    connect(CsvButton, &QPushButton::clicked, this, &LiveValuesWindow::CsvClick);
    connect(PngButton, &QPushButton::clicked, this, &LiveValuesWindow::PngClick);
    connect(&poller_, &LivePoller::setupChanged, this, [this](bool read) {
        UpdateCurves();
        ShowValues();
        if (!read) ShowSummary();
    });
    connect(&poller_, &LivePoller::sampled, this, [this] {
        ShowValues();
        ShowSummary();
        // Only a mark: at 0.2 s five samples come each second, and those that fall within one tick
        // share a drawing.
        redrawDue_ = true;
    });
    connect(&poller_, &LivePoller::stateChanged, this, [this] {
        ShowSummary();
        emit noteChanged();
    });
    // The chart is redrawn at most four times a second, whatever the interval.
    redraw_.setInterval(250);
    connect(&redraw_, &QTimer::timeout, this, [this] {
        // Without a new sample a tick costs nothing: at an interval of 60 s about 240 ticks pass
        // for one drawing.
        if (!redrawDue_) return;
        redrawDue_ = false;
        Chart->Redraw(poller_.history());
    });
}

LiveValuesWindow::~LiveValuesWindow() {
    // Not left to the poller's own destructor: Stop emits stateChanged, whose slot uses the
    // window's labels and members, and those are still whole here. Stopping again after closeEvent
    // does nothing.
    poller_.Stop();
}

QString LiveValuesWindow::StatusNote() const {
    if (!poller_.Running()) return {};
    // Three significant digits hold every value the box can give, without trailing zeros: 1000 ms
    // reads "1", 200 ms "0.2" and 12500 ms "12.5".
    const QString every = LiveValuesWords::tr("valores en vivo cada %1 s")
                              .arg(QString::number(poller_.Interval().count() / 1000.0, 'g', 3));
    if (poller_.state() == LivePoller::State::Paused)
        return every + LiveValuesWords::tr(" (en pausa)");
    if (poller_.state() == LivePoller::State::NoPort)
        return every + LiveValuesWords::tr(" (sin puerto)");
    return every;
}

void LiveValuesWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored.
    // Loading again then would undo text still being typed and ask for a setup read nobody wanted.
    if (event->spontaneous()) return;
    // Before Start, so that the first poll already has the remembered registers and interval. The
    // setup request is likewise raised first and is met in the thread's first round with the line.
    LoadRemembered();
    poller_.ReadSetupAgain();
    if (PollButton->isChecked()) poller_.Start();
    redraw_.start();
    emit noteChanged();
}

void LiveValuesWindow::closeEvent(QCloseEvent* event) {
    // The extra registers and the history stay in the poller after its thread ends, so Remember
    // can still save the list, and a window shown again goes on from the old samples. The note is
    // announced last, when StatusNote() is already empty.
    poller_.Stop();
    redraw_.stop();
    Remember();
    QWidget::closeEvent(event);
    emit noteChanged();
}

// The button says whether the chart stands still: "Pausa" while it moves, "Reanudar" (pressed,
// with the play sign) while it is held.
void LiveValuesWindow::ShowFrozen(bool frozen) {
    FreezeButton->setText(frozen ? LiveValuesWords::tr("Reanudar") : LiveValuesWords::tr("Pausa"));
    // Kept equal to the text at every change, so that a screen reader announces the same state as
    // the button shows.
    FreezeButton->setAccessibleName(FreezeButton->text());
    FreezeButton->setIcon(
        frozen ? ButtonIcon(QStringLiteral("media-playback-start"), QStyle::SP_MediaPlay)
               : ButtonIcon(QStringLiteral("media-playback-pause"), QStyle::SP_MediaPause));
    FreezeButton->setToolTip(
        frozen ? LiveValuesWords::tr("El gráfico está en pausa y el sondeo sigue: pulse para "
                                     "que vuelva a moverse")
               : LiveValuesWords::tr("Detiene el gráfico; el sondeo sigue"));
}

void LiveValuesWindow::LoadRemembered() {
    const int address = link_.settings.slaveAddress;
    // The setters below fire slots that end in Remember(). With a valid address the first of them
    // would save the other controls before their own values had been put back.
    rememberedAddress_ = -1;  // nothing is written back while the choices are put back
    if (!settingsFile_.isEmpty()) {
        int ms = 0;
        QString span, extra;
        bool perCurve = false;
        {
            const QSettings s(settingsFile_, QSettings::IniFormat);
            ms = s.value(kIntervalKey, 1000).toInt();
            span = s.value(kSpanKey).toString();
            perCurve = s.value(kAxesKey, false).toBool();
            extra = s.value(ExtraKey(address)).toString();
        }
        // A value out of range is ignored and the box keeps its own; text that is no number reads
        // as 0 and falls out here too. A changed value reaches the poller through the box's slot.
        if (ms >= LivePoller::kShortest.count() && ms <= LivePoller::kLongest.count())
            IntervalBox->setValue(ms / 1000.0);
        // An empty or unknown word matches no entry and leaves the list as it is.
        for (const SpanCode& c : kSpanCodes)
            if (span == QLatin1String(c.code))
                SpanList->setCurrentIndex(SpanList->findData(static_cast<int>(c.span)));
        AxesBox->setChecked(perCurve);
        ExtraRegisters->setText(extra);
        // Called by hand because setText does not fire editingFinished. Without it the list would
        // stand in the box while the poller knew nothing of it.
        TakeExtraRegisters();
    }
    rememberedAddress_ = address;
}

void LiveValuesWindow::Remember() {
    // The address is negative until the first showing and again during each load, so neither the
    // defaults nor a half-loaded state reach the file.
    if (settingsFile_.isEmpty() || rememberedAddress_ < 0) return;
    QSettings s(settingsFile_, QSettings::IniFormat);
    s.setValue(kIntervalKey, static_cast<int>(std::lround(IntervalBox->value() * 1000)));
    for (const SpanCode& c : kSpanCodes)
        if (static_cast<int>(c.span) == SpanList->currentData().toInt())
            s.setValue(kSpanKey, QLatin1String(c.code));
    s.setValue(kAxesKey, AxesBox->isChecked());
    // Taken from the poller, not from the edit, so text that was refused and still stands in the
    // box is not saved.
    const QString extra = jobs::RegisterListText(poller_.ExtraRegisters());
    if (extra.isEmpty()) {
        // An emptied list removes its key, or the old registers would come back the next time the
        // window is shown.
        s.remove(ExtraKey(rememberedAddress_));
    } else {
        s.setValue(ExtraKey(rememberedAddress_), extra);
    }
}

void LiveValuesWindow::TakeExtraRegisters() {
    const auto registers = jobs::ParseRegisterList(ExtraRegisters->text());
    // On refusal the typed text stays for correction, and the poller keeps the registers it had.
    if (!registers) {
        messages_.Show(
            LiveValuesWords::tr("Registros de 7500 a 7649, por ejemplo: 7520, 7530-7533"),
            Messages::ErrorCaption(), MessageIcon::Information);
        return;
    }
    // Puts the accepted list back in its standard form. The poller must have it before the calls
    // below, because Remember and Curves both read it from there.
    ExtraRegisters->setText(jobs::RegisterListText(*registers));
    poller_.SetExtraRegisters(*registers);
    Remember();
    UpdateCurves();
    ShowValues();
}

std::vector<TrendChart::Curve> LiveValuesWindow::Curves() const {
    std::vector<TrendChart::Curve> curves;
    std::set<int> shown;
    if (poller_.SetupRead()) {
        for (int n = 0; n < kPanelDisplayLines; ++n) {
            const LineSetup line = LineSetupOf(poller_.Setup(), n);
            if (line.Register() < 0 || !shown.insert(line.Register()).second) continue;
            curves.push_back({line.Register(),
                              QStringLiteral("%1 · %2")
                                  .arg(LiveValuesWords::tr(kLineNames[n]))
                                  .arg(line.Register()),
                              line.alarmOn, line.alarm1, line.alarm2});
        }
    }
    // Extras follow in ascending order, and one that a line already shows is skipped. Before the
    // first setup read they are the only curves.
    for (int reg : poller_.ExtraRegisters())
        if (shown.insert(reg).second) curves.push_back({reg, QString::number(reg)});
    return curves;
}

void LiveValuesWindow::UpdateCurves() {
    Chart->SetCurves(Curves());
    // Drawn at once, since the timer waits for a sample and none may come while polling is off or
    // the port is gone.
    Chart->Redraw(poller_.history());
}

}  // namespace hb27

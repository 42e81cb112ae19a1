#include "screens/DateTimeScreen.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QScreen>
#include <QShowEvent>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "lang/Language.h"
#include "link/exchange/Link.h"
#include "ui/Application.h"
#include "ui/Messages.h"
#include "ui/Texts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct DateTimeScreenWords {
    Q_DECLARE_TR_FUNCTIONS(DateTimeScreenWords)
};
}  // namespace
namespace {

// The clock's three registers, always moved as one block: year, month × 100 + day,
// hour × 100 + minute.
constexpr int kYearRegister = 4022;
constexpr int kMonthDayRegister = 4023;
constexpr int kHourMinuteRegister = 4024;
constexpr Block kWriteBlock = screen_exchanges::kClockWrite;
constexpr Block kReadBlock = screen_exchanges::kClockRead;
static_assert(kReadBlock.first == kYearRegister && kReadBlock.count == 3);

QString CommunicationErrorText() {
    return DateTimeScreenWords::tr("Error de Comunicaciones");
}

// How often the clock's write looks at the line while it waits for it.
constexpr std::chrono::milliseconds kLinePoll{20};

}  // namespace

QDate PanelDate(std::uint32_t year, std::uint32_t monthDay, int currentYear) {
    return StrToDate(QStringLiteral("%1-%2-%3").arg(year).arg(monthDay / 100).arg(monthDay % 100),
                     currentYear);
}

int MillisecondsToFullMinute(const QTime& now) {
    return (60 - now.second()) * 1000;
}

DateTimeScreen::DateTimeScreen(Link& linkContext, Messages& messageBoxes, QWidget* parent)
    : QDialog(parent),
      link(linkContext),
      messages(messageBoxes),
      clock(&QDateTime::currentDateTime) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(DateTimeScreenWords::tr("Fecha / Hora"));
    SetFixedDialogBorder(this);

    calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    calendar->setAccessibleName(DateTimeScreenWords::tr("Fecha"));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    // Month and day names in the run's language, whatever the desktop's (a C locale would name
    // them in English); both start the week on Monday.
    calendar->setLocale(InstalledLanguage() == Language::English
                            ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                            : QLocale(QLocale::Spanish, QLocale::Spain));

    timePicker = new QTimeEdit(this);
    timePicker->setObjectName(QStringLiteral("DateTimePicker1"));
    timePicker->setAccessibleName(DateTimeScreenWords::tr("Hora"));
    timePicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    auto* send =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"), DateTimeScreenWords::tr("Enviar"),
                        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_ArrowUp));
    auto* read =
        MakeSpeedButton(this, QStringLiteral("SpeedButton2"), DateTimeScreenWords::tr("Leer"),
                        ButtonIcon(QStringLiteral("document-import"), QStyle::SP_ArrowDown));
    auto* sync = MakeSpeedButton(
        this, QStringLiteral("SpeedButton3"), DateTimeScreenWords::tr("Sincronizar"),
        ButtonIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    connect(send, &QPushButton::clicked, this, &DateTimeScreen::Send);
    connect(read, &QPushButton::clicked, this, &DateTimeScreen::Read);
    connect(sync, &QPushButton::clicked, this, &DateTimeScreen::Synchronise);

    auto* picker = new QHBoxLayout;
    picker->setContentsMargins(8, 0, 8, 0);
    picker->addWidget(timePicker);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(calendar);
    layout->addLayout(picker);
    layout->addSpacing(2);
    layout->addWidget(send);
    layout->addWidget(read);
    layout->addWidget(sync);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // One shot: it writes once at the full minute, even while the screen is hidden. Precise, as a
    // coarse timer may fire a little before the minute is full.
    fullMinuteTimer = new QTimer(this);
    fullMinuteTimer->setObjectName(QStringLiteral("Timer1"));
    fullMinuteTimer->setSingleShot(true);
    fullMinuteTimer->setTimerType(Qt::PreciseTimer);
    connect(fullMinuteTimer, &QTimer::timeout, this, &DateTimeScreen::WriteAtFullMinute);
}

void DateTimeScreen::SetClock(Clock c) {
    clock = c ? std::move(c) : Clock(&QDateTime::currentDateTime);
}

void DateTimeScreen::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
        FormShow();
    }
    QDialog::showEvent(event);
}

void DateTimeScreen::FormShow() {
    const QDateTime now = clock();
    calendar->setSelectedDate(now.date());
    timePicker->setTime(now.time());
}

void DateTimeScreen::StoreDateTime() {
    const QDate date = calendar->selectedDate();
    const QTime time = timePicker->time();
    RegisterImage& image = link.image;
    image[kYearRegister] = static_cast<std::uint32_t>(date.year());
    image[kMonthDayRegister] = static_cast<std::uint32_t>(date.month() * 100 + date.day());
    image[kHourMinuteRegister] = PanelTimeCell(time);
}

void DateTimeScreen::WriteClock() {
    WriteBlocks(link, {kWriteBlock}, WriteCheck::Function16, [this](const Block&, auto) {
        CommunicationError(messages, link);
        return false;
    });
}

void DateTimeScreen::Send() {
    // The cells take the controls' values even when nothing can be sent.
    StoreDateTime();
    if (!EnsurePortOpen(link)) {
        CommunicationError(messages, link);
        return;
    }
    WriteClock();
}

void DateTimeScreen::Read() {
    if (!EnsurePortOpen(link)) {
        CommunicationError(messages, link);
        return;
    }
    // A reply that arrived but is not the panel's good answer counts as none.
    if (ReadBlock(link, kReadBlock) != ReadResult::Stored) {
        CommunicationError(messages, link);
        return;
    }
    // A value that is no time or date ends the handler in the standard report, leaving that
    // control as it was (the time is already set when the date fails).
    const RegisterImage& image = link.image;
    RunReported([&] {
        timePicker->setTime(PanelTime(image[kHourMinuteRegister]));
        calendar->setSelectedDate(
            PanelDate(image[kYearRegister], image[kMonthDayRegister], clock().date().year()));
    });
}

void DateTimeScreen::Synchronise() {
    if (!EnsurePortOpen(link)) {
        CommunicationError(messages, link);
        return;
    }
    // Restarting a running timer re-arms it: one write, at the full minute after the last press.
    fullMinuteTimer->start(MillisecondsToFullMinute(clock().time()));
}

void DateTimeScreen::WriteAtFullMinute() {
    // A job (saving, loading) may be driving the line from its own thread: the write waits for
    // it, between two of its exchanges, with the window alive (the link's waiter runs the
    // window's loop), and the main window's status line says so meanwhile.
    if (!link.owner.Claim(kClockHolder)) {
        link.journal.SetWaiting(kClockHolder, link.owner.Holder());
        while (!link.owner.Claim(kClockHolder))
            link.waiter->Wait(kLinePoll, {});
        link.journal.SetWaiting({}, {});
    }
    struct Release {
        LineOwner& line;
        ~Release() { line.Release(); }
    } release{link.owner};

    StoreDateTime();
    // The port may have been closed since "Sincronizar" opened it: nothing can go out, which is
    // reported like a reply that never came.
    if (!link.portOpen()) {
        CommunicationFailed(messages, CommunicationErrorText());
        return;
    }
    WriteClock();
}

}  // namespace hb27

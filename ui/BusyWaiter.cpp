#include "ui/BusyWaiter.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimerEvent>
#include <algorithm>
#include <thread>

namespace hb27 {
namespace {

using Clock = std::chrono::steady_clock;

// What the operator does with mouse, keyboard, touch or pen.
bool IsInput(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::NativeGesture:
            return true;
        case QEvent::Close:
            return event.spontaneous();  // the window manager's close box; a close by code goes on
        default:
            return false;
    }
}

bool Contains(const std::vector<QPointer<QTimer>>& timers, const QObject* object) {
    return std::any_of(timers.begin(), timers.end(),
                       [&](const QPointer<QTimer>& t) { return t.data() == object; });
}

}  // namespace

BusyWaiter::BusyWaiter(QObject* parent) : QObject(parent) {}

BusyWaiter::~BusyWaiter() {
    if (depth_ > 0 && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void BusyWaiter::KeepRunningDuringWaits(QTimer* timer) {
    keepRunning_.erase(std::remove(keepRunning_.begin(), keepRunning_.end(), nullptr),
                       keepRunning_.end());
    if (timer && !Contains(keepRunning_, timer)) keepRunning_.emplace_back(timer);
}

void BusyWaiter::Enter() {
    if (depth_++ > 0) return;
    QCoreApplication::instance()->installEventFilter(this);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

void BusyWaiter::Leave() {
    if (--depth_ > 0) return;
    QCoreApplication::instance()->removeEventFilter(this);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::restoreOverrideCursor();
    }
    // The held ticks come after everything that is already queued; a timer stopped or restarted
    // since ignores a tick with its old id, as a watchdog stopped at the end of its wait should.
    for (const auto& [timer, id] : std::exchange(held_, {})) {
        if (timer) QCoreApplication::postEvent(timer, new QTimerEvent(id));
    }
}

void BusyWaiter::Wait(std::chrono::milliseconds duration, const std::function<bool()>&) {
    const auto end = Clock::now() + duration;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        std::this_thread::sleep_for(duration);  // no event loop of ours to run here
        return;
    }

    Enter();
    struct Leaving {
        BusyWaiter* waiter;
        ~Leaving() { waiter->Leave(); }
    } leaving{this};

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    keepRunning_.emplace_back(&deadline);
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        deadline.start(std::chrono::ceil<std::chrono::milliseconds>(end - now));
        loop.exec();
        if (deadline.isActive()) {
            // The loop was told to end (the program is closing): the rest of the wait is slept,
            // as nothing more may run in it.
            std::this_thread::sleep_until(end);
            break;
        }
    }
    keepRunning_.erase(std::remove(keepRunning_.begin(), keepRunning_.end(), &deadline),
                       keepRunning_.end());
    // Input that reached the program before the wait ended, but is still queued, is part of it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool BusyWaiter::WaitUntil(std::chrono::milliseconds timeout,
                           const std::function<bool(std::chrono::milliseconds)>& ready) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return ready(timeout);
    constexpr std::chrono::milliseconds kSlice{10};
    const auto end = Clock::now() + timeout;
    Enter();
    struct Leaving {
        BusyWaiter* waiter;
        ~Leaving() { waiter->Leave(); }
    } leaving{this};
    for (;;) {
        if (ready(std::chrono::milliseconds::zero())) return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        if (left <= std::chrono::milliseconds::zero()) return false;
        // A short look that blocks, then the window's turn.
        if (ready(std::min(left, std::chrono::milliseconds(2)))) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents,
                                        static_cast<int>(std::min(left, kSlice).count()));
    }
}

bool BusyWaiter::eventFilter(QObject* watched, QEvent* event) {
    if (depth_ == 0) return false;
    if (IsInput(*event)) return true;
    if (event->type() == QEvent::Timer) {
        auto* timer = qobject_cast<QTimer*>(watched);
        if (!timer || Contains(keepRunning_, timer)) return false;
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        const bool already = std::any_of(held_.begin(), held_.end(),
                                         [&](const auto& h) { return h.first == timer; });
        if (!already) held_.emplace_back(timer, id);
        return true;
    }
    return false;
}

}  // namespace hb27

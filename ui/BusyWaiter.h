#pragma once
// The fixed waits of the program's transactions with the windows alive: the event loop runs for
// exactly the wait, so windows repaint and the desktop sees the program answer, while a busy
// cursor shows and the operator's input is dropped.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

#include "link/exchange/Transaction.h"

namespace hb27 {

// What a wait lets through and what it holds back:
// - painting, window-system and posted events run as usual;
// - mouse, keyboard, touch and wheel input, and the window manager's close, are dropped, not
//   deferred: a click made during a wait starts nothing, then or afterwards;
// - a tick of a QTimer is held and handed over once the wait is over, so a timer that starts a
//   transaction (the clock's synchronisation) never runs inside another one, and a watchdog
//   stopped by the end of the wait never ticks; timers that only show something
//   (KeepRunningDuringWaits) tick on.
// Set as the link's waiter by the program at start-up.
class BusyWaiter final : public QObject, public Waiter {
    Q_OBJECT
public:
    explicit BusyWaiter(QObject* parent = nullptr);
    ~BusyWaiter() override;

    void Wait(std::chrono::milliseconds duration,
              const std::function<bool()>& replyComplete) override;
    // Looks every few milliseconds, running the event loop between looks as Wait does (off the
    // window's thread it hands `ready` the whole time).
    bool WaitUntil(std::chrono::milliseconds timeout,
                   const std::function<bool(std::chrono::milliseconds)>& ready) override;

    // A timer whose ticks only change what a window shows (the about screen's colours): it goes
    // on ticking during waits.
    void KeepRunningDuringWaits(QTimer* timer);

    // True inside a wait.
    bool Busy() const { return depth_ > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Enter();
    void Leave();

    int depth_ = 0;
    std::vector<QPointer<QTimer>> keepRunning_;
    std::vector<std::pair<QPointer<QTimer>, int>> held_;  // timer and the id of its tick
};

}  // namespace hb27

#pragma once
// One thread drives the line at a time. Whoever exchanges frames (a screen's transaction, the
// engine, a job on a worker thread, the clock's full-minute write) holds the line for the
// exchange; whoever comes second waits until the first lets go. The same thread may take it
// again while it holds it (a job's exchanges inside the job), so holds nest.
//
//   LineHold hold(link.owner, "Guardar configuración");   // waits while another thread holds it
//   ... exchanges ...                                      // let go at the end of the scope
//
// Nothing here knows of windows: a window that must not block asks TryAcquire() first, or
// Holder() to say who has the line.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "link/words/FrameWords.h"

namespace hb27 {

// The names the program's own holders give, written once and marked for the translations (the
// context below): whoever shows a holder's name puts it into the run's language at that moment
// (lang/Language.h, HolderText). A job holds the line under its window's title, hb27ctl under
// its own name.
inline constexpr char kHolderContext[] = "hb27::LineHolders";
inline constexpr const char* kProgramHolder = "HB-27";  // the screens' own exchanges
inline constexpr const char* kMonitorHolder = QT_TRANSLATE_NOOP("hb27::LineHolders", "Monitor");
inline constexpr const char* kFindPanelHolder =
    QT_TRANSLATE_NOOP("hb27::LineHolders", "Buscar panel");
inline constexpr const char* kClockHolder = QT_TRANSLATE_NOOP("hb27::LineHolders", "Reloj");
inline constexpr const char* kLiveValuesHolder =
    QT_TRANSLATE_NOOP("hb27::LineHolders", "Valores en vivo");

class LineOwner {
public:
    // Takes the line for `who`, waiting while another thread holds it. Waiting threads take it in
    // the order they came: one that lets go and asks again queues behind them. `waiting`, when
    // given, is told once, on this thread, before the wait, with the holder's name.
    void Acquire(std::string_view who,
                 const std::function<void(const std::string& holder)>& waiting = {});
    // Takes the line when no other thread holds it; false (and nothing taken) otherwise.
    bool TryAcquire(std::string_view who);
    // As TryAcquire, but a caller that cannot have the line now is next in line: another thread
    // that lets go does not take it again before this caller has had it (a window that polls
    // instead of blocking would otherwise never find the gap between a job's exchanges).
    bool Claim(std::string_view who);
    // Lets go of one hold; the line is free when the last hold of its thread is let go.
    void Release();

    // The name the holder gave; empty when the line is free.
    std::string Holder() const;
    // True when the calling thread holds the line.
    bool HeldHere() const;

    // Told (on the releasing thread) each time the line becomes free.
    void SetReleased(std::function<void()> released);

private:
    mutable std::mutex mutex_;
    std::condition_variable free_;
    std::thread::id owner_{};
    int depth_ = 0;
    std::string holder_;
    // Threads waiting (or, through Claim, polling) for the line, in the order they came.
    struct Waiter {
        std::thread::id thread;
        std::string name;
    };
    std::deque<Waiter> queue_;

    bool MayTakeLocked(std::thread::id self) const;
    void EnqueueLocked(std::thread::id self, std::string_view who);
    void TakeLocked(std::thread::id self, std::string_view who);
    std::function<void()> released_;
};

// Holds the line for a scope.
class LineHold {
public:
    LineHold(LineOwner& line, std::string_view who,
             const std::function<void(const std::string& holder)>& waiting = {})
        : line_(line) {
        line_.Acquire(who, waiting);
    }
    ~LineHold() { line_.Release(); }
    LineHold(const LineHold&) = delete;
    LineHold& operator=(const LineHold&) = delete;

private:
    LineOwner& line_;
};

}  // namespace hb27

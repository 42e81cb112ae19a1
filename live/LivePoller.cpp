/*
 * Polls registers on a thread of its own, taking the shared line for one round at a time and
 * handing each outcome to the window's thread as a queued call. Each round of Run waits for the
 * due time, tries for the line, holds off if it was busy lately, opens the port, reads the setup
 * if wanted and then polls. The two threads share only the link, the atomics and extra_, which
 * mutex_ guards. History, setup, counters and state have no lock because only the window's thread
 * writes them, so Start and Stop, which call SetState, belong on that thread too.
 */
#include "live/LivePoller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>

#include "jobs/Polling.h"
#include "lang/Language.h"
#include "link/exchange/Link.h"
#include "ui/PortTexts.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct LivePollerWords {
    Q_DECLARE_TR_FUNCTIONS(LivePollerWords)
};
}  // namespace
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kLook{50};  // how often a paused poller looks at the line

// Holds the line taken by TryAcquire for the rest of the scope.
struct Taken {
    LineOwner& line;
    ~Taken() { line.Release(); }
};

QString Words(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

LivePoller::LivePoller(Link& link, QObject* parent) : QObject(parent), link_(link) {}

LivePoller::~LivePoller() {
    Stop();
}

void LivePoller::Start() {
    // A joinable thread means polling is already on. Past this line the old thread has been
    // joined, so clearing stop_ cannot revive it.
    if (thread_.joinable()) return;
    stop_ = false;
    SetState(State::Polling, {});
    thread_ = std::thread([this] { Run(); });
}

void LivePoller::Stop() {
    if (!thread_.joinable()) return;
    {
        // Taken although stop_ is atomic: otherwise the flag could change between the thread's
        // test of it and its going to sleep, and the notify would be lost until the next due time.
        // It is let go before join(), because the thread needs the mutex to leave its wait.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    SetState(State::Stopped, {});
}

void LivePoller::SetInterval(std::chrono::milliseconds interval) {
    // A wait already under way keeps its due time, since Run reads the interval only after a poll.
    // A request for 100 ms becomes 200 ms.
    interval_ = std::clamp(interval, kShortest, kLongest);
    wake_.notify_all();
}

void LivePoller::SetExtraRegisters(const std::set<int>& registers) {
    {
        std::lock_guard lock(mutex_);
        extra_ = registers;
    }
    wake_.notify_all();
}

std::set<int> LivePoller::ExtraRegisters() const {
    std::lock_guard lock(mutex_);
    return extra_;
}

void LivePoller::ReadSetupAgain() {
    setupWanted_ = true;
    wake_.notify_all();
}

void LivePoller::ClearHistory() {
    history_.Clear();
}

void LivePoller::SetState(State state, const QString& reason) {
    // Every sample sets the state again, so without this test steady polling would emit
    // stateChanged at each one.
    if (state == state_ && reason == reason_) return;
    state_ = state;
    reason_ = reason;
    emit stateChanged();
}

void LivePoller::ReadSetup(Engine& engine, const RegisterImage& polled) {
    const EngineResult r = jobs::ReadLineSetup(engine);
    // A failed read asks for itself again, so the next round that gets the line tries once more;
    // setup_ keeps what it had.
    if (!r.Ok()) setupWanted_ = true;
    // A copy, because the thread goes on using the polled image while the call waits in the
    // window's queue.
    const RegisterImage setup = polled;
    QMetaObject::invokeMethod(
        this,
        [this, setup, ok = r.Ok()] {
            if (ok) {
                setup_ = setup;
                setupRead_ = true;
            }
            emit setupChanged(ok);
        },
        Qt::QueuedConnection);
}

bool LivePoller::Poll(Engine& engine, const RegisterImage& polled) {
    const std::vector<int> registers = jobs::PolledRegisters(polled, ExtraRegisters());
    jobs::PollResult result;
    if (!registers.empty()) result = jobs::PollOnce(engine, jobs::PollRanges(registers), registers);
    // A poll cut short by Stop is dropped: it leaves no false gaps in the history and does not
    // count as a lost port.
    if (stop_) return true;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const bool lost = result.notOpen || !link_.portOpen();
    QString why;
    if (lost) {
        const PortDiagnosis d = DiagnosePort(link_.port.lastOpenPath, link_.port.lostError);
        why = Words(PortDiagnosisText(d));
        if (why.isEmpty()) why = LivePollerWords::tr("el puerto se ha cerrado");
    }
    QMetaObject::invokeMethod(
        this,
        [this, ms, registers, result, lost, why] { TakeSample(ms, registers, result, lost, why); },
        Qt::QueuedConnection);
    return !lost;
}

void LivePoller::TakeSample(qint64 ms, const std::vector<int>& registers,
                            const jobs::PollResult& result, bool lost, const QString& why) {
    registers_ = registers;
    std::map<int, float> latest;
    for (int reg : registers) {
        const auto it = result.values.find(reg);
        // Each register polled gets exactly one sample per poll, all with the same time, so a
        // register without a value still marks its gap.
        const float v = it == result.values.end() ? History::kGap : it->second;
        history_.Add(reg, ms, v);
        latest[reg] = v;
    }
    latest_ = std::move(latest);
    unanswered_.clear();
    const QString what = result.failed ? ResultText(*result.failed) : QString();
    for (int reg : result.missing)
        unanswered_[reg] = what;
    ++polls_;
    if (!result.Ok()) {
        ++failedPolls_;
        missing_ += static_cast<int>(result.missing.size());
    }
    // This is also what ends Paused or NoPort: the state goes back to Polling with the first
    // sample, not when the line is taken.
    SetState(lost ? State::NoPort : State::Polling, why);
    emit sampled(ms);
}

void LivePoller::Run() {
    // Lives as long as the thread, so a setup read once goes on telling later polls which
    // registers to read.
    RegisterImage polled;
    Engine engine(link_);
    engine.options.owner = kOwner;
    engine.options.retries = 0;  // a missing sample is a gap; the next poll comes soon enough
    engine.options.cancel = &stop_;
    engine.options.store = &polled;

    Clock::time_point next = Clock::now();
    Clock::time_point busySeen{};  // when another holder or waiter was last seen
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, next, [&] { return stop_.load(); });
            if (stop_) return;
        }
        if (Clock::now() < next) continue;  // woken early: the interval changed
        const auto now = Clock::now();
        // Somebody else has the line or waits for it: stay away until they have let it be.
        if (!link_.owner.TryAcquire(kOwner)) {
            busySeen = now;
            const QString holder = HolderText(link_.owner.Holder());
            QMetaObject::invokeMethod(
                this,
                [this, holder] {
                    SetState(State::Paused,
                             holder.isEmpty()
                                 ? LivePollerWords::tr("en pausa: la línea está pedida")
                                 : LivePollerWords::tr("en pausa: «%1» usa la línea").arg(holder));
                },
                Qt::QueuedConnection);
            next = now + kLook;
            continue;
        }
        // From here each continue or return, and the end of the round, gives the line back before
        // the next wait.
        Taken taken{link_.owner};
        // With the line last seen busy at 0 ms, the looks before 300 ms give it straight back and
        // the first one after that polls.
        if (now - busySeen < kCalm) {
            next = now + kLook;
            continue;
        }
        if (!link_.portOpen() && !EnsurePortOpen(link_)) {
            const QString why = Words(PortFailureReason(link_.port));
            QMetaObject::invokeMethod(
                this, [this, why] { SetState(State::NoPort, why); }, Qt::QueuedConnection);
            next = now + kPortRetry;
            continue;
        }
        // exchange clears the request before the read starts, so one made during the read is kept
        // for the next round. The read comes before Poll, which picks its registers from the same
        // image.
        if (setupWanted_.exchange(false)) ReadSetup(engine, polled);
        const bool lost = !Poll(engine, polled);
        if (stop_) return;
        // Polls keep their rhythm; one that overran starts the next at once.
        next += interval_.load();
        if (next < Clock::now()) next = Clock::now();
        if (lost) next = Clock::now() + kPortRetry;
    }
}

}  // namespace hb27

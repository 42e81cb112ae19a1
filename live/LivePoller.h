#pragma once
// Polls the registers the panel's display lines show, on a thread of its own, sharing the line
// with the screens, the jobs and the clock's write: a poll takes the line only when nobody holds
// it or waits for it, and stays away while anybody else keeps using it; each poll is the
// engine's (the monitor and the status line see it like any exchange). A missing or refused
// reply leaves a gap in the history and polling goes on; a port that is gone stops polling with
// the reason until it opens again.
//
//   LivePoller poller(link);
//   poller.SetInterval(1000ms);  poller.SetExtraRegisters({7520});
//   connect(&poller, &LivePoller::sampled, ...);  poller.Start();
//   poller.history().Of(7500) ...   poller.Setup() (the lines' setup as last read)

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "jobs/Polling.h"
#include "link/exchange/LineOwner.h"
#include "link/panel/RegisterImage.h"
#include "live/History.h"

namespace hb27 {

struct Link;

class LivePoller final : public QObject {
    Q_OBJECT
public:
    // The name the polls hold the line under; others see it as the line's holder.
    static constexpr const char* kOwner = kLiveValuesHolder;
    static constexpr std::chrono::milliseconds kShortest{200}, kLongest{60000};
    // The line must have been left alone this long before polls come back after a pause, so
    // that a job's run of exchanges is not cut into.
    static constexpr std::chrono::milliseconds kCalm{300};
    // A port that is gone is tried again this often.
    static constexpr std::chrono::milliseconds kPortRetry{2000};

    enum class State {
        Stopped,
        Polling,
        Paused,  // somebody else has the line or waits for it: reason names them
        NoPort,  // the port is not open and will not open: reason says why
    };

    explicit LivePoller(Link& link, QObject* parent = nullptr);
    ~LivePoller() override;  // stops the thread

    void Start();
    void Stop();
    bool Running() const { return thread_.joinable(); }

    // Clamped to kShortest..kLongest; takes effect from the next poll.
    void SetInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds Interval() const { return interval_.load(); }
    void SetExtraRegisters(const std::set<int>& registers);
    std::set<int> ExtraRegisters() const;
    // The lines' setup is read again before the next poll.
    void ReadSetupAgain();

    // On the window's thread.
    const History& history() const { return history_; }
    void ClearHistory();
    const RegisterImage& Setup() const { return setup_; }
    bool SetupRead() const { return setupRead_; }
    std::vector<int> Registers() const { return registers_; }
    State state() const { return state_; }
    QString Reason() const { return reason_; }
    int Polls() const { return polls_; }
    int FailedPolls() const { return failedPolls_; }
    int MissingSamples() const { return missing_; }
    // The values of the last poll (NaN where missing); empty before the first.
    const std::map<int, float>& Latest() const { return latest_; }
    // The registers of the last poll that no good reply brought, with what came instead ("sin
    // respuesta", "rechazado por el panel (...)"): a missed reply, not a register never read.
    const std::map<int, QString>& Unanswered() const { return unanswered_; }

signals:
    void setupChanged(bool read);
    void sampled(qint64 ms);
    void stateChanged();

private:
    void Run();
    // On the poller's thread, holding the line: the line setup when it is wanted (told to the
    // window), then one poll of the registers shown, whose sample goes to the window. False when
    // the port was lost.
    void ReadSetup(Engine& engine, const RegisterImage& polled);
    bool Poll(Engine& engine, const RegisterImage& polled);
    // On the window's thread.
    void SetState(State state, const QString& reason);
    void TakeSample(qint64 ms, const std::vector<int>& registers, const jobs::PollResult& result,
                    bool lost, const QString& why);

    Link& link_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> setupWanted_{true};
    std::atomic<std::chrono::milliseconds> interval_{std::chrono::milliseconds(1000)};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::set<int> extra_;  // under mutex_

    History history_;
    RegisterImage setup_;
    bool setupRead_ = false;
    std::vector<int> registers_;
    std::map<int, float> latest_;
    std::map<int, QString> unanswered_;
    State state_ = State::Stopped;
    QString reason_;
    int polls_ = 0, failedPolls_ = 0, missing_ = 0;
};

}  // namespace hb27

#pragma once
// The monitor's "Escuchar la línea": the line held and listened to on a thread of its own, with
// nothing sent, each frame heard handed to the monitor as a row and the summary per slave record
// and per address kept up to date; stopping gives the line back.

#include <QObject>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

#include "link/exchange/FrameObserver.h"
#include "link/exchange/ListenRecords.h"

namespace hb27 {

struct Link;

class LineListening final : public QObject {
    Q_OBJECT
public:
    // Rows go to `rows` (on the listening thread: it must take them as FrameSeen does).
    LineListening(Link& link, FrameObserver& rows, QObject* parent = nullptr);
    ~LineListening() override;

    // Starts listening at the link's settings; false when another holds the line (who: Holder()).
    bool Start();
    // Stops, gives the line back and waits for the thread.
    void Stop();
    bool Running() const { return thread_.joinable(); }

    // The summary so far, a line each, in the run's language.
    QStringList Summary() const;

signals:
    void SummaryChanged();
    // Listening ended on its own: the port did not open, or the line was lost (its words).
    void Ended(const QString& why);

private:
    void Run(const ListenNames& names);
    void Deliver();

    Link& link_;
    FrameObserver& rows_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QStringList summary_;
    QString endedWhy_;
    bool ended_ = false;
};

}  // namespace hb27

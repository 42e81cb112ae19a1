#pragma once
// A job on a thread of its own, so the window keeps answering while the panel is read or
// written. The job talks to the window only through Post(); while it runs the window leaves the
// link alone (the dialogs that use this are modal and touch the link only between jobs).

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <functional>
#include <thread>

namespace hb27 {

class Worker {
public:
    explicit Worker(QObject* context) : context_(context) {}
    ~Worker() { Stop(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Runs job on its thread; done runs afterwards on the window's thread.
    void Start(std::function<void()> job, std::function<void()> done) {
        if (thread_.joinable()) thread_.join();
        cancel = false;
        running_ = true;
        thread_ = std::thread([this, job = std::move(job), done = std::move(done)] {
            job();
            QMetaObject::invokeMethod(
                context_,
                [this, done] {
                    if (thread_.joinable()) thread_.join();
                    running_ = false;
                    done();
                },
                Qt::QueuedConnection);
        });
    }

    // Runs f on the window's thread, soon.
    void Post(std::function<void()> f) {
        QMetaObject::invokeMethod(context_, std::move(f), Qt::QueuedConnection);
    }

    bool Running() const { return running_; }

    // Asks a running job to stop and waits until it has.
    void Stop() {
        cancel = true;
        if (thread_.joinable()) thread_.join();
    }

    std::atomic<bool> cancel{false};

private:
    QObject* context_;
    std::thread thread_;
    bool running_ = false;
};

}  // namespace hb27

// The monitor's listening to the line, on a thread of its own (LineListening.h).

#include "monitor/LineListening.h"

#include <QCoreApplication>

#include "jobs/Listen.h"
#include "lang/Language.h"
#include "link/exchange/Link.h"
#include "link/exchange/ListenText.h"
#include "ui/PortTexts.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct ListeningWords {
    Q_DECLARE_TR_FUNCTIONS(ListeningWords)
};
}  // namespace

LineListening::LineListening(Link& link, FrameObserver& rows, QObject* parent)
    : QObject(parent), link_(link), rows_(rows) {}

LineListening::~LineListening() {
    // A std::thread destroyed while still joinable ends the program, so the thread is joined
    // before the members go.
    Stop();
}

bool LineListening::Start() {
    // thread_ stays joinable after Run has returned, so a run that ended by itself counts as
    // running until Deliver or Stop joins it.
    if (Running()) return true;
    if (!link_.owner.Holder().empty() && !link_.owner.HeldHere()) return false;
    stop_ = false;
    // No lock is needed for ended_ here: no listening thread exists before thread_ is assigned
    // below.
    ended_ = false;
    {
        std::lock_guard lock(mutex_);
        summary_.clear();
    }
    // What the panel's records say, as they stand when listening begins (the window's thread
    // is the one that edits them).
    ListenNames names =
        ListenNames::Of(link_.image, link_.journal.Known(4300, 50), link_.journal.Known(4030, 1));
    thread_ = std::thread([this, names = std::move(names)] { Run(names); });
    return true;
}

void LineListening::Stop() {
    if (!Running()) return;
    stop_ = true;
    // stop_ is set first, as the join waits for Run to return. Run posts its deliveries queued, so
    // it does not wait for this thread in turn; mutex_ must not be held here, as Run takes it.
    thread_.join();
}

QStringList LineListening::Summary() const {
    std::lock_guard lock(mutex_);
    return summary_;
}

void LineListening::Run(const ListenNames& names) {
    RecordTally tally(names);
    ListenerOptions options{.timing = LineTiming::Of(link_.settings)};
    // The timeout in the panel's records goes first; the link's own budget serves when they give
    // none.
    options.answerTimeout = names.BusTimeout().value_or(link_.answerBudget);
    options.answerTimeout += options.timing.BytesMs(260);  // the longest reply's wire time
    Listener listener(options);
    const FrameWords words = InstalledFrameWords();
    const std::uint32_t baud = BaudOfIndex(link_.settings.baudIndex);
    const std::uint8_t format = link_.settings.frameFormatIndex;
    std::chrono::system_clock::time_point began{};
    int frames = 0;
    ListenTime last{0};
    const auto summarise = [&](ListenTime listened) {
        QStringList lines;
        for (const std::string& line : ListenSummary(tally, listened, frames, baud, format, words))
            lines << QString::fromStdString(line);
        {
            std::lock_guard lock(mutex_);
            summary_ = lines;
        }
        QMetaObject::invokeMethod(this, &LineListening::Deliver, Qt::QueuedConnection);
    };
    jobs::ListenPlan plan;
    plan.cancel = &stop_;
    plan.started = [&](std::chrono::system_clock::time_point t) { began = t; };
    plan.heard = [&](std::vector<HeardFrame> heard) {
        for (const HeardFrame& f : heard) {
            ++frames;
            // Counted first, as HeardRecord is given the tally and so finds this frame already in
            // it.
            tally.Count(f);
            last = std::max(last, f.end);
            rows_.FrameSeen(HeardRecord(f, began, baud, format, tally, words));
        }
        summarise(last);
    };
    const jobs::ListenOutcome outcome = jobs::Listen(link_, listener, plan);
    summarise(outcome.listened);
    QString why;
    if (outcome.status == jobs::ListenStatus::PortFailed)
        why = QString::fromStdString(PortFailureReason(link_.port));
    if (outcome.status == jobs::ListenStatus::LineLost)
        why = ListeningWords::tr("Se perdió la línea mientras se escuchaba.");
    if (!outcome.Ok()) {
        std::lock_guard lock(mutex_);
        ended_ = true;
        endedWhy_ = why.isEmpty() ? ListeningWords::tr("No se pudo abrir el puerto.") : why;
    }
    QMetaObject::invokeMethod(this, &LineListening::Deliver, Qt::QueuedConnection);
}

void LineListening::Deliver() {
    QString why;
    bool ended;
    {
        std::lock_guard lock(mutex_);
        ended = ended_;
        why = endedWhy_;
        // Cleared under the same lock that read it, so that of several queued deliveries just one
        // reports the end.
        ended_ = false;
    }
    // The lock is released by now: a slot that calls Summary() would otherwise block on the same
    // mutex.
    emit SummaryChanged();
    if (!ended) return;
    // Joining before Ended is emitted makes Running() false, so a slot may call Start again.
    if (thread_.joinable()) thread_.join();
    emit Ended(why);
}

}  // namespace hb27

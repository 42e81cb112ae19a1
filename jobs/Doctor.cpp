// The line doctor's run: the port, listening, asking, the search, and the conclusion, each step
// with its progress; every byte sent and heard goes to the link's observer on its way.

#include "jobs/Doctor.h"

#include <algorithm>
#include <map>

#include "jobs/DoctorFindings.h"
#include "jobs/PanelJobs.h"
#include "link/exchange/FrameTrace.h"
#include "link/exchange/Link.h"
#include "link/exchange/Scan.h"
#include "link/words/DoctorWords.h"

namespace hb27::jobs {
namespace {

namespace w = doctor_words;
using namespace doctor;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The block every ask reads: the panel's own address, format and speed, as the search probes.
constexpr RegisterRange kAskRange{4000, 3};

// Sees every frame of the doctor's (and passes it on to whoever watched before): what came back
// for each request, and how many bytes came at each line setting. An echo the line dropped (told
// as stray bytes, the request itself) is counted apart: it is no byte of the panel's.
class Watch final : public FrameObserver {
public:
    Watch(const Link& link, FrameObserver* next) : link_(link), next_(next) {}

    struct Exchange {
        std::vector<std::uint8_t> request;                 // empty: bytes heard before any request
        std::vector<std::uint8_t> heard;                   // the reply and whatever came after it
        std::chrono::system_clock::time_point sent, last;  // the request left; the last byte
    };
    std::vector<Exchange> exchanges;
    int bytes = 0;
    std::map<std::pair<std::uint32_t, std::uint8_t>, int> bytesAt;  // by speed and format
    std::vector<std::uint8_t> sample;
    int echoBytes = 0;

    void FrameSeen(const FrameRecord& r) override {
        if (r.direction == FrameDirection::Stray && link_.settings.dropEcho &&
            r.bytes == RequestRecord(link_).bytes) {
            echoBytes += static_cast<int>(r.bytes.size());
        } else if (r.direction == FrameDirection::Request) {
            exchanges.push_back({r.bytes, {}, r.time, r.time});
        } else if (!r.bytes.empty() && (r.direction == FrameDirection::Reply ||
                                        r.direction == FrameDirection::Missing ||
                                        r.direction == FrameDirection::Stray)) {
            if (exchanges.empty()) exchanges.push_back({});
            auto& heard = exchanges.back().heard;
            heard.insert(heard.end(), r.bytes.begin(), r.bytes.end());
            exchanges.back().last = r.time;
            bytes += static_cast<int>(r.bytes.size());
            bytesAt[{r.baud, r.frameFormatIndex}] += static_cast<int>(r.bytes.size());
            for (std::size_t i = 0; i < r.bytes.size() && sample.size() < 16; ++i)
                sample.push_back(r.bytes[i]);
        }
        if (next_) next_->FrameSeen(r);
    }

private:
    const Link& link_;
    FrameObserver* next_;
};

bool StartsWith(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& head) {
    return !head.empty() && bytes.size() >= head.size() &&
           std::equal(head.begin(), head.end(), bytes.begin());
}

class Run {
public:
    Run(Link& link, const DoctorOptions& o, const DoctorControl& control, DoctorReport& report)
        : link_(link), o_(o), control_(control), report_(report), start_(link.settings) {}

    void Go() {
        {
            // The watcher goes in and out while the line is held, so whoever changes the
            // observer meanwhile (the monitor closing) waits and has the last word.
            LineHold hold(link_.owner, o_.owner);
            FrameObserver* before = link_.observer;
            Watch watch(link_, before);
            watch_ = &watch;
            SetObserver(link_, &watch);
            Steps();
            link_.settings.dropEcho = start_.dropEcho;
            SetObserver(link_, before);
            watch_ = nullptr;
        }
        Tell(DoctorStep::Done, kDoctorSteps, 1.0, {w::kStepDone, {}});
        report_.verdict = Verdict();
    }

private:
    void Steps() {
        if (!PortStep() || Cancelled()) return;
        if (!ListenStep() || Cancelled()) return;
        if (AskStep() || Cancelled()) return;
        SearchStep();
        if (!Cancelled()) Conclude();
    }

    bool Cancelled() const { return control_.Cancelled(); }

    void Tell(DoctorStep step, int index, double fraction, DoctorText words) {
        if (control_.progress)
            control_.progress({step, index, std::clamp(fraction, 0.0, 1.0), std::move(words)});
    }

    void Add(DoctorFinding finding) {
        report_.findings.push_back(std::move(finding));
        if (control_.found) control_.found(report_.findings.back());
    }

    // A reply of the panel (a good frame from its address) among heard bytes.
    bool AReplyIn(const std::vector<std::uint8_t>& heard) const {
        for (const FoundFrame& f : FindFrames(heard))
            if (!f.request && f.address() == start_.slaveAddress) return true;
        return false;
    }

    // What came after the requests from `first` on, but for their echoes.
    std::size_t BytesBeyondEchoes(std::size_t first) const {
        std::size_t n = 0;
        for (std::size_t i = first; i < watch_->exchanges.size(); ++i) {
            const Watch::Exchange& e = watch_->exchanges[i];
            n += e.heard.size() - (StartsWith(e.heard, e.request) ? e.request.size() : 0);
        }
        return n;
    }

    bool PortStep();
    bool ListenStep();
    bool AskStep();
    AskStats Ask(int asks, double from, double to);
    void Sort(AskStats& stats, std::size_t firstExchange,
              const std::vector<EngineStatus>& statuses) const;
    void SearchStep();
    void Conclude();
    DoctorVerdict Verdict() const;

    Link& link_;
    const DoctorOptions& o_;
    const DoctorControl& control_;
    DoctorReport& report_;
    const LinkSettings start_;
    const Clock::time_point began_ = Clock::now();
    Watch* watch_ = nullptr;
    AskStats asked_;
    SearchDone search_;
    int inverted_ = 0;
    int echoBytes_ = 0;  // of the requests' echoes the line did not drop
    bool found_ = false;
};

bool Run::PortStep() {
    Tell(DoctorStep::Port, 0, 0.0,
         {w::kStepPort, {{ResolvePortPath(link_, start_.portIndex), std::nullopt}}});
    if (!link_.portOpen())
        OpenPort(link_, start_.portIndex, start_.frameFormatIndex, start_.baudIndex);
    if (!link_.portOpen()) {
        Add(PortFinding(DiagnosePort(link_.port.lastOpenPath, link_.port.lastOpenError)));
        return false;
    }
    if (auto latency = LatencyFinding(link_.port.lastOpenPath, o_.sysfsRoot)) Add(*latency);
    return true;
}

bool Run::ListenStep() {
    Tell(DoctorStep::Listen, 1, 0.05, {w::kStepListen, {{SecondsText(o_.listen), std::nullopt}}});
    const std::vector<HeardBurst> bursts = ListenToBus(link_, o_.listen, control_.cancel);
    const BusTraffic traffic = JudgeTraffic(bursts);
    inverted_ += traffic.invertedFrames;
    if (traffic.requests == 0) return true;
    Add(MasterFinding(traffic, o_.listen));
    return o_.askDespiteMaster;  // asked to, it asks the panel all the same
}

void Run::Sort(AskStats& s, std::size_t first, const std::vector<EngineStatus>& statuses) const {
    const auto& exchanges = watch_->exchanges;
    for (std::size_t i = 0; i < statuses.size() && first + i < exchanges.size(); ++i) {
        const Watch::Exchange& e = exchanges[first + i];
        s.bytes += static_cast<int>(e.heard.size());
        if (s.sample.empty())
            s.sample.assign(e.heard.begin(),
                            e.heard.begin() + std::min<std::ptrdiff_t>(16, e.heard.size()));
        const bool good =
            statuses[i] == EngineStatus::Stored || statuses[i] == EngineStatus::Exception;
        if (statuses[i] == EngineStatus::NoAnswer && AReplyIn(e.heard)) {
            // Its reply came after the engine had given up, while the doctor listened on.
            --s.silent;
            ++s.good;
            ++s.late;
            s.times.push_back(static_cast<int>(
                std::chrono::duration_cast<milliseconds>(e.last - e.sent).count()));
            continue;
        }
        const bool bad = !good && statuses[i] != EngineStatus::NoAnswer && !e.heard.empty();
        if (StartsWith(e.heard, e.request)) {
            ++s.echoes;
            s.echoBytes += static_cast<int>(e.request.size());
            if (s.echoSample.empty()) s.echoSample = e.request;
            if (bad) --s.damaged;
        } else if (bad && FindFrames(e.heard).empty() && !FindFrames(Inverted(e.heard)).empty()) {
            ++s.inverted;
            --s.damaged;
        }
    }
}

AskStats Run::Ask(int asks, double from, double to) {
    Engine engine(link_);
    engine.options.answerBudget = link_.answerBudget;
    engine.options.retries = 0;
    engine.options.lateGrace = o_.lateListen;
    engine.options.cancel = control_.cancel;
    engine.options.owner = o_.owner;
    AskStats s;
    const std::size_t first = watch_->exchanges.size();
    std::vector<EngineStatus> statuses;
    const auto until = Clock::now() + o_.askTime;
    const std::string line = LineWords(link_.settings.frameFormatIndex, link_.settings.baudIndex);
    for (int i = 0; i < asks && !Cancelled(); ++i) {
        if (i > 0 && Clock::now() >= until) break;
        Tell(DoctorStep::Ask, 2, from + (to - from) * i / std::max(1, asks),
             {w::kStepAsk,
              {{std::to_string(link_.settings.slaveAddress), std::nullopt},
               {line, std::nullopt},
               {std::to_string(i + 1), std::nullopt},
               {std::to_string(asks), std::nullopt}}});
        const EngineResult r = engine.Read(kAskRange);
        if (r.status == EngineStatus::NotOpen) break;
        ++s.asked;
        statuses.push_back(r.status);
        if (r.status == EngineStatus::Stored || r.status == EngineStatus::Exception) {
            ++s.good;
            s.times.push_back(static_cast<int>(r.answeredAfter.count()));
            if (r.late) ++s.late;
        } else if (r.status == EngineStatus::NoAnswer) {
            ++s.silent;
            // Listened on before the next request, so a reply later still is heard as this
            // one's, never taken for the next one's.
            ListenToBus(link_, o_.lateListen, control_.cancel);
        } else {
            ++s.damaged;
        }
        // Not a byte after a request and all that listening, but for its echo: asking more
        // tells no more.
        if (s.good == 0 && BytesBeyondEchoes(first) == 0) break;
    }
    // What was still on its way after the last request (the rest of a reply, a late one).
    ListenToBus(link_, std::max<milliseconds>(milliseconds(60), o_.lateListen / 20),
                control_.cancel);
    Sort(s, first, statuses);
    return s;
}

bool Run::AskStep() {
    asked_ = Ask(o_.asks, 0.15, 0.35);
    inverted_ += asked_.inverted;
    echoBytes_ += asked_.echoBytes;
    if (Cancelled()) return true;
    const AskStats* answers = &asked_;
    AskStats dropped;
    if (asked_.echoes > 0 && !link_.settings.dropEcho) {
        // Asked again with the echo dropped, so what the panel answers can be judged too; the
        // search that may follow drops it as well.
        link_.settings.dropEcho = true;
        dropped = Ask(o_.asks, 0.35, 0.45);
        Add(EchoFinding(asked_, dropped));
        answers = &dropped;
    }
    if (answers->good == 0) return false;
    for (DoctorFinding& f : AnswerFindings(*answers, link_.settings, link_.answerBudget)) {
        // With the echo named, a panel that answers well once it is dropped needs no more.
        if (f.cause == DoctorCause::Healthy && answers == &dropped) continue;
        Add(std::move(f));
    }
    return true;
}

void Run::SearchStep() {
    if (!o_.search) return;
    ScanPlan plan;
    plan.portIndex = start_.portIndex;
    std::vector<std::uint8_t> formats, bauds;
    for (std::size_t i = 0; i < FrameFormats.size(); ++i)
        formats.push_back(static_cast<std::uint8_t>(i));
    for (std::size_t i = 0; i < BaudRates.size(); ++i)
        bauds.push_back(static_cast<std::uint8_t>(i));
    plan.settings = ScanOrder(formats, bauds, {start_.frameFormatIndex, start_.baudIndex});
    if (!PortTraits(link_).setsLine()) plan.settings.resize(1);
    plan.addresses = AddressOrder(o_.firstAddress, o_.lastAddress, start_.slaveAddress);
    if (std::find(plan.addresses.begin(), plan.addresses.end(), start_.slaveAddress) ==
        plan.addresses.end())
        plan.addresses.insert(plan.addresses.begin(), start_.slaveAddress);
    plan.budget = o_.probeBudget;
    plan.retries = 0;
    search_.settings = static_cast<int>(plan.settings.size());
    search_.addresses = plan.addresses;

    std::atomic<bool> stop{false};
    const auto until = Clock::now() + o_.searchTime;
    std::optional<ScanFound> found;
    const ScanOutcome out = jobs::Scan(
        link_, plan, &stop,
        [&](const ScanProbe& p) {
            if (Cancelled() || Clock::now() >= until) stop = true;
            Tell(DoctorStep::Search, 3, 0.45 + 0.55 * p.done / std::max(1, p.total),
                 {w::kStepSearch,
                  {{std::to_string(p.address), std::nullopt},
                   {LineWords(p.setting.frameFormatIndex, p.setting.baudIndex), std::nullopt}}});
        },
        [&](const ScanFound& f) { found = f; });
    search_.probes = out.done;
    link_.settings.slaveAddress = start_.slaveAddress;
    OpenPort(link_, start_.portIndex, start_.frameFormatIndex, start_.baudIndex);
    if (!found) return;
    found_ = true;
    Add(ElsewhereFinding(start_, found->address, found->setting.frameFormatIndex,
                         found->setting.baudIndex, out.done));
}

void Run::Conclude() {
    if (found_) return;
    // Good replies of the panel that came only after the doctor stopped listening for them: a
    // panel slower than the answer budget and the time listened on after it.
    int replies = 0;
    for (const Watch::Exchange& e : watch_->exchanges)
        for (const FoundFrame& f : FindFrames(e.heard))
            replies += !f.request && f.address() == start_.slaveAddress;
    if (replies > 0) {
        Add(TooSlowFinding(replies, link_.answerBudget + o_.lateListen, link_.answerBudget));
        return;
    }
    // What came, but for the requests' own echoes.
    const int bytes = watch_->bytes - echoBytes_;
    if (bytes <= 0) {
        Add(NothingFinding(std::chrono::duration_cast<milliseconds>(Clock::now() - began_), asked_,
                           start_, search_));
        return;
    }
    // Where the bytes came, the most first.
    std::vector<std::pair<int, std::string>> where;
    for (const auto& [line, count] : watch_->bytesAt) {
        const auto baud = std::find(BaudRates.begin(), BaudRates.end(), line.first);
        where.push_back(
            {count, LineWords(line.second, static_cast<std::uint8_t>(baud - BaudRates.begin()))});
    }
    std::sort(where.begin(), where.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string at;
    for (std::size_t i = 0; i < where.size() && i < 3; ++i)
        at += (i ? ", " : "") + where[i].second;
    Add(NoFramesFinding(bytes, at, inverted_, watch_->sample));
}

DoctorVerdict Run::Verdict() const {
    if (Cancelled()) return DoctorVerdict::Cancelled;
    DoctorVerdict verdict = DoctorVerdict::Healthy;
    for (const DoctorFinding& f : report_.findings) {
        if (f.cause == DoctorCause::NothingHeard) return DoctorVerdict::NothingHeard;
        if (f.cause != DoctorCause::Healthy && !f.advisory) verdict = DoctorVerdict::FoundCause;
    }
    return verdict;
}

}  // namespace

DoctorReport RunDoctor(Link& link, const DoctorOptions& options, const DoctorControl& control) {
    const auto start = Clock::now();
    DoctorReport report;
    Run(link, options, control, report).Go();
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return report;
}

}  // namespace hb27::jobs

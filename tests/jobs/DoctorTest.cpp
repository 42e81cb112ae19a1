// The line doctor against the simulated panel on a pty: each fault of the panel's line gets the
// one finding that names it and nothing else, with its fix where there is one; every byte the
// doctor sent is shown to whoever watches the line; the latency timer of a USB adapter, read from
// a sysfs of the test's own; progress in step order, and a cancel that stops it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "jobs/Doctor.h"
#include "link/exchange/Link.h"
#include "link/words/DoctorWords.h"
#include "tests/common/FrameRecorder.h"
#include "tests/common/SimulatedPanel.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using K = Fault::Kind;
using jobs::DoctorCause;
using jobs::DoctorVerdict;

using Recorder = test::FrameRecorder;

// The doctor's waits shortened for a test, still generous for a busy machine.
jobs::DoctorOptions Quick() {
    jobs::DoctorOptions o;
    o.listen = 400ms;
    o.asks = 6;
    o.askTime = 8s;
    o.lateListen = 1000ms;
    o.probeBudget = 60ms;
    o.lastAddress = 2;
    o.searchTime = 30s;
    return o;
}

std::vector<DoctorCause> Causes(const jobs::DoctorReport& r) {
    std::vector<DoctorCause> out;
    for (const jobs::DoctorFinding& f : r.findings)
        if (!f.advisory) out.push_back(f.cause);
    return out;
}

class Doctor : public ::testing::Test {
protected:
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
};

// The PC's link on COM1 at 9600 8n2, address 1: the simulated panel's own unless a case moves it.
struct PcLink : Link {
    PcLink() { settings.baudIndex = 2; }
};

struct Case {
    const char* what;
    sim::PanelComm comm;
    std::function<void(test::SimulatedPanel&)> fault;
    std::chrono::milliseconds budget;
    std::vector<DoctorCause> causes;  // in the order found
    DoctorVerdict verdict;
    std::optional<jobs::DoctorFix> fix;
    const char* line;  // the words of the finding's line
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

// The faults, each with the one finding that names it; the panel at the PC's settings unless the
// case moves it.
std::vector<Case> Faults() {
    const sim::PanelComm usual{1, 1, 2};
    const auto none = [](test::SimulatedPanel&) {};
    const auto inject = [](Fault f) {
        return [f](test::SimulatedPanel& s) { s.panel.InjectFault(f); };
    };
    namespace w = doctor_words;
    using Fix = jobs::DoctorFix;
    return {
        {"healthy",
         usual,
         none,
         500ms,
         {DoctorCause::Healthy},
         DoctorVerdict::Healthy,
         {},
         w::kHealthyLine},
        {"echo",
         usual,
         inject({K::Echo, -1}),
         500ms,
         {DoctorCause::Echo},
         DoctorVerdict::FoundCause,
         Fix{.kind = Fix::Kind::DropEcho, .dropEcho = true},
         w::kEchoLine},
        {"A and B swapped",
         usual,
         inject({K::Inverted, -1}),
         500ms,
         {DoctorCause::NoFrames},
         DoctorVerdict::FoundCause,
         {},
         w::kInvertedLine},
        {"wrong format and speed",
         {2, 2, 4},
         none,
         500ms,
         {DoctorCause::PanelElsewhere},
         DoctorVerdict::FoundCause,
         Fix{.kind = Fix::Kind::Settings, .address = 2, .frameFormatIndex = 2, .baudIndex = 4},
         w::kElsewhereLine},
        {"slow",
         usual,
         [](test::SimulatedPanel& s) {
             s.panel.InjectFault({K::Delay, -1, 500});
             s.panel.InjectFault({K::Jitter, -1, 100});
         },
         300ms,
         {DoctorCause::Slow},
         DoctorVerdict::FoundCause,
         Fix{.kind = Fix::Kind::AnswerBudget, .answerBudget = 1000ms},
         w::kSlowLine},
        {"slower than the budget and the grace",
         usual,
         inject({K::Delay, -1, 1500}),
         300ms,
         {DoctorCause::Slow},
         DoctorVerdict::FoundCause,
         Fix{.kind = Fix::Kind::AnswerBudget, .answerBudget = 2000ms},
         w::kSlowLine},
        {"an echo, and no panel behind it",
         usual,
         [](test::SimulatedPanel& s) {
             s.panel.InjectFault({K::Echo, -1});
             s.panel.InjectFault({K::NoReply, -1});
         },
         300ms,
         {DoctorCause::Echo, DoctorCause::NothingHeard},
         DoctorVerdict::NothingHeard,
         {},
         w::kNothingLine},
        {"noisy",
         usual,
         inject({K::Damage, -1, 30}),
         500ms,
         {DoctorCause::Noisy},
         DoctorVerdict::FoundCause,
         {},
         w::kNoisyLine},
        {"another master",
         usual,
         [](test::SimulatedPanel& s) {
             s.line->SetOtherMaster({{5, 6}, 80ms});
         },
         500ms,
         {DoctorCause::OtherMaster},
         DoctorVerdict::FoundCause,
         {},
         w::kMasterLine},
        {"nothing at all",
         usual,
         inject({K::NoReply, -1}),
         300ms,
         {DoctorCause::NothingHeard},
         DoctorVerdict::NothingHeard,
         {},
         w::kNothingLine},
    };
}

class DoctorOnFault : public Doctor, public ::testing::WithParamInterface<Case> {};

TEST_P(DoctorOnFault, NamesItsCauseAndNothingElse) {
    const Case& c = GetParam();
    test::SimulatedPanel sim{1, c.comm};
    c.fault(sim);
    PcLink link;
    Recorder recorder;
    link.observer = &recorder;
    link.answerBudget = c.budget;
    const jobs::DoctorReport r = jobs::RunDoctor(link, Quick(), {});
    EXPECT_EQ(r.verdict, c.verdict);
    ASSERT_EQ(Causes(r), c.causes);
    const jobs::DoctorFinding& f = r.findings.back();
    EXPECT_STREQ(f.line.pattern, c.line);
    EXPECT_FALSE(f.evidence.empty());
    EXPECT_FALSE(f.action.empty());
    if (c.fix && c.fix->kind == jobs::DoctorFix::Kind::AnswerBudget) {
        // A budget that covers the slowest reply heard, however busy the machine was.
        ASSERT_TRUE(f.fix.has_value());
        EXPECT_EQ(f.fix->kind, c.fix->kind);
        EXPECT_GE(f.fix->answerBudget, c.fix->answerBudget) << jobs::DoctorWords(f.evidence);
    } else {
        EXPECT_EQ(f.fix, c.fix) << jobs::DoctorWords(f.evidence);
    }
    // The doctor changes none of the link's settings, and leaves the port open at them.
    EXPECT_EQ(link.settings.slaveAddress, 1);
    EXPECT_EQ(link.settings.baudIndex, 2);
    EXPECT_EQ(link.settings.frameFormatIndex, 1);
    EXPECT_FALSE(link.settings.dropEcho);
    EXPECT_TRUE(link.portOpen());
    // Every request it sent was shown to the observer, and nothing more went out.
    EXPECT_EQ(recorder.Count(FrameDirection::Request), static_cast<int>(sim.line->ExchangeCount()));
    if (c.causes.front() == DoctorCause::OtherMaster) {
        EXPECT_EQ(sim.line->ExchangeCount(), 0u);
        EXPECT_GT(recorder.Count(FrameDirection::Stray), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(LineFaults, DoctorOnFault, ::testing::ValuesIn(Faults()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             std::string name;
                             for (const char ch : std::string(p.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

// The evidence in words, with the settings as hb27ctl names them.
TEST_F(Doctor, SaysTheEvidenceAndWhatToDoInTheFrontEndsOwnNames) {
    test::SimulatedPanel sim;
    sim.panel.InjectFault({K::Delay, -1, 500});
    PcLink link;
    link.answerBudget = 300ms;
    const jobs::DoctorReport r = jobs::RunDoctor(link, Quick(), {});
    ASSERT_EQ(Causes(r), std::vector<DoctorCause>{DoctorCause::Slow});
    const auto cli = [](jobs::DoctorSetting s) {
        return s == jobs::DoctorSetting::AnswerBudget ? std::string("--timeout") : std::string();
    };
    EXPECT_EQ(jobs::DoctorWords(r.findings[0].action, {}, cli), "Suba --timeout a 1.0 s");
    EXPECT_EQ(jobs::DoctorWords(r.findings[0].action), "Suba Espera de respuesta a 1.0 s");
    const std::string evidence = jobs::DoctorWords(r.findings[0].evidence);
    EXPECT_NE(evidence.find("6 de 6 respuestas llegaron después de la espera"), std::string::npos)
        << evidence;
    EXPECT_NE(evidence.find("espera 0.3 s"), std::string::npos) << evidence;
    // Put into another language by whoever shows it.
    const FrameWords upper{[](const char* s) { return std::string("<") + s + ">"; }};
    EXPECT_EQ(jobs::DoctorWords(r.findings[0].action, upper, cli), "<Suba --timeout a 1.0 s>");
    EXPECT_STREQ(jobs::CauseKey(r.findings[0].cause), "slow");
}

// A USB serial adapter's latency timer over 1 ms is a note with its one-line fix, beside a panel
// that answers well; at 1 ms, nothing to say.
TEST_F(Doctor, NamesAUsbAdaptersLatencyTimerFromSysfs) {
    test::SimulatedPanel sim;
    test::TempDir sysfs;
    const std::string tty = std::filesystem::canonical(sim.path()).filename().string();
    const auto folder = std::filesystem::path(sysfs.path()) / "bus/usb-serial/devices" / tty;
    std::filesystem::create_directories(folder);
    jobs::DoctorOptions o = Quick();
    o.sysfsRoot = sysfs.path();
    for (const int ms : {16, 1}) {
        SCOPED_TRACE(ms);
        std::ofstream(folder / "latency_timer") << ms << "\n";
        EXPECT_EQ(jobs::LatencyTimerMs(sim.path(), sysfs.path()), ms);
        PcLink link;
        const jobs::DoctorReport r = jobs::RunDoctor(link, o, {});
        EXPECT_EQ(r.verdict, DoctorVerdict::Healthy);
        ASSERT_EQ(r.findings.size(), ms > 1 ? 2u : 1u);
        EXPECT_EQ(r.findings.back().cause, DoctorCause::Healthy);
        if (ms == 1) continue;
        const jobs::DoctorFinding& note = r.findings.front();
        EXPECT_EQ(note.cause, DoctorCause::LatencyTimer);
        EXPECT_TRUE(note.advisory);
        EXPECT_EQ(jobs::DoctorWords(note.action),
                  "Póngalo a 1 ms: echo 1 | sudo tee /sys/bus/usb-serial/devices/" + tty +
                      "/latency_timer");
    }
    EXPECT_EQ(jobs::LatencyTimerMs(sim.path(), lockDir.path()), std::nullopt);
}

// A fix changes the link's settings as it says, once the user agreed, and nothing else.
TEST_F(Doctor, AFixChangesTheLinksSettingsAsItSays) {
    using Fix = jobs::DoctorFix;
    PcLink link;
    jobs::ApplyFix(link, Fix{.kind = Fix::Kind::AnswerBudget, .answerBudget = 2500ms});
    EXPECT_EQ(link.answerBudget, 2500ms);
    EXPECT_EQ(link.settings.baudIndex, 2);
    jobs::ApplyFix(link, Fix{.kind = Fix::Kind::DropEcho, .dropEcho = true});
    EXPECT_TRUE(link.settings.dropEcho);
    jobs::ApplyFix(
        link,
        Fix{.kind = Fix::Kind::Settings, .address = 7, .frameFormatIndex = 2, .baudIndex = 4});
    EXPECT_EQ(link.settings.slaveAddress, 7);
    EXPECT_EQ(link.settings.frameFormatIndex, 2);
    EXPECT_EQ(link.settings.baudIndex, 4);
    EXPECT_EQ(link.answerBudget, 2500ms);
    EXPECT_TRUE(link.settings.dropEcho);
    EXPECT_FALSE(link.portOpen());
}

// A port that will not open is the finding, with its facts; nothing else is tried.
TEST_F(Doctor, APortThatWillNotOpenIsTheFinding) {
    test::ScopedEnv com{"HB27_COM1", lockDir / "nothing-here"};
    PcLink link;
    const jobs::DoctorReport r = jobs::RunDoctor(link, Quick(), {});
    EXPECT_EQ(r.verdict, DoctorVerdict::FoundCause);
    ASSERT_EQ(Causes(r), std::vector<DoctorCause>{DoctorCause::PortProblem});
    EXPECT_EQ(r.findings[0].port.kind, PortDiagnosis::Kind::Missing);
    EXPECT_EQ(jobs::DoctorWords(r.findings[0].action), "Conecte el adaptador, o elija otro Puerto");
}

// Progress comes in step order, with the fraction growing; a cancel stops the run at once.
TEST_F(Doctor, TellsItsStepsInOrderAndStopsWhenCancelled) {
    test::SimulatedPanel sim;
    sim.panel.InjectFault({K::NoReply, -1});
    std::vector<jobs::DoctorStep> steps;
    double last = -1;
    bool growing = true;
    std::atomic<bool> cancel{false};
    jobs::DoctorControl control{&cancel,
                                [&](const jobs::DoctorProgress& p) {
                                    if (steps.empty() || steps.back() != p.step)
                                        steps.push_back(p.step);
                                    growing = growing && p.fraction >= last;
                                    last = p.fraction;
                                    if (p.step == jobs::DoctorStep::Search) cancel = true;
                                },
                                {}};
    PcLink link;
    link.answerBudget = 200ms;
    const jobs::DoctorReport r = jobs::RunDoctor(link, Quick(), control);
    EXPECT_EQ(r.verdict, DoctorVerdict::Cancelled);
    EXPECT_EQ(steps, (std::vector<jobs::DoctorStep>{
                         jobs::DoctorStep::Port, jobs::DoctorStep::Listen, jobs::DoctorStep::Ask,
                         jobs::DoctorStep::Search, jobs::DoctorStep::Done}));
    EXPECT_TRUE(growing);
    EXPECT_TRUE(r.findings.empty());
}

}  // namespace
}  // namespace hb27

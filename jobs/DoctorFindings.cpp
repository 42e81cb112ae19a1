// The line doctor's findings: the words, evidence and fix of each cause, from what the steps saw.

#include "jobs/DoctorFindings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "lang/Language.h"
#include "link/exchange/Link.h"
#include "link/words/DoctorWords.h"

namespace hb27::jobs {

namespace w = doctor_words;
using std::chrono::milliseconds;

namespace {

// The two overloads and Named below let the findings write an argument list in the order of a
// pattern's place holders. This one carries text that DoctorWords inserts untouched, without
// putting it through the translator.
DoctorArg A(std::string text) {
    return {std::move(text), std::nullopt};
}
// Integers take this overload and come out as plain decimal digits, so an address of 3 reads "3".
// Times that should read as seconds have to pass through SecondsText first.
DoctorArg A(int number) {
    return {std::to_string(number), std::nullopt};
}
// Leaves the text empty and stores only which setting is meant. The name is looked up in
// DoctorWords, so one finding can read "--timeout" in one front end and the window's label in
// another.
DoctorArg Named(DoctorSetting setting) {
    return {{}, setting};
}

// Fills only the four parts that every finding has. The fix stays empty, advisory stays false and
// the port facts stay at their defaults; a caller that needs them sets them on the returned
// finding.
DoctorFinding Make(DoctorCause cause, DoctorText line, DoctorText evidence, DoctorText action) {
    DoctorFinding f;
    f.cause = cause;
    f.line = std::move(line);
    f.evidence = std::move(evidence);
    f.action = std::move(action);
    return f;
}

// Takes a copy, so sorting leaves the caller's reply times in their order. With an even count it
// gives the upper of the two middle values: {10, 20, 30, 40} gives 30. An empty list gives 0.
int Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

// ---- words -------------------------------------------------------------------------------

std::string WindowSettingName(DoctorSetting setting, const FrameWords& words) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // setting added without a name. A value outside the enum falls through to the empty string.
    switch (setting) {
        case DoctorSetting::AnswerBudget:
            return words(w::kSettingAnswerBudget);
        case DoctorSetting::Echo:
            return words(w::kSettingEcho);
        case DoctorSetting::Port:
            return words(w::kSettingPort);
        case DoctorSetting::Address:
            return words(w::kSettingAddress);
        case DoctorSetting::Format:
            return words(w::kSettingFormat);
        case DoctorSetting::Speed:
            return words(w::kSettingSpeed);
    }
    return {};
}

std::string DoctorWords(const DoctorText& text, const FrameWords& words,
                        const SettingNames& names) {
    if (text.empty()) return {};
    // The arguments are collected as owned strings before any view is taken. Names returned by the
    // callback are temporaries, and growing this vector while views into it existed could leave
    // them dangling.
    std::vector<std::string> args;
    for (const DoctorArg& a : text.args) {
        if (!a.setting)
            args.push_back(a.text);
        else
            args.push_back(names ? names(*a.setting) : WindowSettingName(*a.setting, words));
    }
    // The views point into args, so args must stay alive and unchanged until FillWords has
    // returned.
    std::vector<std::string_view> views(args.begin(), args.end());
    std::string pattern = words(text.pattern);
    // FillWords takes a list; the longest pattern has seven place holders.
    views.resize(7, std::string_view{});
    // Each argument keeps its position: args[0] belongs to %1, args[1] to %2. Positions the text
    // did not fill are empty views, and an argument past the seventh would be dropped by the
    // resize, so a longer pattern needs both the resize and this list widened.
    std::string out =
        FillWords(pattern, {views[0], views[1], views[2], views[3], views[4], views[5], views[6]});
    return out;
}

const char* CauseKey(DoctorCause cause) {
    switch (cause) {
        case DoctorCause::Healthy:
            return "healthy";
        case DoctorCause::PortProblem:
            return "port";
        case DoctorCause::LatencyTimer:
            return "latency-timer";
        case DoctorCause::OtherMaster:
            return "other-master";
        case DoctorCause::Echo:
            return "echo";
        case DoctorCause::Slow:
            return "slow";
        case DoctorCause::Noisy:
            return "noisy";
        case DoctorCause::NoFrames:
            return "no-frames";
        case DoctorCause::PanelElsewhere:
            return "panel-elsewhere";
        case DoctorCause::NothingHeard:
            return "nothing-heard";
    }
    // Reached only by a value outside the enum; the named causes have all returned above.
    return "?";
}

void ApplyFix(Link& link, const DoctorFix& fix) {
    // A local object, so the hold lasts until the function returns and covers whichever branch
    // writes to the link. The Settings branch changes three fields that belong together.
    LineHold hold(link.owner, kProgramHolder);
    // Only the fields belonging to the kind are read. The others in the fix hold defaults, such as
    // address 1, and must not reach the link.
    switch (fix.kind) {
        case DoctorFix::Kind::AnswerBudget:
            link.answerBudget = fix.answerBudget;
            break;
        case DoctorFix::Kind::Settings:
            link.settings.slaveAddress = fix.address;
            link.settings.frameFormatIndex = fix.frameFormatIndex;
            link.settings.baudIndex = fix.baudIndex;
            break;
        case DoctorFix::Kind::DropEcho:
            link.settings.dropEcho = fix.dropEcho;
            break;
    }
}

std::optional<int> LatencyTimerMs(const std::string& path, const std::string& sysfsRoot) {
    std::error_code error;
    // Follows symbolic links to the real device node, since sysfs lists the adapter under its
    // kernel name: a link that leads to /dev/ttyUSB0 yields "ttyUSB0". The error_code form reports
    // a path that does not exist without throwing, and the result is then nullopt.
    const std::filesystem::path device = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    const std::string name = device.filename().string();
    // A kernel's device name ("ttyUSB0"): the fix is a command line the technician may paste.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) {
            // The lambda takes unsigned char because isalnum is undefined for negative values,
            // which a plain char could give for bytes above 127. Slashes, dots, spaces and quotes
            // are all refused, so the name stays a single path component and one shell word.
            return std::isalnum(c) || c == '_' || c == '-';
        }))
        return std::nullopt;
    std::ifstream in(std::filesystem::path(sysfsRoot) / "bus" / "usb-serial" / "devices" / name /
                     "latency_timer");
    int ms = -1;
    // A device that is not a USB serial adapter has no such file; the open fails, then the read
    // fails, and the answer is nullopt. Text that is not a number and negative values end the same
    // way.
    if (!(in >> ms) || ms < 0) return std::nullopt;
    return ms;
}

namespace doctor {

std::string SecondsText(milliseconds ms) {
    // Tenths, whatever the locale: "." as the decimal point.
    const long long tenths = (std::max<long long>(0, ms.count()) + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string LineWords(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    return std::to_string(BaudOfIndex(baudIndex)) + " " + FrameFormatText(frameFormatIndex);
}

std::string HexWords(const std::vector<std::uint8_t>& bytes, std::size_t most) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < most; ++i) {
        // Two hex digits and the terminating zero fit, as a byte never exceeds FF.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        out += (i ? " " : "") + std::string(hex);
    }
    // The ellipsis appears only when bytes were left out; a sample of exactly `most` bytes is
    // shown whole without it.
    if (bytes.size() > most) out += " …";
    return out;
}

std::string ListWords(const std::vector<int>& numbers) {
    std::string out;
    for (const int n : numbers)
        out += (out.empty() ? "" : ", ") + std::to_string(n);
    return out;
}

// ---- the findings ------------------------------------------------------------------------

DoctorFinding PortFinding(const PortDiagnosis& port) {
    const char* action = w::kPortOtherAction;
    // The arguments must match the chosen action's pattern. The general and the missing-device
    // actions take the setting's name, the busy one takes nothing, and the two group actions take
    // the group instead, so a case that changes the action also settles its arguments.
    std::vector<DoctorArg> args{Named(DoctorSetting::Port)};
    switch (port.kind) {
        case PortDiagnosis::Kind::Missing:
        case PortDiagnosis::Kind::NoDevice:
            action = w::kPortMissingAction;
            break;
        case PortDiagnosis::Kind::Busy:
            action = w::kPortBusyAction;
            args.clear();
            break;
        case PortDiagnosis::Kind::NotInGroup:
            action = w::kPortJoinAction;
            args = {A(port.group)};
            break;
        case PortDiagnosis::Kind::GroupNotInSession:
            action = w::kPortSessionAction;
            args = {A(port.group)};
            break;
        default:
            break;
    }
    // The description from PortText goes in as the argument of a pass-through pattern, so
    // DoctorWords leaves that sentence as it is. The raw facts are kept in f.port as well, for a
    // front end that words them itself.
    DoctorFinding f = Make(DoctorCause::PortProblem, {w::kPortLine, {A(port.path)}},
                           {w::kAsIs, {A(PortText(port).toStdString())}}, {action, args});
    f.port = port;
    return f;
}

std::optional<DoctorFinding> LatencyFinding(const std::string& path, const std::string& sysfsRoot) {
    const std::optional<int> ms = LatencyTimerMs(path, sysfsRoot);
    // A timer of 0 or 1 ms gives no finding; 2 ms or more does.
    if (!ms || *ms <= 1) return std::nullopt;
    std::error_code error;
    // LatencyTimerMs has just resolved the same path and checked the name's characters, which is
    // why it can go into the command line below without quoting.
    const std::string name = std::filesystem::canonical(path, error).filename().string();
    // The fix names the system's own file, wherever a test pointed the doctor.
    const std::string file = "/sys/bus/usb-serial/devices/" + name + "/latency_timer";
    DoctorFinding f = Make(DoctorCause::LatencyTimer, {w::kLatencyLine, {A(*ms)}},
                           {w::kLatencyEvidence, {A(file), A(*ms)}},
                           {w::kLatencyAction, {A("echo 1 | sudo tee " + file)}});
    // No fix is attached: the change is a system command that ApplyFix cannot make, so the user
    // gets it as text to run.
    f.advisory = true;
    return f;
}

DoctorFinding MasterFinding(const BusTraffic& t, milliseconds listened) {
    std::vector<int> functions = t.functions;
    return Make(DoctorCause::OtherMaster, {w::kMasterLine, {}},
                {w::kMasterEvidence,
                 {A(t.requests), A(SecondsText(listened)), A(ListWords(t.polled)),
                  A(ListWords(functions))}},
                {w::kMasterAction, {}});
}

DoctorFinding EchoFinding(const AskStats& asked, const AskStats& dropped) {
    DoctorText evidence{w::kEchoEvidence,
                        {A(asked.echoes), A(asked.asked), A(HexWords(asked.echoSample))}};
    // `dropped` counts requests made with echo dropping on. When none were made, the shorter
    // evidence stays, so the text does not claim "0 of 0" good replies.
    if (dropped.asked > 0)
        evidence = {w::kEchoDroppedEvidence,
                    {A(asked.echoes), A(asked.asked), A(HexWords(asked.echoSample)),
                     A(dropped.good), A(dropped.asked)}};
    DoctorFinding f = Make(DoctorCause::Echo, {w::kEchoLine, {}}, evidence,
                           {w::kEchoAction, {Named(DoctorSetting::Echo)}});
    f.fix = DoctorFix{.kind = DoctorFix::Kind::DropEcho, .dropEcho = true};
    return f;
}

std::vector<DoctorFinding> AnswerFindings(const AskStats& s, const LinkSettings& settings,
                                          milliseconds budget) {
    std::vector<DoctorFinding> out;
    const int replies = s.good + s.damaged;
    // Silence counts as slowness only when some replies were good, which shows that the panel is
    // there. Slow and Noisy are tested independently, so one run can return both, Slow first.
    if (s.late > 0 || (s.silent > 0 && s.good > 0)) {
        std::vector<int> late;
        for (const int t : s.times)
            if (t > budget.count()) late.push_back(t);
        const int slowest = s.times.empty() ? 0 : *std::max_element(s.times.begin(), s.times.end());
        // The quickest of the late replies, that is, the least time by which a reply overran the
        // budget. If no recorded time exceeds the budget, it falls back to the slowest time seen.
        const int least = late.empty() ? slowest : *std::min_element(late.begin(), late.end());
        std::vector<DoctorArg> args{A(s.late),
                                    A(s.asked),
                                    A(SecondsText(milliseconds(slowest))),
                                    A(SecondsText(milliseconds(least))),
                                    A(SecondsText(milliseconds(Median(s.times)))),
                                    A(SecondsText(budget))};
        const char* pattern = w::kSlowEvidence;
        if (s.silent > 0) {
            pattern = w::kSlowMissingEvidence;
            // The count of missing replies becomes the seventh argument, the most DoctorWords can
            // place. The six before it keep their positions in both patterns.
            args.push_back(A(s.silent));
        }
        // Half as long again as the slowest, up to the next half second; missing ones: twice.
        const double wanted = std::max<double>(slowest, static_cast<double>(budget.count())) *
                              (s.silent > 0 ? 2.0 : 1.5);
        // With a budget of 1000 ms and a slowest reply of 1200 ms, wanted is 1800, which rounds up
        // to 2000 ms. With missing replies it is 2400, which becomes 2500 ms. The result is capped
        // at 60 s.
        const auto raise = milliseconds(
            std::min<long long>(60000, static_cast<long long>(std::ceil(wanted / 500.0) * 500)));
        DoctorFinding f =
            Make(DoctorCause::Slow, {w::kSlowLine, {}}, {pattern, args},
                 {w::kSlowAction, {Named(DoctorSetting::AnswerBudget), A(SecondsText(raise))}});
        f.fix = DoctorFix{.kind = DoctorFix::Kind::AnswerBudget, .answerBudget = raise};
        out.push_back(std::move(f));
    }
    if (s.damaged > 0) {
        // Adding half the divisor rounds to the nearest whole percent: 2 damaged of 3 replies is
        // (200 + 1) / 3 = 67.
        const int percent = replies > 0 ? (100 * s.damaged + replies / 2) / replies : 0;
        out.push_back(Make(DoctorCause::Noisy, {w::kNoisyLine, {}},
                           {w::kNoisyEvidence, {A(s.damaged), A(replies), A(percent)}},
                           {w::kNoisyAction, {Named(DoctorSetting::Speed)}}));
    }
    if (out.empty()) {
        // With no times recorded both iterators equal end() and must not be dereferenced, hence
        // the empty checks in the arguments below. Unlike the Slow evidence, these times are given
        // in whole milliseconds.
        const auto [least, most] = std::minmax_element(s.times.begin(), s.times.end());
        out.push_back(
            Make(DoctorCause::Healthy,
                 {w::kHealthyLine,
                  {A(LineWords(settings.frameFormatIndex, settings.baudIndex)),
                   A(settings.slaveAddress)}},
                 {w::kHealthyEvidence,
                  {A(s.good), A(s.asked), A(s.times.empty() ? 0 : *least), A(Median(s.times)),
                   A(s.times.empty() ? 0 : *most), A(static_cast<int>(budget.count()))}},
                 {w::kHealthyAction, {}}));
    }
    return out;
}

DoctorFinding TooSlowFinding(int replies, milliseconds listened, milliseconds budget) {
    // Here the basis is the whole time listened, doubled, and not a measured reply time: 3100 ms
    // gives 6200, rounded up to 6500 ms, again with 60 s at most. The action and the fix use the
    // same value, so the words match what ApplyFix sets.
    const auto raise = milliseconds(std::min<long long>(
        60000, static_cast<long long>(
                   std::ceil(2.0 * static_cast<double>(listened.count()) / 500.0) * 500)));
    DoctorFinding f = Make(
        DoctorCause::Slow, {w::kSlowLine, {}},
        {w::kSlowBeyondEvidence, {A(replies), A(SecondsText(listened)), A(SecondsText(budget))}},
        {w::kSlowAction, {Named(DoctorSetting::AnswerBudget), A(SecondsText(raise))}});
    f.fix = DoctorFix{.kind = DoctorFix::Kind::AnswerBudget, .answerBudget = raise};
    return f;
}

DoctorFinding ElsewhereFinding(const LinkSettings& before, int address, std::uint8_t format,
                               std::uint8_t baud, int probes) {
    // `before` serves only the evidence, which says where the panel did not answer. The action
    // names each setting directly before its new value, so names and values must stay in pairs.
    DoctorFinding f = Make(DoctorCause::PanelElsewhere,
                           {w::kElsewhereLine, {A(address), A(LineWords(format, baud))}},
                           {w::kElsewhereEvidence,
                            {A(LineWords(before.frameFormatIndex, before.baudIndex)),
                             A(before.slaveAddress), A(probes)}},
                           {w::kElsewhereAction,
                            {Named(DoctorSetting::Address), A(address),
                             Named(DoctorSetting::Format), A(FrameFormatText(format)),
                             Named(DoctorSetting::Speed), A(std::to_string(BaudOfIndex(baud)))}});
    // All three settings are filled in, even those equal to the current ones, because ApplyFix
    // writes all three for this kind.
    f.fix = DoctorFix{.kind = DoctorFix::Kind::Settings,
                      .address = static_cast<std::uint8_t>(address),
                      .frameFormatIndex = format,
                      .baudIndex = baud};
    return f;
}

DoctorFinding NoFramesFinding(int bytes, const std::string& where, int inverted,
                              const std::vector<std::uint8_t>& sample) {
    // Both branches share the cause, and so the key "no-frames", and the same action. They differ
    // in the line and in the evidence, which gains the inverted count as its third argument and
    // moves the byte sample to the fourth.
    if (inverted > 0)
        return Make(DoctorCause::NoFrames, {w::kInvertedLine, {}},
                    {w::kInvertedEvidence, {A(bytes), A(where), A(inverted), A(HexWords(sample))}},
                    {w::kNoFramesAction, {}});
    return Make(DoctorCause::NoFrames, {w::kNoFramesLine, {}},
                {w::kNoFramesEvidence, {A(bytes), A(where), A(HexWords(sample))}},
                {w::kNoFramesAction, {}});
}

DoctorFinding NothingFinding(milliseconds took, const AskStats& asked, const LinkSettings& settings,
                             const SearchDone& search) {
    // The evidence joins both attempts: the requests sent at the current settings, then how many
    // settings the search tried and at which addresses. There is no fix, as nothing heard points
    // to a setting to change.
    return Make(DoctorCause::NothingHeard, {w::kNothingLine, {}},
                {w::kNothingEvidence,
                 {A(SecondsText(took)), A(asked.asked),
                  A(LineWords(settings.frameFormatIndex, settings.baudIndex)), A(search.settings),
                  A(ListWords(search.addresses))}},
                {w::kNothingAction, {}});
}

}  // namespace doctor
}  // namespace hb27::jobs

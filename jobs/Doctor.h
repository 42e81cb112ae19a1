#pragma once
// The line doctor: finds out why the panel does not answer, or answers badly, by looking at what
// is on the wire, and names the cause with its evidence and what to do. It runs in steps, with
// progress and a cancel, on the thread that calls it, holding the link's line (LineOwner) while
// it listens and asks; everything it sends and hears goes to the link's observer (the traffic
// monitor, hb27ctl --trace).
//
//   jobs::DoctorOptions options;                        // waits, counts, the sysfs root
//   jobs::DoctorControl control{&cancel, [](const jobs::DoctorProgress& p) { ... }};
//   jobs::DoctorReport r = jobs::RunDoctor(link, options, control);
//   for (const jobs::DoctorFinding& f : r.findings)
//       show(DoctorWords(f.line), DoctorWords(f.evidence), DoctorWords(f.action));
//   if (f.fix) jobs::ApplyFix(link, *f.fix);            // the user agreed
//
// The steps: the port (and a USB adapter's latency timer), listening before sending anything
// (another master on the bus), asking the panel at the current settings several times (response
// times against the answer budget, late and damaged replies, the request's own echo), and when
// nothing answers there, the search over formats, speeds and addresses in the scan's own order.
// The doctor changes none of the link's settings: it hands back fixes for the user to apply.
//
// Every text of a finding is written once in Spanish, as a pattern with its arguments; whoever
// shows it puts it into the run's language (the context "hb27::FrameWords", as the link's other
// words) and names the settings as its own front end calls them (SettingNames).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/panel/LinkSettings.h"
#include "link/transport/PortDiagnosis.h"
#include "link/words/FrameWords.h"

namespace hb27 {
struct Link;
}

namespace hb27::jobs {

// The steps in the order they run.
enum class DoctorStep {
    Port,    // the port opens; a USB adapter's latency timer
    Listen,  // listening, nothing sent: is there traffic on the bus already?
    Ask,     // asking the panel at the current settings, several times
    Search,  // nothing at the current settings: other formats, speeds, addresses
    Done,    // the findings are in
};
inline constexpr int kDoctorSteps = 4;  // Port..Search

// A setting the words of a finding name: each front end has its own name for it (hb27ctl
// "--timeout", the window «Espera de respuesta»).
enum class DoctorSetting { AnswerBudget, Echo, Port, Address, Format, Speed };
using SettingNames = std::function<std::string(DoctorSetting)>;

// One argument of a pattern: a text as it is (a number, an address list, a path), or the name
// of a setting.
struct DoctorArg {
    std::string text;
    std::optional<DoctorSetting> setting;
};

// Words as written (Spanish), with %1, %2, ... for the arguments in order.
struct DoctorText {
    const char* pattern = "";
    std::vector<DoctorArg> args;

    bool empty() const { return pattern == nullptr || *pattern == '\0'; }
};

// The text in the run's language (`words`), the settings named by `names` (none given: the
// window's names, in Spanish through `words`).
std::string DoctorWords(const DoctorText& text, const FrameWords& words = {},
                        const SettingNames& names = {});
// The window's names of the settings, put through `words`: «Espera de respuesta», ...
std::string WindowSettingName(DoctorSetting setting, const FrameWords& words = {});

// What a finding is about. The keys (CauseKey) are stable: --json gives them, tests match them.
enum class DoctorCause {
    Healthy,         // "healthy": the panel answers well at the current settings
    PortProblem,     // "port": the port will not open (missing, busy, denied, ...)
    LatencyTimer,    // "latency-timer": a USB serial adapter that holds bytes back over 1 ms
    OtherMaster,     // "other-master": another master polls on this bus
    Echo,            // "echo": the request's own bytes come back before the reply
    Slow,            // "slow": replies come after the answer budget
    Noisy,           // "noisy": damaged replies (CRC)
    NoFrames,        // "no-frames": bytes, but never a frame at any format and speed
    PanelElsewhere,  // "panel-elsewhere": it answers at other settings
    NothingHeard,    // "nothing-heard": not a byte at any setting
};
const char* CauseKey(DoctorCause cause);

// A change the doctor can make for the user once they agree (ApplyFix).
struct DoctorFix {
    enum class Kind {
        AnswerBudget,  // set the link's answer budget to answerBudget
        Settings,      // use address, frameFormatIndex and baudIndex
        DropEcho,      // set the link's echo dropping to dropEcho
    };
    Kind kind = Kind::AnswerBudget;
    std::chrono::milliseconds answerBudget{0};
    std::uint8_t address = 1;
    std::uint8_t frameFormatIndex = 0;
    std::uint8_t baudIndex = 0;
    bool dropEcho = true;

    bool operator==(const DoctorFix&) const = default;
};

// Makes the change on the link (its settings and answer budget only; the port is not reopened).
void ApplyFix(Link& link, const DoctorFix& fix);

// One finding: the cause in one line, its evidence ("9 of 10 replies came after 1.2 s; budget
// 1.0 s") and what to do ("raise --timeout to 2 s"), and a fix the doctor can make, if any.
struct DoctorFinding {
    DoctorCause cause = DoctorCause::Healthy;
    DoctorText line;
    DoctorText evidence;
    DoctorText action;
    std::optional<DoctorFix> fix;
    // The port's facts behind a PortProblem (lang/PortText puts them into words).
    PortDiagnosis port;
    // A note beside the answer rather than the cause of a failure (the latency timer of an
    // adapter whose panel answers well): it leaves the verdict Healthy.
    bool advisory = false;
};

// What a run found overall.
enum class DoctorVerdict {
    Healthy,       // the panel answers well: at most notes (e.g. the latency timer)
    FoundCause,    // at least one cause named
    NothingHeard,  // not a byte anywhere
    Cancelled,     // the user stopped it: the findings so far
};

struct DoctorReport {
    DoctorVerdict verdict = DoctorVerdict::Cancelled;
    std::vector<DoctorFinding> findings;  // in the order found; the cause that matters first
    double seconds = 0;                   // the run's time
};

// Told on the job's thread as the run goes on.
struct DoctorProgress {
    DoctorStep step = DoctorStep::Port;
    int stepIndex = 0;    // 0..kDoctorSteps-1 (kDoctorSteps with Done)
    double fraction = 0;  // of the whole run, 0..1
    DoctorText words;     // what it does now: "Escuchando el bus sin enviar nada (1.5 s)"
};

struct DoctorControl {
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(const DoctorProgress&)> progress;
    // Told each finding as soon as it is made (hb27ctl prints them as the steps run).
    std::function<void(const DoctorFinding&)> found;

    bool Cancelled() const { return cancel && cancel->load(); }
};

// The doctor's waits and counts: the defaults keep a run where nothing answers within about
// 20 s; a test shortens them here.
struct DoctorOptions {
    // Listening before anything is sent.
    std::chrono::milliseconds listen{1500};
    // Requests at the current settings (fewer when nothing answers at all).
    int asks = 10;
    // Asking stops after this long even if not all asks went out (a slow panel).
    std::chrono::milliseconds askTime{8000};
    // A reply later than the answer budget is still listened for up to this much longer.
    std::chrono::milliseconds lateListen{2000};
    // The search: each probe's answer budget, the addresses besides the current one (first..
    // last), and the longest it may take.
    std::chrono::milliseconds probeBudget{30};
    int firstAddress = 1;
    int lastAddress = 3;
    std::chrono::milliseconds searchTime{12000};
    bool search = true;
    // Ask the panel even though another master was heard on the bus.
    bool askDespiteMaster = false;
    // Where sysfs is mounted (a test points it at a folder of its own).
    std::string sysfsRoot = "/sys";
    // The name the line is held under.
    std::string owner = "hb27ctl";
};

// Runs the doctor on the link's port and address (link.settings, link.answerBudget,
// link.settings.dropEcho). The port is opened when closed and left open at the link's settings.
DoctorReport RunDoctor(Link& link, const DoctorOptions& options, const DoctorControl& control);

// A USB serial adapter's latency timer for the device at `path` (/dev/ttyUSB0 -> <sysfsRoot>/
// bus/usb-serial/devices/ttyUSB0/latency_timer), in ms; nullopt when it has none.
std::optional<int> LatencyTimerMs(const std::string& path, const std::string& sysfsRoot);

}  // namespace hb27::jobs

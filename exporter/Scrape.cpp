#include "exporter/Scrape.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "jobs/Polling.h"
#include "link/exchange/Link.h"
#include "link/transport/PortNames.h"

namespace hb27::exporter {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The least time worth starting another exchange with.
constexpr milliseconds kLeastExchange{50};
// What a request and its longest reply take on the wire at the slowest speed, at most.
constexpr milliseconds kWireRoom{150};

// The port index a scrape's link opens under: one no HB27_COMn names, so that the link's own
// lookup (the target's port) decides.
std::uint8_t FreePortIndex() {
    for (std::size_t i = 0; i < PortNames.size(); ++i)
        if (EnvironmentPortPath(i).empty()) return static_cast<std::uint8_t>(i);
    return 0;
}

std::string ReasonOf(const EngineResult& r) {
    switch (r.status) {
        case EngineStatus::Exception:
            return "refused";
        case EngineStatus::NoAnswer:
            return "no_answer";
        case EngineStatus::NotOpen:
            return "port";
        default:
            return "bad_reply";
    }
}

// Reads ranges one after the other, each with the time left; false at the first that fails.
class Reader {
public:
    Reader(Engine& engine, ScrapeResult& result, Clock::time_point deadline)
        : engine_(engine), result_(result), deadline_(deadline) {}

    bool Read(RegisterRange range) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
        // The exchange's own time-out adds the wire time to the answer budget: room for it.
        if (left < kLeastExchange + kWireRoom) return Fail("timeout");
        // An unanswered request costs its budget and as long again listened for a late answer
        // (the engine's grace), a retry as much again. A silent panel takes at most half the
        // time left, so that a panel queued behind it on the same bus is still read in time.
        const milliseconds room = left - kWireRoom;
        engine_.options.answerBudget = std::min(milliseconds(1000), room / 4);
        engine_.options.retries = room >= 8 * engine_.options.answerBudget ? 1 : 0;
        const EngineResult r = engine_.Read(range);
        ++result_.exchanges[OutcomeName(r.status)];
        if (r.Ok()) return true;
        return Fail(ReasonOf(r));
    }

private:
    bool Fail(std::string reason) {
        result_.reason = std::move(reason);
        return false;
    }
    Engine& engine_;
    ScrapeResult& result_;
    Clock::time_point deadline_;
};

// The lines' values and bands from a full read of the panel's image.
std::vector<LineReading> LinesOf(const RegisterImage& image, const jobs::PollResult& poll) {
    std::vector<LineReading> out;
    for (int line = 0; line < kPanelDisplayLines; ++line) {
        const LineSetup setup = LineSetupOf(image, line);
        const int reg = setup.Register();
        const auto value = poll.values.find(reg);
        if (reg < 0 || setup.digits == 0 || value == poll.values.end()) continue;
        out.push_back({line + 1, reg, value->second, BandOf(value->second, setup)});
    }
    return out;
}

bool ReadPanel(Engine& engine, ScrapeResult& result, Clock::time_point deadline,
               RegisterImage& image) {
    Reader reader(engine, result, deadline);
    for (const char* block : {"status", "clock", "lines"})
        for (const RegisterRange& range : FindBlock(block)->read)
            if (!reader.Read(range)) return false;
    site::Registers regs;
    for (int reg : {4022, 4023, 4024, 4029, 4030})
        regs[reg] = image[reg];
    result.health = site::JudgeHealth(regs, std::time(nullptr));
    const std::vector<int> shown = jobs::PolledRegisters(image, {});
    jobs::PollResult poll;
    for (const RegisterRange& range : jobs::PollRanges(shown))
        if (!reader.Read(range)) return false;
    for (int reg : shown)
        poll.values[reg] = image.Float(reg);
    result.lines = LinesOf(image, poll);
    return true;
}

}  // namespace

std::string OutcomeName(EngineStatus status) {
    switch (status) {
        case EngineStatus::Stored:
            return "ok";
        case EngineStatus::Exception:
            return "exception";
        case EngineStatus::NoAnswer:
            return "no_answer";
        case EngineStatus::BadCrc:
            return "bad_crc";
        case EngineStatus::WrongAddress:
            return "wrong_address";
        case EngineStatus::Short:
            return "short";
        case EngineStatus::NotOpen:
            return "not_open";
    }
    return "other";
}

ScrapeResult ScrapePanel(const ScrapeTarget& target, Clock::time_point deadline) {
    const Clock::time_point start = Clock::now();
    ScrapeResult result;
    Link link;
    link.portLookup = [port = target.port](std::size_t) { return port; };
    const std::uint8_t index = FreePortIndex();
    link.settings.portIndex = index;
    link.settings.frameFormatIndex = target.formatIndex;
    link.settings.baudIndex = target.baudIndex;
    link.settings.slaveAddress = static_cast<std::uint8_t>(target.address);
    if (OpenPort(link, index, target.formatIndex, target.baudIndex) != 1) {
        const int error = link.port.lastOpenError;
        result.reason = error == EBUSY ? "busy" : "port";
        result.detail = link.port.lastOpenPath + ": " + SystemErrorText(error);
    } else {
        Engine engine{link};
        RegisterImage image;
        engine.options.store = &image;
        engine.options.owner = "hb27ctl exporter";
        result.up = ReadPanel(engine, result, deadline, image);
        ClosePort(link);
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

}  // namespace hb27::exporter

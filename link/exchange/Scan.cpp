#include "link/exchange/Scan.h"

#include <algorithm>

#include "link/exchange/Link.h"
#include "link/transport/LineTiming.h"

namespace hb27 {
namespace {

constexpr std::uint8_t kStartFormat = 1;  // 8n2
constexpr std::uint8_t kStartBaud = 2;    // 9600
constexpr std::uint8_t kEvenFormat = 2;   // 8e1, the usual Modbus RTU format

bool Has(const std::vector<std::uint8_t>& v, std::uint8_t x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

std::vector<ScanSetting> ScanOrder(const std::vector<std::uint8_t>& formats,
                                   const std::vector<std::uint8_t>& bauds, ScanSetting current) {
    std::vector<ScanSetting> order;
    auto add = [&](std::uint8_t format, std::uint8_t baud) {
        if (format >= FrameFormats.size() || baud >= BaudRates.size()) return;
        if (!Has(formats, format) || !Has(bauds, baud)) return;
        const ScanSetting s{format, baud};
        if (std::find(order.begin(), order.end(), s) == order.end()) order.push_back(s);
    };
    add(current.frameFormatIndex, current.baudIndex);
    add(kStartFormat, kStartBaud);
    for (int b = static_cast<int>(BaudRates.size()) - 1; b >= 0; --b) {
        const auto baud = static_cast<std::uint8_t>(b);
        add(current.frameFormatIndex, baud);
        add(kStartFormat, baud);
        add(kEvenFormat, baud);
        for (std::uint8_t f = 0; f < FrameFormats.size(); ++f)
            add(f, baud);
    }
    return order;
}

std::vector<int> AddressOrder(int first, int last, int current) {
    std::vector<int> order;
    if (current >= first && current <= last) order.push_back(current);
    for (int a = first; a <= last; ++a)
        if (a != current) order.push_back(a);
    return order;
}

std::chrono::microseconds ProbeCost(ScanSetting setting, std::chrono::milliseconds answerBudget) {
    // The quiet gap before the request and the 8 bytes of the request, 3.5 + 8 characters.
    const auto gapAndRequest =
        LineTiming::Of(setting.frameFormatIndex, setting.baudIndex).HalfCharacters(7 + 2 * 8);
    // The answer budget, and as long again listened for a late answer before the next probe.
    return gapAndRequest + 2 * answerBudget;
}

void MakeProbing(Engine& engine, std::chrono::milliseconds answerBudget,
                 const std::atomic<bool>* cancel) {
    engine.options.answerBudget = answerBudget;
    engine.options.retries = 0;
    engine.options.firstByteDeadline = true;
    engine.options.cancel = cancel;
    if (PortTraits(engine.link()).gatewayAnswers) {
        // A gateway asks one unit at a time and answers for an absent one itself (0x0B) after a
        // time-out of its own: each probe waits for that answer, so that the next one is not
        // sent while the gateway is still busy with this one. Its transaction id keeps a late
        // answer apart from the next request's, so no grace is needed after it.
        engine.options.answerBudget = std::max(answerBudget, kGatewayProbeBudget);
        engine.options.firstByteDeadline = false;
        engine.options.lateGrace = std::chrono::milliseconds(0);
    }
}

EngineResult Probe(Engine& engine, Link& link, int address) {
    link.settings.slaveAddress = static_cast<std::uint8_t>(address);
    const BlockInfo* comm = FindBlock("comm");
    return engine.Read(comm->read.front());
}

}  // namespace hb27

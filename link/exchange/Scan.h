#pragma once
// Looking for a panel whose address, speed or format is not known: which line settings to try in
// which order, what one probe costs, and the probe itself (a read of the comm block that gives up
// as soon as no byte has come within the request's wire time plus a short answer budget).
//
//   for (ScanSetting s : ScanOrder(formats, bauds, current)) {
//       OpenPort(link, port, s.frameFormatIndex, s.baudIndex);
//       for (int a = first; a <= last; ++a)
//           if (PanelAnswered(Probe(engine, a))) ...   // a panel at a, s
//   }

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "link/exchange/Engine.h"

namespace hb27 {

struct ScanSetting {
    std::uint8_t frameFormatIndex;
    std::uint8_t baudIndex;
    bool operator==(const ScanSetting&) const = default;
};

// A probe's answer budget: a panel answers a short read within a few milliseconds.
inline constexpr std::chrono::milliseconds kScanAnswerBudget{20};
// Through a Modbus TCP gateway a probe waits for the gateway's own answer (the panel's reply, or
// exception 0x0A/0x0B once its time-out for the unit has passed, commonly 1 s), up to this.
inline constexpr std::chrono::milliseconds kGatewayProbeBudget{2500};

// The settings to try, likely ones first: the current ones, then the tool's start settings (9600
// baud, 8n2), then from the fastest speed down, each speed with the current format first, then
// 8n2, then 8e1 (Modbus RTU's usual format), then the others in list order. Only combinations of
// the formats and speeds given (indices into FrameFormats and BaudRates) are listed, each once.
std::vector<ScanSetting> ScanOrder(const std::vector<std::uint8_t>& formats,
                                   const std::vector<std::uint8_t>& bauds, ScanSetting current);

// The addresses first..last, the current one first when it lies among them.
std::vector<int> AddressOrder(int first, int last, int current);

// What an unanswered probe costs at a setting: the 3.5-character silence, the request on the
// wire, the answer budget and the grace after it (as long again: a late answer is still heard
// before the next probe goes out).
std::chrono::microseconds ProbeCost(ScanSetting setting, std::chrono::milliseconds answerBudget);

// Sets the engine up for probing: the answer budget, no retry, silent once no first byte came.
void MakeProbing(Engine& engine, std::chrono::milliseconds answerBudget,
                 const std::atomic<bool>* cancel);

// Reads the comm block from `address` (the link's slaveAddress is set to it).
EngineResult Probe(Engine& engine, Link& link, int address);

// A whole reply from that address with a good CRC: a normal reply or a refusal both mean a panel.
inline bool PanelAnswered(const EngineResult& r) {
    return r.status == EngineStatus::Stored || r.status == EngineStatus::Exception;
}

}  // namespace hb27

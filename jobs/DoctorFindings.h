#pragma once
// The line doctor's findings as it makes them from what it observed: the evidence gathered by
// the steps (jobs/Doctor.cpp) goes in, a finding with its words and fix comes out. Inside the
// doctor only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobs/Doctor.h"
#include "link/exchange/BusListening.h"
#include "link/exchange/Engine.h"

namespace hb27::jobs::doctor {

// What came of asking the panel several times at one setting.
struct AskStats {
    int asked = 0;
    int good = 0;            // whole replies of the panel with a good CRC (refusals too)
    int late = 0;            // of them, after the answer budget
    int damaged = 0;         // whole or part replies that fail their CRC (no echo, not inverted)
    int silent = 0;          // not a byte
    int echoes = 0;          // requests that came back as sent before the reply
    int inverted = 0;        // what came was a frame only with every bit inverted
    int bytes = 0;           // heard in all
    int echoBytes = 0;       // of them, the requests' own echoes
    std::vector<int> times;  // ms from the request to the reply, good replies
    std::vector<std::uint8_t> echoSample;  // a request as it came back
    std::vector<std::uint8_t> sample;      // the first bytes heard
};

// What the search tried.
struct SearchDone {
    int settings = 0;  // formats x speeds
    std::vector<int> addresses;
    int probes = 0;
};

// "1.2" (seconds, to a tenth, "." as the decimal point).
std::string SecondsText(std::chrono::milliseconds ms);
// "9600 8n2".
std::string LineWords(std::uint8_t frameFormatIndex, std::uint8_t baudIndex);
// "01 03 0F A0" (at most `most` bytes, then "…").
std::string HexWords(const std::vector<std::uint8_t>& bytes, std::size_t most = 12);
// "5, 6, 7".
std::string ListWords(const std::vector<int>& numbers);

DoctorFinding PortFinding(const PortDiagnosis& port);
std::optional<DoctorFinding> LatencyFinding(const std::string& path, const std::string& sysfsRoot);
DoctorFinding MasterFinding(const BusTraffic& traffic, std::chrono::milliseconds listened);
// `dropped`: the same asks with the echo dropped.
DoctorFinding EchoFinding(const AskStats& asked, const AskStats& dropped);
// The findings of a panel that answered: slow, noisy, or healthy.
std::vector<DoctorFinding> AnswerFindings(const AskStats& stats, const LinkSettings& settings,
                                          std::chrono::milliseconds budget);
// Replies of the panel heard only after the doctor had stopped listening for them.
DoctorFinding TooSlowFinding(int replies, std::chrono::milliseconds listened,
                             std::chrono::milliseconds budget);
DoctorFinding ElsewhereFinding(const LinkSettings& before, int address, std::uint8_t format,
                               std::uint8_t baud, int probes);
// Bytes, never a frame; `where`: the settings bytes came at, with how many.
DoctorFinding NoFramesFinding(int bytes, const std::string& where, int inverted,
                              const std::vector<std::uint8_t>& sample);
DoctorFinding NothingFinding(std::chrono::milliseconds took, const AskStats& asked,
                             const LinkSettings& settings, const SearchDone& search);

}  // namespace hb27::jobs::doctor

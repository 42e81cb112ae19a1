/*
 * Sets the server's line through Telnet commands and sends frames with 0xFF escaped. Greet and
 * SetLine share SetComPortLine, which writes the settings and then reads until telnet_ has seen
 * them all acknowledged, a refusal comes or time runs out. Take runs received bytes through the
 * same decoder, which splits line data from Telnet traffic.
 */
#include "link/transport/Rfc2217Line.h"

namespace hb27 {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TransportTraits Rfc2217Line::traits() const {
    return {TransportTraits::LineSetting::OnConnection, true, Allowance()};
}

// The greeting goes first because it offers the option that the settings commands belong to. An
// error is only returned here, whereas SetLine also calls Lose.
int Rfc2217Line::Greet(const ComPortLine& line) {
    const std::vector<std::uint8_t> greeting = TelnetGreeting();
    if (const int e = WriteAll(greeting.data(), greeting.size())) return e;
    return SetComPortLine(line);
}

int Rfc2217Line::SetLine(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    const int error = SetComPortLine(ComPortLineOf(frameFormatIndex, baudIndex));
    if (error != 0) Lose(error);
    return error;
}

int Rfc2217Line::SetComPortLine(const ComPortLine& line) {
    telnet_.ExpectSettings();
    const std::vector<std::uint8_t> commands = ComPortSettings(line);
    if (const int e = WriteAll(commands.data(), commands.size())) return e;
    // One deadline covers all the acknowledgements together; a server that keeps sending other
    // data does not extend it.
    const auto end = Clock::now() + kNetSettingsTimeout;
    while (!telnet_.AllAcknowledged() && !telnet_.refused()) {
        if (Clock::now() >= end) return kNetLineTimedOut;
        if (!Await(end, [&](milliseconds t) { return WaitReadable(t); })) continue;
        if (const int e = Pump()) return e;
    }
    if (telnet_.refused()) return kNetLineRefused;
    // What the server says it set; a pty behind it may drop the parity bit, the server still
    // tells what it was asked, so the speed and sizes are what is held against it.
    const ComPortLine& acked = telnet_.line();
    // An acknowledgement carries the value the server took: 9600 in answer to 19200 counts as a
    // refusal.
    if (acked.baud != line.baud || acked.dataSize != line.dataSize ||
        acked.stopSize != line.stopSize || acked.parity != line.parity)
        return kNetLineRefused;
    return 0;
}

int Rfc2217Line::SendFrame(const std::uint8_t* rtu, std::size_t length) {
    std::vector<std::uint8_t> out;
    // The 8 spare bytes only save a reallocation; a frame with more 0xFF bytes still fits, as the
    // vector grows.
    out.reserve(length + 8);
    AppendEscaped(out, rtu, length);
    return WriteAll(out.data(), out.size());
}

void Rfc2217Line::Take(const std::uint8_t* bytes, std::size_t length,
                       std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> reply;
    telnet_.Feed(bytes, length, data, reply);
    // The decoder only builds its negotiation answers; they reach the server from here.
    if (!reply.empty()) WriteAll(reply.data(), reply.size());
}

}  // namespace hb27

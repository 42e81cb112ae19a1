/*
 * Builds and decodes the Telnet side of an RFC 2217 connection, without doing any input or output
 * itself. Free functions produce the greeting, the settings commands and the escaped data.
 * TelnetDecoder::Feed takes received bytes one at a time, passes line data on, hands option
 * requests to Negotiate and finished subnegotiations to EndSub. Its state lives in members, so a
 * sequence cut by the end of one read goes on in the next; each connection therefore needs a
 * decoder of its own.
 */
#include "link/transport/Telnet2217.h"

#include <algorithm>

namespace hb27 {

using namespace telnet;

namespace {

constexpr std::size_t kLongestSub = 64;  // a server's subnegotiation of ours is far shorter

// Wraps one command as IAC SB COM-PORT-OPTION command value IAC SE. A value byte equal to IAC is
// doubled, or the server would take it for the start of the closing IAC SE.
void Sub(std::vector<std::uint8_t>& out, std::uint8_t command,
         std::initializer_list<std::uint8_t> value) {
    out.insert(out.end(), {kIac, kSb, kComPort, command});
    for (std::uint8_t b : value) {
        out.push_back(b);
        if (b == kIac) out.push_back(kIac);
    }
    out.insert(out.end(), {kIac, kSe});
}

}  // namespace

std::vector<std::uint8_t> TelnetGreeting() {
    // Offers binary both ways, so that bytes pass untranslated, and the COM port option. Negotiate
    // counts these three as already asked for; a change here needs the same change there.
    return {kIac, kWill, kBinary, kIac, kDo, kBinary, kIac, kWill, kComPort};
}

std::vector<std::uint8_t> ComPortSettings(const ComPortLine& line) {
    std::vector<std::uint8_t> out;
    const std::uint32_t b = line.baud;
    // The speed goes out as four bytes, highest first: 19200 is 0x4B00 and is sent as 00 00 4B 00.
    Sub(out, kSetBaudRate,
        {static_cast<std::uint8_t>(b >> 24), static_cast<std::uint8_t>(b >> 16),
         static_cast<std::uint8_t>(b >> 8), static_cast<std::uint8_t>(b)});
    Sub(out, kSetDataSize, {line.dataSize});
    Sub(out, kSetParity, {line.parity});
    Sub(out, kSetStopSize, {line.stopSize});
    return out;
}

// Appends to what `out` already holds: 01 FF 02 becomes 01 FF FF 02.
void AppendEscaped(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        out.push_back(data[i]);
        if (data[i] == kIac) out.push_back(kIac);
    }
}

bool OpensWithTelnetNegotiation(const std::uint8_t* bytes, std::size_t length) {
    // The range test relies on the four verbs having consecutive codes, from WILL to DONT. One
    // 0xFF alone proves nothing, since it may be line data.
    return length >= 2 && bytes[0] == kIac &&
           (bytes[1] == kSb || (bytes[1] >= kWill && bytes[1] <= kDont));
}

bool TelnetDecoder::AllAcknowledged() const {
    return std::all_of(acknowledged_.begin(), acknowledged_.end(), [](bool b) { return b; });
}

// Answers only a request that changes the recorded state. Confirming a state already in force
// would let both ends answer each other without end.
void TelnetDecoder::Negotiate(std::uint8_t verb, std::uint8_t option,
                              std::vector<std::uint8_t>& reply) {
    // The greeting has already asked for these, so the server's matching DO or WILL is its reply
    // and gets no further answer. The server's own WILL for the COM port option is not preset and
    // is answered with DO.
    if (!started_) {
        started_ = true;
        weWill_[kBinary] = weWill_[kComPort] = heWill_[kBinary] = true;
    }
    const bool wanted = option == kBinary || option == kComPort || option == kSuppressGoAhead;
    auto answer = [&](std::uint8_t v) { reply.insert(reply.end(), {kIac, v, option}); };
    switch (verb) {
        case kDo:
            if (wanted && !weWill_[option]) {
                weWill_[option] = true;
                answer(kWill);
            } else if (!wanted && !declined_[option]) {
                // An unwanted option is turned down once; repeats of the request stay unanswered.
                declined_[option] = true;
                answer(kWont);
            }
            break;
        case kDont:
            // Without this option no settings command can be acknowledged, so the flag lets
            // SetComPortLine stop before its deadline.
            if (option == kComPort) refused_ = true;
            if (weWill_[option]) {
                weWill_[option] = false;
                answer(kWont);
            }
            break;
        case kWill:
            // A server that offers COM-PORT-OPTION itself takes the line commands as well.
            if (wanted && !heWill_[option]) {
                heWill_[option] = true;
                answer(kDo);
            } else if (!wanted && !declined_[option]) {
                declined_[option] = true;
                answer(kDont);
            }
            break;
        case kWont:
            if (option == kComPort) refused_ = true;
            if (heWill_[option]) {
                heWill_[option] = false;
                answer(kDont);
            }
            break;
        default:
            break;
    }
}

void TelnetDecoder::EndSub() {
    // IAC SB COM-PORT-OPTION <command + 100> <value> IAC SE
    if (sub_.size() < 2 || sub_[0] != kComPort) return;
    // The server answers with its own code, the command plus an offset: 101 stands for command 1.
    // A code below the offset turns negative and ends in the default case.
    const int command = sub_[1] - kServerOffset;
    const std::size_t valueBytes = sub_.size() - 2;
    const std::uint8_t* v = sub_.data() + 2;
    switch (command) {
        case kSetBaudRate:
            // A value of the wrong length is ignored and leaves its command unacknowledged, so the
            // caller goes on waiting.
            if (valueBytes != 4) return;
            acked_.baud = static_cast<std::uint32_t>(v[0]) << 24 |
                          static_cast<std::uint32_t>(v[1]) << 16 |
                          static_cast<std::uint32_t>(v[2]) << 8 | v[3];
            break;
        case kSetDataSize:
            if (valueBytes != 1) return;
            acked_.dataSize = v[0];
            break;
        case kSetParity:
            if (valueBytes != 1) return;
            acked_.parity = v[0];
            break;
        case kSetStopSize:
            if (valueBytes != 1) return;
            acked_.stopSize = v[0];
            break;
        default:
            return;  // line state, modem state, flow control: nothing we wait for
    }
    // Reached only for the four settings, whose commands count from 1 while the slots count from
    // 0.
    acknowledged_[static_cast<std::size_t>(command - 1)] = true;
}

// Appends to `data` and `reply` without clearing them. For 41 FF FF 42 the first FF leads to Iac,
// the second adds one FF and returns to Data, so `data` gains 41 FF 42.
void TelnetDecoder::Feed(const std::uint8_t* bytes, std::size_t length,
                         std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& reply) {
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[i];
        switch (state_) {
            case State::Data:
                if (b == kIac)
                    state_ = State::Iac;
                else
                    data.push_back(b);
                break;
            case State::Iac:
                if (b == kIac) {
                    data.push_back(kIac);  // a doubled 0xFF is one data byte
                    state_ = State::Data;
                } else if (b == kDo || b == kDont || b == kWill || b == kWont) {
                    verb_ = b;
                    state_ = State::Option;
                } else if (b == kSb) {
                    // Clears what an earlier subnegotiation left, including one that was broken
                    // off.
                    sub_.clear();
                    state_ = State::Sub;
                } else {
                    state_ = State::Data;  // NOP, GA, BREAK, ...: nothing for the line
                }
                break;
            case State::Option:
                Negotiate(verb_, b, reply);
                state_ = State::Data;
                break;
            case State::Sub:
                // Bytes past the limit are dropped, but the state stays until IAC comes, so the
                // rest of an overlong one does not leak into the line data.
                if (b == kIac)
                    state_ = State::SubIac;
                else if (sub_.size() < kLongestSub)
                    sub_.push_back(b);
                break;
            case State::SubIac:
                if (b == kIac) {
                    // A doubled IAC is one value byte here too, so the lengths EndSub checks are
                    // those after unescaping.
                    if (sub_.size() < kLongestSub) sub_.push_back(kIac);
                    state_ = State::Sub;
                } else if (b == kSe) {
                    EndSub();
                    state_ = State::Data;
                } else {
                    // IAC and anything else inside a subnegotiation: a broken one, dropped.
                    state_ = State::Data;
                }
                break;
        }
    }
}

}  // namespace hb27

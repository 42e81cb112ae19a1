/*
 * Translates port names to network addresses and back, and the panel's line settings to RFC 2217
 * values. One table of schemes serves the parsing, the kind and the scheme text, so they agree on
 * what a network name is; a name with no listed scheme counts as a serial device.
 */
#include "link/transport/NetLine.h"

#include <algorithm>
#include <cstring>

#include "link/panel/LinkSettings.h"

namespace hb27 {
namespace {

// No scheme is the beginning of another, so the order is free. Names are compared with case.
constexpr struct {
    const char* scheme;
    PortKind kind;
} kSchemes[] = {
    {"socket://", PortKind::RawTcp},
    {"rfc2217://", PortKind::Rfc2217},
    {"modbus-tcp://", PortKind::ModbusTcp},
};

}  // namespace

std::optional<NetAddress> ParseNetAddress(const std::string& name) {
    for (const auto& s : kSchemes) {
        const std::size_t schemeLength = std::strlen(s.scheme);
        if (name.compare(0, schemeLength, s.scheme) != 0) continue;
        NetAddress a;
        a.kind = s.kind;
        std::string rest = name.substr(schemeLength);
        // One closing slash is forgiven; a second one fails the checks below.
        if (!rest.empty() && rest.back() == '/') rest.pop_back();
        std::string portText;
        const bool bracketed = !rest.empty() && rest.front() == '[';
        if (bracketed) {  // [v6 address]:port
            const std::size_t close = rest.find(']');
            if (close == std::string::npos) return std::nullopt;
            a.host = rest.substr(1, close - 1);
            if (close + 1 < rest.size()) {
                if (rest[close + 1] != ':') return std::nullopt;
                portText = rest.substr(close + 2);
                if (portText.empty()) return std::nullopt;
            }
        } else {
            // Without a colon, npos makes substr take the whole rest as the host.
            const std::size_t colon = rest.rfind(':');
            a.host = rest.substr(0, colon);
            if (colon != std::string::npos) {
                portText = rest.substr(colon + 1);
                if (portText.empty()) return std::nullopt;
            }
        }
        if (a.host.empty()) return std::nullopt;
        // Catches a v6 address without brackets: "fe80::1" splits at its last colon into host
        // "fe80:" and port "1", and the colon left in the host refuses it.
        if (a.host.find_first_of(bracketed ? "/ []" : "/ []:") != std::string::npos)
            return std::nullopt;
        if (portText.empty()) {
            // Gives 502 for Modbus TCP and 0 for the other kinds, which the check for port 0 below
            // then refuses.
            a.port = DefaultNetPort(a.kind);
        } else {
            // Five digits at most keep stoi from overflowing; 99999 still gets through to the
            // range check.
            if (portText.size() > 5 ||
                portText.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            const int port = std::stoi(portText);
            if (port < 1 || port > 65535) return std::nullopt;
            a.port = static_cast<std::uint16_t>(port);
        }
        if (a.port == 0) return std::nullopt;
        return a;
    }
    return std::nullopt;
}

bool IsNetworkPortName(const std::string& name) {
    return std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](const auto& s) {
        return name.compare(0, std::strlen(s.scheme), s.scheme) == 0;
    });
}

PortKind PortKindOf(const std::string& name) {
    for (const auto& s : kSchemes)
        if (name.compare(0, std::strlen(s.scheme), s.scheme) == 0) return s.kind;
    return PortKind::Serial;
}

const char* PortScheme(PortKind kind) {
    for (const auto& s : kSchemes)
        if (s.kind == kind) return s.scheme;
    return "";
}

// A host with a colon is a v6 address and gets its brackets back, or the port could not be told
// from it. The port is written even when it is the default.
std::string NetAddressName(const NetAddress& a) {
    const std::string scheme = PortScheme(a.kind);
    const bool v6 = a.host.find(':') != std::string::npos;
    return scheme + (v6 ? "[" + a.host + "]" : a.host) + ":" + std::to_string(a.port);
}

const char* PortKindWords(PortKind kind) {
    switch (kind) {
        case PortKind::Serial:
            return "serial";
        case PortKind::RawTcp:
            return "raw TCP";
        case PortKind::Rfc2217:
            return "RFC 2217";
        case PortKind::ModbusTcp:
            return "Modbus TCP";
    }
    return "?";
}

std::uint16_t DefaultNetPort(PortKind kind) {
    return kind == PortKind::ModbusTcp ? 502 : 0;
}

ComPortLine ComPortLineOf(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    // Indexes past 3 take the last format.
    const FrameFormat& f = FrameFormats[std::min<std::size_t>(frameFormatIndex, 3)];
    ComPortLine line;
    line.baud = BaudOfIndex(baudIndex);
    line.dataSize = 8;
    // RFC 2217 codes the parity as 1 none, 2 odd, 3 even, and one or two stop bits as 1 or 2. Even
    // parity with one stop bit thus gives 8, 3, 1.
    line.parity = f.parity == Parity::None ? 1 : f.parity == Parity::Odd ? 2 : 3;
    line.stopSize = static_cast<std::uint8_t>(f.stopBits);
    return line;
}

}  // namespace hb27

#pragma once
// Frames of another master's traffic for the listener's tests, built byte by byte with the
// textbook CRC: polls, answers, exceptions, writes, and a known stream of them (with a reply
// split in two, a missing reply, a damaged frame and an exception) that a test writes into a pty.

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "tests/link/LinkTestSupport.h"

namespace hb27::test::listen {

inline Bytes ReadRequest(std::uint8_t address, std::uint16_t first, std::uint16_t count) {
    return WithCrc({address, 0x03, static_cast<std::uint8_t>(first >> 8),
                    static_cast<std::uint8_t>(first & 0xFF), static_cast<std::uint8_t>(count >> 8),
                    static_cast<std::uint8_t>(count & 0xFF)});
}

// An answer carrying `data` as its values' bytes.
inline Bytes ReadReply(std::uint8_t address, const Bytes& data) {
    Bytes frame{address, 0x03, static_cast<std::uint8_t>(data.size())};
    frame.insert(frame.end(), data.begin(), data.end());
    return WithCrc(frame);
}

// An answer of 16-bit values.
inline Bytes ReadReply16(std::uint8_t address, const std::vector<std::uint16_t>& values) {
    Bytes data;
    for (std::uint16_t v : values) {
        data.push_back(static_cast<std::uint8_t>(v >> 8));
        data.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    return ReadReply(address, data);
}

inline Bytes ExceptionReply(std::uint8_t address, std::uint8_t function, std::uint8_t code) {
    return WithCrc({address, static_cast<std::uint8_t>(function | 0x80), code});
}

inline Bytes WriteRequest(std::uint8_t address, std::uint16_t first,
                          const std::vector<std::uint16_t>& values) {
    const auto n = static_cast<std::uint16_t>(values.size());
    Bytes frame{address,
                0x10,
                static_cast<std::uint8_t>(first >> 8),
                static_cast<std::uint8_t>(first & 0xFF),
                static_cast<std::uint8_t>(n >> 8),
                static_cast<std::uint8_t>(n & 0xFF),
                static_cast<std::uint8_t>(2 * n)};
    for (std::uint16_t v : values) {
        frame.push_back(static_cast<std::uint8_t>(v >> 8));
        frame.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    return WithCrc(frame);
}

inline Bytes WriteReply(std::uint8_t address, std::uint16_t first, std::uint16_t count) {
    return WithCrc({address, 0x10, static_cast<std::uint8_t>(first >> 8),
                    static_cast<std::uint8_t>(first & 0xFF), static_cast<std::uint8_t>(count >> 8),
                    static_cast<std::uint8_t>(count & 0xFF)});
}

// The frame with one byte changed: its CRC no longer holds.
inline Bytes Damaged(Bytes frame, std::size_t at = 3) {
    frame[at] ^= 0x5A;
    return frame;
}

// One write of the known stream: `afterMs` after the write before it.
struct Write {
    int afterMs;
    Bytes bytes;
};

// A panel polling its meters at 3 (three polls: one answered in two writes, one damaged, one
// answered), at 4 (an exception) and at 9 (never answered), as writes with gaps between them:
//   3: 3 polls, 2 answers, 1 damaged;  4: 1 poll, exception 2;  9: 2 polls, 2 no answers.
inline std::vector<Write> KnownStream() {
    const Bytes reply3 = ReadReply16(3, {0x0102, 0x0304});
    const Bytes firstPart(reply3.begin(), reply3.begin() + 4);
    const Bytes secondPart(reply3.begin() + 4, reply3.end());
    return {
        {0, ReadRequest(3, 100, 2)},
        {30, firstPart},
        {0, secondPart},
        {60, ReadRequest(9, 0, 1)},
        {250, ReadRequest(4, 10, 1)},
        {20, ExceptionReply(4, 0x03, 2)},
        {60, ReadRequest(3, 100, 2)},
        {25, Damaged(ReadReply16(3, {0x0102, 0x0304}))},
        {60, ReadRequest(9, 0, 1)},
        {250, ReadRequest(3, 100, 2)},
        {35, ReadReply16(3, {0x0105, 0x0306})},
    };
}

// Writes the stream into the pty, each write after its pause.
inline void WriteStream(const Pty& pty, const std::vector<Write>& stream) {
    for (const Write& w : stream) {
        if (w.afterMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(w.afterMs));
        pty.Write(w.bytes);
    }
}

}  // namespace hb27::test::listen

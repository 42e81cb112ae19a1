#pragma once
// How long characters take on the serial line: every wire time, frame gap and reply wait of the
// tool and of the simulated panel is worked out here, in whole microseconds or milliseconds,
// always rounded up so that a wait is never a little short.

#include <chrono>
#include <cstdint>

#include "link/panel/LinkSettings.h"

namespace hb27 {

struct LineTiming {
    int bitsPerCharacter = 11;  // start bit, 8 data bits, parity, stop bits
    std::uint32_t baud = 0;     // bits per second; 0 for a speed not known: every time is 0

    // The timing of a frame format and speed index as the serial line opens them: an index past
    // the table of speeds runs at the fastest one (BaudOfIndex), a format past the table takes
    // 11 bits a character, as the last one does.
    static constexpr LineTiming Of(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
        return {BitsPerCharacter(frameFormatIndex), BaudOfIndex(baudIndex)};
    }
    static constexpr LineTiming Of(const LinkSettings& settings) {
        return Of(settings.frameFormatIndex, settings.baudIndex);
    }

    // Time of halfCharacters / 2 characters (3.5 characters are 7 halves), in microseconds.
    constexpr std::chrono::microseconds HalfCharacters(long long halfCharacters) const {
        if (baud == 0) return std::chrono::microseconds(0);
        const long long bitMicroseconds = bitsPerCharacter * halfCharacters * 500000LL;
        return std::chrono::microseconds((bitMicroseconds + baud - 1) / baud);
    }

    // Time of `bytes` characters, in microseconds.
    constexpr std::chrono::microseconds Bytes(int bytes) const {
        return HalfCharacters(2LL * bytes);
    }

    // Time of `bytes` characters, in milliseconds.
    constexpr std::chrono::milliseconds BytesMs(int bytes) const {
        if (baud == 0) return std::chrono::milliseconds(0);
        const long long bitMilliseconds = static_cast<long long>(bitsPerCharacter) * bytes * 1000;
        return std::chrono::milliseconds((bitMilliseconds + baud - 1) / baud);
    }

    // 3.5 characters: the silence that ends a frame.
    constexpr std::chrono::microseconds FrameGap() const { return HalfCharacters(7); }

    // A fixed wait lengthened by the wire time of the reply it waits for (replyBytes long).
    constexpr std::chrono::milliseconds ReplyWait(int fixedMs, int replyBytes) const {
        return std::chrono::milliseconds(fixedMs) + BytesMs(replyBytes);
    }
};

}  // namespace hb27

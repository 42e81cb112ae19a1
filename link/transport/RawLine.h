#pragma once
// A tty as a raw 8-bit data line at one of the panel's frame formats and speeds: what the tool's
// serial line and the simulated panel both set on their side.

#include <cstdint>

#include <termios.h>

namespace hb27 {

// Turns `t` (the tty's settings as tcgetattr gave them) into raw 8-bit data at frame format
// `frameFormatIndex` (of FrameFormats; past the end: the last) and `baud` bits per second, and
// sets it on the tty: no translation, no echo, no signals, no flow control, and reads that
// return at once. A speed without a Bxxx constant (14400) is set in bits per second. False when
// the tty refuses the settings (errno says why).
bool SetRawLine(int fd, termios& t, std::uint8_t frameFormatIndex, std::uint32_t baud);

}  // namespace hb27

#pragma once
// Line speeds through the kernel's termios2 interface, which takes any speed in bits per second
// (14400 has no Bxxx constant) and reports the speed a line really runs at.

#include <cstdint>

namespace hb27 {

// Sets both directions of the tty to exactly `baud`; false when the driver refuses.
bool SetLineSpeed(int fd, std::uint32_t baud);

// The output speed the tty runs at, in bits per second; 0 when it cannot be read.
std::uint32_t LineSpeed(int fd);

}  // namespace hb27

#pragma once
// Small helpers for the link's tests: the textbook bitwise Modbus CRC to check ours against, the
// register image cell by cell, a link on a pseudo-terminal (the pty, environment, folder and
// polling helpers they build on are shared by all tests, in tests/common).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "link/exchange/Link.h"
#include "tests/common/Pty.h"
#include "tests/common/TestSupport.h"

namespace hb27::test {

using Bytes = std::vector<std::uint8_t>;

// The Modbus RTU CRC computed bit by bit as the Modbus over serial line guide describes it
// (polynomial 0xA001, start 0xFFFF); on the line its low byte goes first.
inline std::uint16_t StandardCrc(const std::uint8_t* bytes, std::size_t length) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t k = 0; k < length; ++k) {
        crc ^= bytes[k];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// The frame with its CRC appended as it goes on the line.
inline Bytes WithCrc(Bytes frame) {
    const std::uint16_t crc = StandardCrc(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

// Every cell of the image, by register, for comparison.
inline std::map<int, std::uint32_t> Cells(const RegisterImage& image) {
    std::map<int, std::uint32_t> cells;
    for (int r = 4000; r < 4040; ++r)
        cells[r] = image[r];
    for (int r = 4300; r < 4350; ++r)
        cells[r] = image[r];
    for (int r = 7500; r < 7700; ++r)
        cells[r] = image[r];
    return cells;
}

inline Bytes TxBytes(const Link& link, int length) {
    return Bytes(link.port.txBuffer.begin(), link.port.txBuffer.begin() + length);
}

inline Bytes RxBytes(const Link& link, int length) {
    return Bytes(link.port.rxBuffer.begin(), link.port.rxBuffer.begin() + length);
}

// A link with its COM1 on a pty of its own and lock files in a private folder.
class LinkOnPty : public ::testing::Test {
protected:
    TempDir lockDir;
    Pty pty;
    ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    ScopedEnv com1Env{"HB27_COM1", pty.slavePath()};
    Link link;

    void OpenCom1() { ASSERT_EQ(OpenPort(link, 0, 1, 2), 1); }

    // Sends bytes from the far end and waits until the link sees all of them waiting.
    void Arrive(const Bytes& bytes, int alreadyWaiting = 0) {
        pty.Write(bytes);
        const int want = alreadyWaiting + static_cast<int>(bytes.size());
        ASSERT_TRUE(Eventually([&] { return PendingBytes(link) >= want; }))
            << "waiting: " << PendingBytes(link) << ", sent: " << want;
    }
};

}  // namespace hb27::test

#pragma once
// Modbus RTU frames: the CRC, the request builders, the reply check and the copy of a read
// reply into the register image.

#include <cstddef>
#include <cstdint>

namespace hb27 {

struct Link;

// Value-type codes; also the register type of a slave record.
enum ValueKind : int {
    kChar = 0,
    kUnsignedChar = 1,
    kInt = 2,
    kUnsignedInt = 3,
    kLong = 4,
    kUnsignedLong = 5,
    kFloat = 6,
};

// CRC over bytes[0..lastIndex]; the high byte of the result is the one sent first.
std::uint16_t ModbusCrc16(std::size_t lastIndex, const std::uint8_t* bytes);

// Builders fill txBuffer and return the frame's length. A count that would not fit the frame's
// byte count or txBuffer is clamped to the largest that does (127 or 63), so nothing is ever
// written past txBuffer; registers beyond the bank go out as 0, so nothing is read past it.
int BuildReadRequest(Link& link, std::uint8_t slave, std::uint16_t firstRegister,
                     std::uint16_t count);
int BuildWriteRequest16(Link& link, std::uint8_t slave, std::uint16_t firstRegister,
                        std::uint16_t count, const std::uint32_t* bank);
int BuildWriteRequest32(Link& link, std::uint8_t slave, std::uint16_t firstRegister,
                        std::uint16_t count);

// Index of the last byte of the reply to a read of count values of that kind.
int ExpectedReplyIndex(int count, int valueKind);

// Reads the reply with ReceiveReply: the function code (3, 16, 17), 0 for a reply from another
// address, with a bad CRC or under 3 bytes, minus the exception code, or -1 for anything else.
int CheckReply(Link& link, std::uint8_t slave);

// Copies the function 3 reply in rxBuffer into the image: 1, or -1 on a CRC mismatch. The byte
// count is trusted only as far as the checked frame reaches (lastIndex), so a reply never writes
// beyond the block it answers; values that would fall outside the bank are dropped.
int StoreReadReply(Link& link, std::uint16_t firstRegister, int lastIndex);

}  // namespace hb27

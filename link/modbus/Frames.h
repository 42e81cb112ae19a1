#pragma once
// Modbus RTU frames: the CRC, the request builders, the reply check and the copy of a read
// reply into the register image.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/modbus/ModbusCodes.h"
#include "link/panel/RegisterImage.h"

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

// Whether the last two of a frame's `length` bytes are the CRC of the bytes before them (high
// byte first); false for a frame of under 3 bytes. Every check of a frame's CRC is this one.
bool CrcGood(const std::uint8_t* frame, std::size_t length);

// How long a Modbus RTU frame beginning with b (`have` bytes of it there) is, by its function:
// as a request and as a reply, 0 where there is no such frame or its header is too short yet to
// tell (an exception has only a reply). nullopt for a function whose frames are not known here,
// or fewer than two bytes. Whoever reads frames off a bus without knowing what was asked (the
// listener, the line doctor) tells them apart by these lengths and their CRC.
struct FrameLengths {
    std::size_t request = 0;
    std::size_t reply = 0;
};
std::optional<FrameLengths> FrameLengthsOf(const std::uint8_t* b, std::size_t have);

// Writes the CRC of a frame's first length - 2 bytes into its last two (length >= 3); returns
// length. Every frame that gets a CRC gets it here.
std::size_t PutCrc(std::uint8_t* frame, std::size_t length);

// Appends the CRC of frame[from..] to the frame.
void AppendCrc(std::vector<std::uint8_t>& frame, std::size_t from = 0);

// Frames are built in, and read from, a buffer of this size (the port's transmit and receive
// buffers).
inline constexpr std::size_t kFrameBufferSize = 300;
using FrameBuffer = std::array<std::uint8_t, kFrameBufferSize>;

// Builders fill tx from byte 0 and return the frame's length; they read nothing but their
// arguments. A count that would not fit the frame's byte count is clamped to the largest that
// does (127 or 63), so nothing is ever written past tx. The values of a write come from the bank
// RegisterImage::BankOf(firstRegister) names; registers past its end go out as 0.
int BuildReadRequest(FrameBuffer& tx, std::uint8_t slave, std::uint16_t firstRegister,
                     std::uint16_t count);
int BuildWriteRequest16(FrameBuffer& tx, const RegisterImage& image, std::uint8_t slave,
                        std::uint16_t firstRegister, std::uint16_t count);
int BuildWriteRequest32(FrameBuffer& tx, const RegisterImage& image, std::uint8_t slave,
                        std::uint16_t firstRegister, std::uint16_t count);
// The write request for a block: 32-bit registers from 7500 on, 16-bit below.
int BuildWriteRequest(FrameBuffer& tx, const RegisterImage& image, std::uint8_t slave,
                      std::uint16_t firstRegister, std::uint16_t count);

// Bytes of one value of that kind on the wire: 1, 2 or 4; 0 for a code that names no kind.
int ValueWidth(int valueKind);

// Index of the last byte of the reply to a read of count values of `width` bytes each.
constexpr int ReadReplyLastIndex(int count, int width) {
    return 4 + width * count;
}

// Index of the last byte of the reply to a read of count values of that kind (4 for a code that
// names no kind).
int ExpectedReplyIndex(int count, int valueKind);

// Judges the first length bytes of rx as a reply from slave: the function code
// (kReadHoldingRegisters, kWriteMultipleRegisters, kReportServerId), 0 for a reply from another
// address, with a bad CRC or under 3 bytes, minus the exception code, or -1 for anything else.
int CheckReplyFrame(const FrameBuffer& rx, int length, std::uint8_t slave);

// Copies the function 3 reply in rx (bytes 0..lastIndex) into the image: 1, or -1 on a CRC
// mismatch. The byte count is trusted only as far as the checked frame reaches, so a reply never
// writes beyond the block it answers; values that would fall outside the bank
// RegisterImage::BankOf(firstRegister) are dropped.
int StoreReadReply(RegisterImage& image, const FrameBuffer& rx, std::uint16_t firstRegister,
                   int lastIndex);

}  // namespace hb27

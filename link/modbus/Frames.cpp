#include "link/modbus/Frames.h"

#include <algorithm>
#include <array>

namespace hb27 {
namespace {

// The two lookup tables of the Modbus RTU CRC: entry i holds the low byte (first table) and the
// high byte (second table) of the reflected CRC-16 (0xA001) of the single byte i started from 0.
struct CrcTables {
    std::array<std::uint8_t, 256> first{};
    std::array<std::uint8_t, 256> second{};
};

constexpr CrcTables MakeCrcTables() {
    CrcTables t;
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        t.first[i] = static_cast<std::uint8_t>(crc & 0xFF);
        t.second[i] = static_cast<std::uint8_t>(crc >> 8);
    }
    return t;
}

constexpr CrcTables kCrc = MakeCrcTables();
static_assert(kCrc.first[1] == 0xC1 && kCrc.second[1] == 0xC0);
static_assert(kCrc.first[255] == 0x40 && kCrc.second[255] == 0x40);

constexpr int kMaxCount16 = 127;  // byte count 254
constexpr int kMaxCount32 = 63;   // byte count 252

void PutHeader(std::uint8_t* tx, std::uint8_t slave, std::uint8_t function, std::uint16_t first,
               std::uint16_t count) {
    tx[0] = slave;
    tx[1] = function;
    tx[2] = static_cast<std::uint8_t>(first >> 8);
    tx[3] = static_cast<std::uint8_t>(first & 0xFF);
    tx[4] = static_cast<std::uint8_t>(count >> 8);
    tx[5] = static_cast<std::uint8_t>(count & 0xFF);
}

// The value of register reg for a write starting at firstRegister: a register outside that bank
// has no cell there and is sent as 0 rather than read from beyond the bank.
std::uint32_t CellOrZero(const RegisterImage& image, int firstRegister, int reg) {
    if (!RegisterImage::BankOf(firstRegister).Holds(reg)) return 0;
    const std::uint32_t* cell = image.Cell(reg);
    return cell ? *cell : 0;
}

// A function 16 request of count registers of `width` bytes each, most significant byte first.
int BuildWrite(FrameBuffer& tx, const RegisterImage& image, std::uint8_t slave,
               std::uint16_t firstRegister, std::uint16_t count, int width) {
    count = std::min<std::uint16_t>(count, width == 2 ? kMaxCount16 : kMaxCount32);
    PutHeader(tx.data(), slave, kWriteMultipleRegisters, firstRegister, count);
    tx[6] = static_cast<std::uint8_t>(width * count);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t cell = CellOrZero(image, firstRegister, firstRegister + i);
        for (int b = 0; b < width; ++b)
            tx[static_cast<std::size_t>(7 + width * i + b)] =
                static_cast<std::uint8_t>(cell >> (8 * (width - 1 - b)));
    }
    return static_cast<int>(PutCrc(tx.data(), static_cast<std::size_t>(width * count + 9)));
}

}  // namespace

std::uint16_t ModbusCrc16(std::size_t lastIndex, const std::uint8_t* bytes) {
    std::uint8_t hi = 0xFF, lo = 0xFF;
    for (std::size_t k = 0; k <= lastIndex; ++k) {
        const std::uint8_t i = bytes[k] ^ hi;
        hi = kCrc.first[i] ^ lo;
        lo = kCrc.second[i];
    }
    return static_cast<std::uint16_t>(hi << 8 | lo);
}

std::optional<FrameLengths> FrameLengthsOf(const std::uint8_t* b, std::size_t have) {
    if (have < 2) return std::nullopt;
    const int f = b[1];
    // A length the byte at i gives, once it has come.
    const auto given = [&](std::size_t i, std::size_t plus) -> std::size_t {
        return have > i ? b[i] + plus : 0;
    };
    if (IsExceptionReply(f)) return FrameLengths{0, 5};
    switch (f) {
        case 1:
        case 2:
        case kReadHoldingRegisters:
        case 4:
            return FrameLengths{8, given(2, 5)};
        case 5:
        case 6:
            return FrameLengths{8, 8};
        case 7:
            return FrameLengths{4, 5};
        case 15:
        case kWriteMultipleRegisters:
            return FrameLengths{given(6, 9), 8};
        case kReportServerId:
            return FrameLengths{4, given(2, 5)};
        default:
            return std::nullopt;
    }
}

bool CrcGood(const std::uint8_t* frame, std::size_t length) {
    if (length < 3) return false;
    const std::uint16_t received =
        static_cast<std::uint16_t>(frame[length - 2] << 8 | frame[length - 1]);
    return ModbusCrc16(length - 3, frame) == received;
}

std::size_t PutCrc(std::uint8_t* frame, std::size_t length) {
    const std::uint16_t crc = ModbusCrc16(length - 3, frame);
    frame[length - 2] = static_cast<std::uint8_t>(crc >> 8);
    frame[length - 1] = static_cast<std::uint8_t>(crc & 0xFF);
    return length;
}

void AppendCrc(std::vector<std::uint8_t>& frame, std::size_t from) {
    frame.resize(frame.size() + 2);
    PutCrc(frame.data() + from, frame.size() - from);
}

int BuildReadRequest(FrameBuffer& tx, std::uint8_t slave, std::uint16_t firstRegister,
                     std::uint16_t count) {
    PutHeader(tx.data(), slave, kReadHoldingRegisters, firstRegister, count);
    return static_cast<int>(PutCrc(tx.data(), 8));
}

int BuildWriteRequest16(FrameBuffer& tx, const RegisterImage& image, std::uint8_t slave,
                        std::uint16_t firstRegister, std::uint16_t count) {
    return BuildWrite(tx, image, slave, firstRegister, count, 2);
}

int BuildWriteRequest32(FrameBuffer& tx, const RegisterImage& image, std::uint8_t slave,
                        std::uint16_t firstRegister, std::uint16_t count) {
    return BuildWrite(tx, image, slave, firstRegister, count, 4);
}

int BuildWriteRequest(FrameBuffer& tx, const RegisterImage& image, std::uint8_t slave,
                      std::uint16_t firstRegister, std::uint16_t count) {
    return RegisterImage::BankOf(firstRegister).wide
               ? BuildWriteRequest32(tx, image, slave, firstRegister, count)
               : BuildWriteRequest16(tx, image, slave, firstRegister, count);
}

int ValueWidth(int valueKind) {
    switch (valueKind) {
        case kChar:
        case kUnsignedChar:
            return 1;
        case kInt:
        case kUnsignedInt:
            return 2;
        case kLong:
        case kUnsignedLong:
        case kFloat:
            return 4;
        default:
            return 0;
    }
}

int ExpectedReplyIndex(int count, int valueKind) {
    return ReadReplyLastIndex(count, ValueWidth(valueKind));
}

int CheckReplyFrame(const FrameBuffer& rx, int length, std::uint8_t slave) {
    if (rx[0] != slave) return 0;
    if (length < 3 || length > static_cast<int>(rx.size()) ||
        !CrcGood(rx.data(), static_cast<std::size_t>(length)))
        return 0;
    switch (rx[1]) {
        case kReadHoldingRegisters:
        case kWriteMultipleRegisters:
        case kReportServerId:
            return rx[1];
        case ExceptionReplyOf(kReadHoldingRegisters):
        case ExceptionReplyOf(kWriteMultipleRegisters):
            return -static_cast<int>(rx[2]);
        default:
            return -1;
    }
}

int StoreReadReply(RegisterImage& image, const FrameBuffer& rx, std::uint16_t firstRegister,
                   int lastIndex) {
    // A last index outside the buffer cannot be a reply of ours.
    if (lastIndex < 2 || lastIndex >= static_cast<int>(rx.size())) return -1;
    if (!CrcGood(rx.data(), static_cast<std::size_t>(lastIndex) + 1)) return -1;

    const BankRange bank = RegisterImage::BankOf(firstRegister);
    const int width = bank.wide ? 4 : 2;
    // The byte count says how many values there are, but only the data bytes inside the frame
    // whose CRC was checked count: a byte count larger than the frame cannot reach beyond the block
    // that was asked for. Values outside the bank are dropped as well.
    const int values = std::min<int>(rx[2], lastIndex - 4) / width;
    for (int i = 0; i < values; ++i) {
        const int reg = firstRegister + i;
        if (reg < bank.first) continue;
        if (!bank.Holds(reg)) break;
        const int at = 3 + width * i;
        std::uint32_t v = 0;
        for (int b = 0; b < width; ++b)
            v = v << 8 | rx[static_cast<std::size_t>(at + b)];
        *image.Cell(reg) = v;
    }
    return 1;
}

}  // namespace hb27

/*
 * Turns one request and reply on the simulated serial line into two lines of readable log text.
 * FormatExchange puts the parts together: the time stamp, the line settings, the raw bytes in hex
 * and, in brackets, what those bytes mean. The request is decoded from its own bytes, while a read
 * reply needs the request beside it, because the reply doesn't say which registers it carries.
 * Each frame's CRC is checked before its fields are decoded, so a damaged frame gets a short
 * remark instead of invented values. The functions keep no state between calls.
 */
#include "sim/BusLog.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "link/exchange/Engine.h"
#include "link/modbus/ModbusCodes.h"
#include "link/panel/LinkSettings.h"
#include "link/panel/PanelMap.h"
#include "link/panel/RegisterImage.h"
#include "sim/FrameBytes.h"

namespace hb27::sim {
namespace {

// The register's bank decides the form: a wide cell is shown as raw bits and as the float they
// encode, so 0x41BB3333 reads "0x41BB3333 (23.4)"; others are plain unsigned decimals.
std::string Value(int reg, std::uint32_t v) {
    char text[48];
    if (RegisterImage::BankOf(reg).wide) {
        std::snprintf(text, sizeof text, "0x%08X (%g)", v,
                      static_cast<double>(std::bit_cast<float>(v)));
    } else {
        std::snprintf(text, sizeof text, "%u", v);
    }
    return text;
}

// Values packed from `at`, `width` bytes each, as "v v v".
std::string Values(const Bytes& b, std::size_t at, int first, int count, int width) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const std::size_t p = at + static_cast<std::size_t>(i * width);
        // A count larger than the frame can hold ends the list early instead of reading past the
        // buffer.
        if (p + static_cast<std::size_t>(width) > b.size()) break;
        std::uint32_t v = static_cast<std::uint32_t>(Word(b, p));
        // High word first: 0x41BB followed by 0x3333 gives 0x41BB3333.
        if (width == 4) v = v << 16 | static_cast<std::uint32_t>(Word(b, p + 2));
        if (i) out += ' ';
        // Register numbers advance by one per value, even when each value takes four bytes.
        out += Value(first + i, v);
    }
    return out;
}

// The log's own words for the exception codes the panel uses: the usual English names, as a
// technician reading the log alongside other Modbus tools knows them.
const char* ExceptionText(int code) {
    static constexpr struct {
        int code;
        const char* words;
    } kExceptionWords[] = {
        {kIllegalFunction, "illegal function"},
        {kIllegalDataAddress, "illegal data address"},
        {kIllegalDataValue, "illegal data value"},
        {kServerDeviceFailure, "device failure"},
        {kAcknowledge, "acknowledged, still working"},
        {kServerDeviceBusy, "device busy"},
        {kNegativeAcknowledge, "negative acknowledge"},
        {kMemoryParityError, "memory parity error"},
        {kGatewayPathUnavailable, "gateway path unavailable"},
        {kGatewayTargetFailed, "gateway target failed to respond"},
    };
    if (FindException(code))
        for (const auto& w : kExceptionWords)
            if (w.code == code) return w.words;
    return "exception";
}

}  // namespace

std::string HexBytes(const Bytes& bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    // Room for a space, two digits and the terminating zero.
    char hex[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", bytes[i]);
        out += hex;
    }
    return out;
}

std::string DescribeRequest(const Bytes& r) {
    // Address, function and two CRC bytes are the least a frame can have; this also makes r[0] and
    // r[1] valid below.
    if (r.size() < 4) return "too short for a frame";
    if (!CrcGood(r)) return "bad CRC";
    std::string out = "to " + std::to_string(r[0]) + ", function " + std::to_string(r[1]);
    if (r[1] == kReadHoldingRegisters && r.size() == 8) {
        out += ": read " + std::to_string(Word(r, 2)) + " x" + std::to_string(Word(r, 4));
    } else if (r[1] == kWriteMultipleRegisters && r.size() >= 9) {
        const int first = Word(r, 2), count = Word(r, 4);
        // The data starts at byte 7, after address, function, first register, count and the byte
        // count. The first register's bank sets the width for the whole block.
        out += ": write " + std::to_string(first) + " x" + std::to_string(count) + ": " +
               Values(r, 7, first, count, RegisterImage::BankOf(first).Width());
    }
    return out;
}

std::string DescribeReply(const Bytes& request, const Bytes& reply) {
    if (reply.empty()) return "no reply";
    if (!CrcGood(reply)) return "bad CRC or not a whole frame";
    std::string out = "from " + std::to_string(reply[0]) + ", ";
    if (IsExceptionReply(reply[1])) {
        // A whole exception reply has five bytes: address, function, code and CRC. Any shorter one
        // is shown as code 0.
        const int code = reply.size() >= 5 ? reply[2] : 0;
        return out + "exception " + std::to_string(code) + " (" + ExceptionText(code) + ")";
    }
    // The request is used only when it is intact and has the same function; otherwise a read reply
    // falls through to its bare function number.
    const bool paired = request.size() >= 8 && CrcGood(request) && request[1] == reply[1];
    if (reply[1] == kReadHoldingRegisters && paired && reply.size() >= 5) {
        const int first = Word(request, 2);
        const int width = RegisterImage::BankOf(first).Width();
        // The reply gives its length in bytes: 8 bytes of 4-byte values from 7500 are two
        // registers, shown as 7500..7501.
        const int count = reply[2] / width;
        return out + std::to_string(first) + ".." + std::to_string(first + count - 1) + " = " +
               Values(reply, 3, first, count, width);
    }
    // A write reply repeats the first register and the count, so it is described without the
    // request.
    if (reply[1] == kWriteMultipleRegisters && reply.size() == 8) {
        return out + "wrote " + std::to_string(Word(reply, 2)) + " x" +
               std::to_string(Word(reply, 4));
    }
    return out + "function " + std::to_string(reply[1]);
}

std::string DescribeLine(std::uint32_t baud, int frameFormat) {
    const char* format = frameFormat >= 0 && frameFormat < static_cast<int>(FrameFormats.size())
                             ? FrameFormats[static_cast<std::size_t>(frameFormat)].text
                             : "?";
    return std::to_string(baud) + " " + format;
}

std::string FormatExchange(const Exchange& e, const std::string& note) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(e.time);
    // The calendar time has whole seconds only, so the milliseconds are taken separately from the
    // same time point.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(e.time.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char head[64];
    std::snprintf(head, sizeof head, "%s.%03lld", stamp, static_cast<long long>(ms));
    std::string out = std::string(head) + "  " + DescribeLine(e.baud, e.frameFormat) +
                      "  request " + HexBytes(e.request) + "  [" + DescribeRequest(e.request) +
                      "]\n";
    // Padded to the width of "request", so that the hex bytes of both lines start in the same
    // column.
    out += std::string(head) + "  " + DescribeLine(e.baud, e.frameFormat) + "  reply   ";
    if (e.reply.empty()) {
        out += "none";
        // The note appears only when there is no reply; with one, it is dropped.
        if (!note.empty()) out += " (" + note + ")";
    } else {
        out += HexBytes(e.reply) + "  [" + DescribeReply(e.request, e.reply) + "]";
    }
    return out + "\n";
}

}  // namespace hb27::sim

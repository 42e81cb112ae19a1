/*
 * Turns the bytes of one Modbus frame record into fields and a line of text, with phrases passed
 * through the caller's FrameWords. DecodeFrame picks the path by direction: DecodeRequest or
 * DecodeReply fills a DecodedFrame, leaving length and CRC to CheckFrame and payload to
 * TakeValues. The block name comes next and Words runs last, because it reads the fields set
 * before it. FormatFrameLine joins that text to the other columns, and FrameLinePrinter writes the
 * line to its stream. Nothing is kept between calls, so a read reply gets its register from the
 * request fields stored in its own record.
 */
#include "link/exchange/FrameDecode.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "link/modbus/Frames.h"
#include "link/panel/LinkSettings.h"
#include "link/transport/NetLine.h"
#include "link/transport/Transport.h"

namespace hb27 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// High byte first: 0F A6 gives 0x0FA6, 4006. There is no bounds check, so the caller must know
// that byte i + 1 exists.
int Word(const Bytes& b, std::size_t i) {
    return b[i] << 8 | b[i + 1];
}

// The casts come before the shifts because a byte is otherwise promoted to int, where a top byte
// of 0x80 or more shifted by 24 reaches the sign bit.
std::uint32_t Long(const Bytes& b, std::size_t i) {
    return static_cast<std::uint32_t>(b[i]) << 24 | static_cast<std::uint32_t>(b[i + 1]) << 16 |
           static_cast<std::uint32_t>(b[i + 2]) << 8 | b[i + 3];
}

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string Bytes2(std::uint8_t a, std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X %02X", a, b);
    return text;
}

// Values from byte `at` on, as many whole ones as the bytes hold (at most `count` when >= 0).
void TakeValues(const Bytes& b, std::size_t at, std::size_t end, bool wide, int count,
                DecodedFrame& d) {
    const std::size_t size = wide ? 4 : 2;
    // A value cut off by `end` is dropped: narrow values from 3 with an end of 10 are taken at 3,
    // 5 and 7, and 9 is refused since 9 + 2 passes the end. The limit counts d.values, so that
    // vector must be empty on entry.
    for (std::size_t i = at;
         i + size <= end && (count < 0 || static_cast<int>(d.values.size()) < count); i += size) {
        d.values.push_back(wide ? Long(b, i) : static_cast<std::uint32_t>(Word(b, i)));
    }
}

std::string ValuesText(const DecodedFrame& d) {
    std::string text;
    for (std::uint32_t v : d.values) {
        text += ' ';
        if (d.wide) {
            // bit_cast keeps the 32 bits and rereads them as a float: 0x3F800000 is followed by
            // (1).
            text += Hex(v, 8) + " (" + FloatText(std::bit_cast<float>(v)) + ")";
        } else {
            text += std::to_string(v);
        }
    }
    return text;
}

std::string RegisterText(const DecodedFrame& d, const FrameWords& w) {
    std::string text = std::to_string(d.firstRegister);
    if (!d.block.empty()) text += " " + w(d.block.c_str());
    return text;
}

// Puts the separator only between non-empty parts, so callers need not know which comes first.
// Words uses += instead when a piece belongs to the part just added.
void Join(std::string& text, const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += " · ";
    text += part;
}

// The CRC of the frame's first `length` bytes, the shortness and the bytes beyond it.
void CheckFrame(const Bytes& b, int length, DecodedFrame& d) {
    d.frameLength = length;
    const int n = static_cast<int>(b.size());
    if (n < length) {
        // With bytes missing the CRC cannot be located, so crc stays None and extraBytes 0.
        d.isShort = true;
        return;
    }
    // Ten bytes for a length of 8 leave 2 extra, and the CRC is still checked over the first 8, so
    // trailing bytes do not turn a good frame bad.
    d.extraBytes = n - length;
    d.crc = CrcGood(b.data(), static_cast<std::size_t>(length)) ? CrcState::Good : CrcState::Bad;
}

void DecodeRequest(const Bytes& b, DecodedFrame& d) {
    // Register and count end at byte 5, so six bytes are enough to show them; CheckFrame then
    // marks anything under the full 8 as short.
    if (d.function == kReadHoldingRegisters && b.size() >= 6) {
        d.firstRegister = Word(b, 2);
        d.count = Word(b, 4);
        CheckFrame(b, 8, d);
    } else if (d.function == kWriteMultipleRegisters && b.size() >= 7) {
        d.firstRegister = Word(b, 2);
        d.count = Word(b, 4);
        d.wide = IsWideRegister(static_cast<std::uint16_t>(d.firstRegister));
        // Seven bytes of header, b[6] of data and two of CRC: four data bytes make a 13-byte frame
        // with its values in bytes 7 to 10.
        CheckFrame(b, 9 + b[6], d);
        // The end is the nearer of the data's and the buffer's, so a cut frame yields only the
        // values it holds and the CRC is not read as a value.
        TakeValues(b, 7, std::min<std::size_t>(b.size(), 7u + b[6]), d.wide, d.count, d);
    } else if (d.function == kReadHoldingRegisters || d.function == kWriteMultipleRegisters) {
        d.isShort = true;
    } else if (b.size() >= 4) {
        // The layout of other functions is not known here, so all the bytes count as the frame:
        // the CRC can be judged, but not missing or extra bytes.
        CheckFrame(b, static_cast<int>(b.size()), d);
    }
}

void DecodeReply(const FrameRecord& r, const Bytes& b, DecodedFrame& d) {
    // A requestFunction of 0 means that no request is known, so there is no address to compare
    // with.
    d.otherAddress = r.requestFunction != 0 && d.address != r.requestAddress;
    if (IsExceptionReply(d.function)) {
        if (b.size() >= 3) d.exception = b[2];
        CheckFrame(b, 5, d);
    } else if (d.function == kReadHoldingRegisters && b.size() >= 3) {
        // A read reply has only a byte count before its data, so the register, and with it the
        // width of the values, comes from the request.
        d.firstRegister = r.requestFirst;
        d.wide = IsWideRegister(r.requestFirst);
        const int byteCount = b[2];
        // Eight data bytes are 2 wide values or 4 narrow ones.
        d.count = byteCount / (d.wide ? 4 : 2);
        CheckFrame(b, 5 + byteCount, d);
        TakeValues(b, 3, std::min<std::size_t>(b.size(), 3u + byteCount), d.wide, -1, d);
    } else if (d.function == kWriteMultipleRegisters && b.size() >= 6) {
        d.firstRegister = Word(b, 2);
        d.count = Word(b, 4);
        CheckFrame(b, 8, d);
    } else if (d.function == kReadHoldingRegisters || d.function == kWriteMultipleRegisters ||
               b.size() < 3) {
        // Too little came to work out a length. A read reply falls back on the length recorded
        // with it, a write reply has a fixed 8, and for another function frameLength stays 0,
        // unknown.
        d.isShort = true;
        if (d.function == kReadHoldingRegisters) d.frameLength = r.expectedLength;
        if (d.function == kWriteMultipleRegisters) d.frameLength = 8;
    } else {
        CheckFrame(b, static_cast<int>(b.size()), d);
    }
    // Exceptions and cut replies carry no register; the request's lets DecodeFrame still name the
    // block.
    if (d.firstRegister < 0 && r.requestFunction != 0) d.firstRegister = r.requestFirst;
}

std::string Words(const FrameRecord& r, const DecodedFrame& d, const FrameWords& w) {
    const Bytes& b = r.bytes;
    std::string text;
    if (r.direction == FrameDirection::PortFailed || r.direction == FrameDirection::LineLost)
        return r.note;
    if (r.direction == FrameDirection::Missing) {
        text = w(QT_TRANSLATE_NOOP("hb27::FrameWords", "sin respuesta tras")) + " " +
               std::to_string(r.afterMs) + " ms: " + std::to_string(r.waitingBytes) + " " +
               w(QT_TRANSLATE_NOOP("hb27::FrameWords", "de")) + " " +
               std::to_string(r.expectedLength) + " bytes";
        if (d.firstRegister >= 0)
            Join(text, w(QT_TRANSLATE_NOOP("hb27::FrameWords", "a")) + " " + RegisterText(d, w));
        return text;
    }
    if (r.direction == FrameDirection::Stray) {
        return std::to_string(b.size()) + " " +
               (b.size() == 1 ? w(QT_TRANSLATE_NOOP("hb27::FrameWords", "byte suelto"))
                              : w(QT_TRANSLATE_NOOP("hb27::FrameWords", "bytes sueltos")));
    }
    // Shortest first and the values last, so that a narrow column loses only values.
    if (r.direction == FrameDirection::Reply) {
        text = w(QT_TRANSLATE_NOOP("hb27::FrameWords", "tras")) + " " + std::to_string(r.afterMs) +
               " ms: " +
               (r.complete ? w(QT_TRANSLATE_NOOP("hb27::FrameWords", "completa"))
                           : w(QT_TRANSLATE_NOOP("hb27::FrameWords", "incompleta")));
    }
    if (b.empty()) {
        Join(text, w(QT_TRANSLATE_NOOP("hb27::FrameWords", "nada")));
        return text;
    }
    Join(text, w(QT_TRANSLATE_NOOP("hb27::FrameWords", "dir.")) + " " + std::to_string(d.address));
    if (d.otherAddress) text += " " + w(QT_TRANSLATE_NOOP("hb27::FrameWords", "(no la pedida)"));
    if (b.size() >= 2) {
        std::string fn = "fn " + std::to_string(d.function);
        if (IsExceptionReply(d.function)) {
            // The high bit only marks the exception, so it is masked off to show the function that
            // was asked for: 0x83 gives fn 3.
            fn = "fn " + std::to_string(d.function & 0x7F) + " " +
                 w(QT_TRANSLATE_NOOP("hb27::FrameWords", "excepción"));
            // Without the third byte d.exception is still its default 0, which is no code to
            // print.
            if (b.size() >= 3)
                fn +=
                    " " + std::to_string(d.exception) + " (" + ExceptionName(d.exception, w) + ")";
        } else if (r.direction == FrameDirection::Request) {
            if (d.function == kReadHoldingRegisters)
                fn += " " + w(QT_TRANSLATE_NOOP("hb27::FrameWords", "leer"));
            if (d.function == kWriteMultipleRegisters)
                fn += " " + w(QT_TRANSLATE_NOOP("hb27::FrameWords", "escribir"));
        }
        Join(text, fn);
    }
    if (d.isShort) {
        std::string part =
            w(QT_TRANSLATE_NOOP("hb27::FrameWords", "corta:")) + " " + std::to_string(b.size());
        if (d.frameLength > 0)
            part += " " + w(QT_TRANSLATE_NOOP("hb27::FrameWords", "de")) + " " +
                    std::to_string(d.frameLength);
        Join(text, part + " bytes");
    } else if (d.crc == CrcState::Good) {
        Join(text, w(QT_TRANSLATE_NOOP("hb27::FrameWords", "CRC bien")));
    } else if (d.crc == CrcState::Bad) {
        // Works from frameLength, not b.size(), because extra bytes may follow the CRC. Bad is set
        // only when at least that many bytes came, so the last two of the frame can be read.
        const int n = d.frameLength;
        const std::uint16_t crc = ModbusCrc16(static_cast<std::size_t>(n - 3), b.data());
        Join(text, w(QT_TRANSLATE_NOOP("hb27::FrameWords", "CRC MAL")) + " (" +
                       Bytes2(b[n - 2], b[n - 1]) + ", " +
                       w(QT_TRANSLATE_NOOP("hb27::FrameWords", "debía")) + " " +
                       Bytes2(static_cast<std::uint8_t>(crc >> 8), crc & 0xFF) + ")");
    }
    if (d.extraBytes > 0)
        Join(text, "+" + std::to_string(d.extraBytes) + " " +
                       w(QT_TRANSLATE_NOOP("hb27::FrameWords", "bytes de más")));
    // An exception, or a reply of two bytes, has its register from the request alone and no count
    // or values to go with it, so the part is left out.
    if (d.firstRegister >= 0 && b.size() > 2 && !IsExceptionReply(d.function)) {
        std::string what = RegisterText(d, w);
        if (d.count >= 0) what += " ×" + std::to_string(d.count);
        if (!d.values.empty()) what += ":" + ValuesText(d);
        Join(text, what);
    }
    return text;
}

}  // namespace

namespace {

// The monitor's words for the exception codes, by code.
constexpr auto kExceptionWords = [] {
    std::array<const char*, 12> w{};
    w[kIllegalFunction] = QT_TRANSLATE_NOOP("hb27::FrameWords", "función no admitida");
    w[kIllegalDataAddress] =
        QT_TRANSLATE_NOOP("hb27::FrameWords", "dirección de registro no válida");
    w[kIllegalDataValue] = QT_TRANSLATE_NOOP("hb27::FrameWords", "valor no válido");
    w[kServerDeviceFailure] = QT_TRANSLATE_NOOP("hb27::FrameWords", "fallo del esclavo");
    w[kAcknowledge] = QT_TRANSLATE_NOOP("hb27::FrameWords", "aceptada, en curso");
    w[kServerDeviceBusy] = QT_TRANSLATE_NOOP("hb27::FrameWords", "esclavo ocupado");
    w[kNegativeAcknowledge] = QT_TRANSLATE_NOOP("hb27::FrameWords", "no ejecutada");
    w[kMemoryParityError] = QT_TRANSLATE_NOOP("hb27::FrameWords", "error de paridad de memoria");
    w[kGatewayPathUnavailable] = QT_TRANSLATE_NOOP("hb27::FrameWords", "pasarela sin ruta");
    w[kGatewayTargetFailed] =
        QT_TRANSLATE_NOOP("hb27::FrameWords", "el equipo tras la pasarela no responde");
    return w;
}();
// ExceptionName indexes the table without a range test. This check backs it: a code in
// ModbusExceptions that is above 11 or has no words stops the build.
static_assert(std::all_of(std::begin(ModbusExceptions), std::end(ModbusExceptions),
                          [](const ExceptionInfo& e) {
                              return e.code > 0 && e.code < int(kExceptionWords.size()) &&
                                     kExceptionWords[static_cast<std::size_t>(e.code)];
                          }),
              "every exception code needs words");

}  // namespace

// Returns the first block whose half-open range holds the register: first 100 and count 10 cover
// 100 to 109. The sum is done in int, so a block that ends at 65535 does not wrap to 0.
std::string BlockName(std::uint16_t reg) {
    for (const NamedBlock& b : FrameBlocks) {
        if (reg >= b.first && reg < b.first + b.count) return b.name;
    }
    return {};
}

// The lookup comes first, so a code it does not find gets "desconocida" and never becomes an
// index.
std::string ExceptionName(int code, const FrameWords& words) {
    return words(FindException(code) ? kExceptionWords[static_cast<std::size_t>(code)]
                                     : QT_TRANSLATE_NOOP("hb27::FrameWords", "desconocida"));
}

std::string FloatText(float value) {
    char text[32];
    // to_chars writes no terminator, so the string must be built up to result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

DecodedFrame DecodeFrame(const FrameRecord& record, const FrameWords& words) {
    // Stray bytes match no branch below and keep these defaults, as nothing says where a frame
    // would start in them.
    DecodedFrame d;
    const Bytes& b = record.bytes;
    if (record.direction == FrameDirection::Missing) {
        d.firstRegister = record.requestFunction != 0 ? record.requestFirst : -1;
    } else if (record.direction == FrameDirection::PortFailed ||
               record.direction == FrameDirection::LineLost) {
        // No frame: the note says what happened.
    } else if (record.direction != FrameDirection::Stray) {
        if (!b.empty()) d.address = b[0];
        if (b.size() >= 2) d.function = b[1];
        // One byte or none gives no function to choose a layout by, so only the expected length
        // can be told.
        if (b.size() < 2) {
            d.isShort = true;
            d.frameLength = record.expectedLength;
        } else if (record.direction == FrameDirection::Request) {
            DecodeRequest(b, d);
        } else {
            DecodeReply(record, b, d);
        }
    }
    // Has to follow the decoding, which settles firstRegister, and precede Words, which prints the
    // block.
    if (d.firstRegister >= 0) d.block = BlockName(static_cast<std::uint16_t>(d.firstRegister));
    d.text = Words(record, d, words);
    return d;
}

std::string FrameTimeText(const FrameRecord& record) {
    using namespace std::chrono;
    const auto since = record.time.time_since_epoch();
    const std::time_t seconds = duration_cast<std::chrono::seconds>(since).count();
    // The remainder keeps the sign, so a time before the epoch gives a negative one; the 1000
    // added below brings it into 0 to 999.
    const int ms = static_cast<int>(duration_cast<milliseconds>(since).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, ms < 0 ? ms + 1000 : ms);
    return text;
}

std::string FrameDirectionText(const FrameRecord& record, const FrameWords& words) {
    switch (record.direction) {
        case FrameDirection::Request:
            return words(QT_TRANSLATE_NOOP("hb27::FrameWords", "→ petición"));
        case FrameDirection::Reply:
            return words(QT_TRANSLATE_NOOP("hb27::FrameWords", "← respuesta"));
        case FrameDirection::Missing:
            return words(QT_TRANSLATE_NOOP("hb27::FrameWords", "← sin respuesta"));
        case FrameDirection::Stray:
            return words(QT_TRANSLATE_NOOP("hb27::FrameWords", "← sueltos"));
        case FrameDirection::PortFailed:
            return words(QT_TRANSLATE_NOOP("hb27::FrameWords", "✗ sin puerto"));
        case FrameDirection::LineLost:
            return words(QT_TRANSLATE_NOOP("hb27::FrameWords", "✗ línea perdida"));
    }
    return {};
}

std::string FrameLineText(const FrameRecord& record) {
    const std::string line =
        std::to_string(record.baud) + " " + FrameFormatText(record.frameFormatIndex);
    // Behind a raw TCP port or a gateway the line is the server's: the port alone is told.
    if (record.transport.empty()) return line;
    return TraitsOfPort(record.transport).setsLine() ? record.transport + " " + line
                                                     : record.transport;
}

std::string FrameHexText(const FrameRecord& record) {
    std::string text;
    text.reserve(record.bytes.size() * 3);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::uint8_t byte : record.bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string FrameBlockName(const FrameRecord& record) {
    // Word reads bytes 2 and 3, hence the minimum of four. Other records, and a shorter request,
    // go by the stored request fields.
    if (record.direction == FrameDirection::Request && record.bytes.size() >= 4) {
        return BlockName(static_cast<std::uint16_t>(Word(record.bytes, 2)));
    }
    return record.requestFunction != 0 ? BlockName(record.requestFirst) : std::string();
}

std::string FormatFrameLine(const FrameRecord& record, const DecodedFrame& decoded,
                            const FrameWords& words) {
    std::string direction = FrameDirectionText(record, words);
    // Pad by characters, not bytes: the arrows and accents take more than one byte each.
    int width = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the others counts characters:
    // "→ petición" is 13 bytes but 10 wide and gets 5 spaces.
    for (unsigned char c : direction)
        width += (c & 0xC0) != 0x80;
    // The longest Spanish texts, such as "← sin respuesta", are 15 wide. The max stops a longer
    // translation from giving a negative number that would become a huge size_t.
    direction.append(static_cast<std::size_t>(std::max(0, 15 - width)), ' ');
    std::string hex = FrameHexText(record);
    if (hex.empty()) hex = "-";
    return FrameTimeText(record) + "  " + direction + "  " + FrameLineText(record) + "  " + hex +
           "  | " + decoded.text;
}

std::string FormatFrameLine(const FrameRecord& record, const FrameWords& words) {
    return FormatFrameLine(record, DecodeFrame(record, words), words);
}

void FrameLinePrinter::FrameSeen(const FrameRecord& record) {
    const bool noFrame = record.direction == FrameDirection::PortFailed ||
                         record.direction == FrameDirection::LineLost;
    std::string line;
    // A note already present is kept. Otherwise the diagnosis is put into words in a copy, since
    // the record is const, and Words returns that note as the whole text.
    if (noFrame && record.note.empty() && words_) {
        FrameRecord worded = record;
        worded.note = words_(record.port);
        line = FormatFrameLine(worded, frameWords_) + "\n";
    } else {
        line = FormatFrameLine(record, frameWords_) + "\n";
    }
    std::fwrite(line.data(), 1, line.size(), stream_);
    // Shows the line at once even when the stream is buffered.
    std::fflush(stream_);
}

}  // namespace hb27

#pragma once
// What a frame on the line says, in words: address, function, first register and its block,
// count, values (32-bit ones also as floats), exception, CRC, a short or overlong frame. The
// monitor window and the command line's trace print the same line from here.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/exchange/FrameObserver.h"
#include "link/modbus/ModbusCodes.h"
#include "link/panel/PanelMap.h"
#include "link/panel/RegisterImage.h"
#include "link/words/FrameWords.h"

namespace hb27 {

// The blocks the screens move, by name: each read range of the panel's table, by first register.
struct NamedBlock {
    std::uint16_t first;
    std::uint16_t count;
    const char* name;
};

namespace frame_words {
struct RangeWords {
    std::string_view block;
    int part;  // the range's place among the block's reads
    const char* name;
};
inline constexpr RangeWords kRanges[] = {
    {"comm", 0, QT_TRANSLATE_NOOP("hb27::FrameWords", "comunicación")},
    {"bus", 0, QT_TRANSLATE_NOOP("hb27::FrameWords", "bus")},
    {"lines", 0, QT_TRANSLATE_NOOP("hb27::FrameWords", "líneas")},
    {"lines", 1, QT_TRANSLATE_NOOP("hb27::FrameWords", "alarmas de líneas")},
    {"clock", 0, QT_TRANSLATE_NOOP("hb27::FrameWords", "reloj")},
    {"brightness", 0, QT_TRANSLATE_NOOP("hb27::FrameWords", "brillo")},
    {"status", 0, QT_TRANSLATE_NOOP("hb27::FrameWords", "estado")},
    {"slaves", 0, QT_TRANSLATE_NOOP("hb27::FrameWords", "dispositivos")},
    {"recalibration", 0, QT_TRANSLATE_NOOP("hb27::FrameWords", "recalibración")},
};
constexpr const char* NameOf(const BlockRange& r) {
    for (const RangeWords& w : kRanges)
        if (w.block == r.block && w.part == r.part) return w.name;
    return nullptr;
}
}  // namespace frame_words

inline constexpr std::array<NamedBlock, BlockRanges.size()> FrameBlocks = [] {
    std::array<NamedBlock, BlockRanges.size()> out{};
    for (std::size_t i = 0; i < BlockRanges.size(); ++i)
        out[i] = {BlockRanges[i].range.first, BlockRanges[i].range.count,
                  frame_words::NameOf(BlockRanges[i])};
    return out;
}();
static_assert(std::none_of(FrameBlocks.begin(), FrameBlocks.end(),
                           [](const NamedBlock& b) { return b.name == nullptr; }),
              "every read range of the panel's blocks needs a name");

// Name of the block that holds the register; empty when none does.
std::string BlockName(std::uint16_t reg);

// Registers of the 32-bit bank take four bytes each on the line.
constexpr bool IsWideRegister(std::uint16_t reg) {
    return RegisterImage::BankOf(reg).wide;
}

// A Modbus exception code in words (every code of ModbusExceptions has them); "desconocida" for
// a code without a meaning.
std::string ExceptionName(int code, const FrameWords& words = {});

enum class CrcState { Good, Bad, None };  // None: too few bytes to hold one

struct DecodedFrame {
    int address = -1;
    int function = -1;  // as on the line (0x83 for an exception to a read)
    int exception = 0;  // exception code, 0 when it is none
    int firstRegister = -1;
    int count = -1;     // registers asked for, written, or carried by a read reply
    bool wide = false;  // the values are 32-bit
    std::vector<std::uint32_t> values;
    CrcState crc = CrcState::None;
    int frameLength = 0;        // bytes the frame should have; 0 when unknown
    bool isShort = false;       // fewer bytes than that
    int extraBytes = 0;         // bytes after the frame's end
    bool otherAddress = false;  // a reply from an address other than the request's
    std::string block;          // the first register's block, by name
    std::string text;           // all of the above in words
};

DecodedFrame DecodeFrame(const FrameRecord& record, const FrameWords& words = {});

// The columns of a monitor line.
std::string FrameTimeText(const FrameRecord& record);  // 14:03:27.512, local time
// → petición, ← respuesta, ...
std::string FrameDirectionText(const FrameRecord& record, const FrameWords& words = {});
// "9600 8n2"; "rfc2217://host:7001 9600 8n2"; "socket://host:4001", "modbus-tcp://host:502"
std::string FrameLineText(const FrameRecord& record);
std::string FrameHexText(const FrameRecord& record);  // 01 03 0F A6 00 10 27 3F
// Name of the block the record belongs to: a reply, and bytes drained after it, belong to their
// request's block; bytes drained on their own to none.
std::string FrameBlockName(const FrameRecord& record);

// One line of the trace: time, direction, line settings, bytes, decoded, in columns.
std::string FormatFrameLine(const FrameRecord& record, const FrameWords& words = {});
std::string FormatFrameLine(const FrameRecord& record, const DecodedFrame& decoded,
                            const FrameWords& words = {});

// Prints each frame's line to a stream as it is seen (the command line's --trace: stderr). A row
// without a frame (a port that does not open, a line lost) is put into words by `words`.
class FrameLinePrinter final : public FrameObserver {
public:
    using PortWords = std::function<std::string(const PortDiagnosis&)>;
    explicit FrameLinePrinter(std::FILE* stream, PortWords words = {}, FrameWords frameWords = {})
        : stream_(stream), words_(std::move(words)), frameWords_(std::move(frameWords)) {}
    void FrameSeen(const FrameRecord& record) override;

private:
    std::FILE* stream_;
    PortWords words_;
    FrameWords frameWords_;
};

// A float as the shortest text that reads back the same, with "." as decimal point.
std::string FloatText(float value);

}  // namespace hb27

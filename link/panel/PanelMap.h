#pragma once
// The one table of the panel: its register banks, the blocks the screens exchange, the fields
// of each block (registers, kind, range, codes), the status flags, the speed codes and frame
// formats (LinkSettings.h). Everything here is a fact of the panel (the Modbus exception codes
// are in link/modbus/ModbusCodes.h); the words for people stay with each front end, keyed by the
// names and codes below.
//
//   for (const BlockInfo& b : PanelBlocks()) ...        // comm, bus, lines, ... as a backup reads
//   FindBlock("lines")->read   → {4006 x16, 7610 x8}
//   for (const FieldInfo& f : FieldsOf(*FindBlock("brightness"))) f.name, f.reg, f.kind, f.min..
//   for (const StatusFlagInfo& f : PanelStatusFlags) f.name, f.reg, f.bit, f.clearable
//   InOneBank(4300, 50) → true; InOneBank(4030, 300) → false

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/panel/LinkSettings.h"
#include "link/panel/RegisterImage.h"

namespace hb27 {

// ---- Banks: the registers the panel holds. RegisterImage::BankOf is the rule of which bank a
// request moves; these are the three it knows, in register order.

inline constexpr std::array<BankRange, 3> PanelBanks = {{
    RegisterImage::BankOf(RegisterImage::kFirst4000),
    RegisterImage::BankOf(RegisterImage::kFirst4300),
    RegisterImage::BankOf(RegisterImage::kFirst7500),
}};

// True when the panel holds the register (the image has a cell for it).
constexpr bool HasCell(int reg) {
    return RegisterImage::BankOf(reg).Holds(reg);
}

// True when count >= 1 registers from first all lie in one bank, so one request moves them.
constexpr bool InOneBank(int first, int count) {
    const BankRange bank = RegisterImage::BankOf(first);
    return count >= 1 && bank.Holds(first) && bank.Holds(first + count - 1);
}

// ---- Blocks

// count registers from first; from 7500 on they are 32 bits wide.
struct RegisterRange {
    std::uint16_t first;
    std::uint16_t count;

    constexpr bool Wide() const { return RegisterImage::BankOf(first).wide; }
    constexpr int Width() const { return RegisterImage::BankOf(first).Width(); }
    constexpr bool Contains(int reg) const { return reg >= first && reg < first + count; }
};

struct BlockInfo {
    std::string_view name;                 // the key: "comm", "bus", "lines", ...
    std::span<const RegisterRange> read;   // in this order
    std::span<const RegisterRange> write;  // empty: never written from a file
    bool restoreOnRequest;                 // comm: only when asked for, and last

    constexpr bool Writable() const { return !write.empty(); }
    // True when reg is one of the block's registers (as read).
    constexpr bool Holds(int reg) const { return InAny(read, reg); }
    // True when a restore writes reg.
    constexpr bool Writes(int reg) const { return InAny(write, reg); }
    constexpr int RegisterCount() const {
        int n = 0;
        for (const RegisterRange& r : read)
            n += r.count;
        return n;
    }

private:
    static constexpr bool InAny(std::span<const RegisterRange> ranges, int reg) {
        return std::any_of(ranges.begin(), ranges.end(),
                           [reg](const RegisterRange& r) { return r.Contains(reg); });
    }
};

namespace panel_map {
inline constexpr RegisterRange kComm[] = {{4000, 3}};
inline constexpr RegisterRange kBus[] = {{4003, 3}};
inline constexpr RegisterRange kLines[] = {{4006, 16}, {7610, 8}};
inline constexpr RegisterRange kClock[] = {{4022, 3}};
inline constexpr RegisterRange kBrightness[] = {{4025, 4}};
inline constexpr RegisterRange kStatus[] = {{4029, 2}};
inline constexpr RegisterRange kSlaves[] = {{4300, 50}};
// 7645 and 7646 come along with a read and are never written.
inline constexpr RegisterRange kRecalibrationRead[] = {{7643, 6}};
inline constexpr RegisterRange kRecalibrationWrite[] = {{7643, 2}, {7647, 2}};

// The order a backup reads them; clock and status are never restored from a file.
inline constexpr BlockInfo kBlocks[] = {
    {"comm", kComm, kComm, true},
    {"bus", kBus, kBus, false},
    {"lines", kLines, kLines, false},
    {"clock", kClock, {}, false},
    {"brightness", kBrightness, kBrightness, false},
    {"status", kStatus, {}, false},
    {"slaves", kSlaves, kSlaves, false},
    {"recalibration", kRecalibrationRead, kRecalibrationWrite, false},
};
}  // namespace panel_map

// comm, bus, lines, clock, brightness, status, slaves, recalibration.
constexpr std::span<const BlockInfo> PanelBlocks() {
    return panel_map::kBlocks;
}

constexpr const BlockInfo* FindBlock(std::string_view name) {
    for (const BlockInfo& b : panel_map::kBlocks)
        if (b.name == name) return &b;
    return nullptr;
}

// The writable blocks in the order a restore writes them: table order, the ones restored only
// on request (comm) last.
std::array<const BlockInfo*, 6> RestoreOrder();

// One read range of one block: the block, and the range's place among its reads (lines: 0 the
// line settings 4006.., 1 the alarm values 7610..). Front ends name ranges by this pair.
struct BlockRange {
    std::string_view block;
    int part;
    RegisterRange range;
};

// Every block's read ranges, by first register.
inline constexpr std::size_t kBlockRangeCount = [] {
    std::size_t n = 0;
    for (const BlockInfo& b : panel_map::kBlocks)
        n += b.read.size();
    return n;
}();
inline constexpr std::array<BlockRange, kBlockRangeCount> BlockRanges = [] {
    std::array<BlockRange, kBlockRangeCount> out{};
    std::size_t i = 0;
    for (const BlockInfo& b : panel_map::kBlocks)
        for (std::size_t p = 0; p < b.read.size(); ++p)
            out[i++] = {b.name, static_cast<int>(p), b.read[p]};
    std::sort(out.begin(), out.end(), [](const BlockRange& x, const BlockRange& y) {
        return x.range.first < y.range.first;
    });
    return out;
}();

// ---- Code lists: what a register holding a code may hold.

struct CodeChoice {
    std::uint32_t code;
    std::string_view text;  // how lists show it; empty when `number` names it
    std::uint32_t number;   // a speed: 9600
};

enum class CodeList {
    FrameFormat,   // 8n1, 8n2, 8e1, 8o1 (FrameFormats)
    PanelSpeed,    // the panel's own port: the speed codes the PC's line has too
    BusSpeed,      // the measurement bus: every speed code
    NumberFormat,  // 0, 0.0, 0.00, 0.000
    ValueType,     // char .. float, as a slave meter keeps its values
};

std::span<const CodeChoice> CodesOf(CodeList list);

// ---- Fields

enum class FieldKind {
    Number,    // a plain number within min..max
    PerCent,   // a number within min..max, in per cent
    Seconds,   // a number within min..max, in seconds
    Hundreds,  // a time in units of 100 ms within min..max
    OnOff,     // 0 or 1
    Code,      // one code of `codes`
    Time,      // time of day, hour × 100 + minute
    Date,      // year in reg, month × 100 + day in reg + 1
    Float,     // a single-precision number by its bit pattern
    Flag,      // bit `bit` of a status register
    Position,  // a place min..max in the list of registers from ShownRegisters.first
    Word,      // any 16-bit value
};

struct FieldInfo {
    std::string name;  // "line1.digits"
    int reg = 0;
    FieldKind kind = FieldKind::Number;
    int min = 0, max = 0;                    // Number, PerCent, Seconds, Hundreds, Position
    CodeList codes = CodeList::FrameFormat;  // Code
    int bit = 0;                             // Flag

    int RegisterCount() const { return kind == FieldKind::Date ? 2 : 1; }
    bool Holds(int r) const { return r >= reg && r < reg + RegisterCount(); }
};

// The registers a display line can show: 7500..7649, kept as a position 0..149.
inline constexpr RegisterRange ShownRegisters = {7500, 150};

// Display lines and slave records: how many, and the registers of each.
inline constexpr int kPanelDisplayLines = 4;
inline constexpr int kPanelLineRegisters = 4;  // digits, format, shown register, alarm on
inline constexpr int kPanelSlaveRecords = 10;
inline constexpr int kPanelSlaveRecordRegisters = 5;  // address, base, count, type, period

// The block's fields in the order people read them.
std::span<const FieldInfo> FieldsOf(const BlockInfo& block);
const FieldInfo* FindField(const BlockInfo& block, std::string_view name);

// ---- Status flags (block "status")

struct StatusFlagInfo {
    std::string_view name;  // the key: "service", ..., "device10"
    int reg;
    int bit;
    bool clearable;  // false: the status screen shows it but cannot clear it
};

inline constexpr StatusFlagInfo PanelStatusFlags[] = {
    {"service", 4029, 15, true},    {"eeprom", 4029, 14, true},      {"rtc", 4029, 13, true},
    {"summerTime", 4029, 12, true}, {"lightSensor", 4029, 11, true}, {"power", 4029, 10, true},
    {"input1", 4029, 9, true},      {"input2", 4029, 8, true},       {"commErrors", 4030, 15, true},
    {"device1", 4030, 0, true},     {"device2", 4030, 1, true},      {"device3", 4030, 2, true},
    {"device4", 4030, 3, true},     {"device5", 4030, 4, true},      {"device6", 4030, 5, false},
    {"device7", 4030, 6, true},     {"device8", 4030, 7, true},      {"device9", 4030, 8, true},
    {"device10", 4030, 9, false},
};

constexpr const StatusFlagInfo* FindStatusFlag(std::string_view name) {
    for (const StatusFlagInfo& f : PanelStatusFlags)
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace hb27

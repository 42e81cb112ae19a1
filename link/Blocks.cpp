/*
 * Holds the fixed table of the panel's register blocks and looks blocks up by name or by register.
 * The lookups return pointers into that static table, so callers may keep them and do not free
 * them.
 */
#include "Blocks.h"

namespace hb27 {
namespace {

constexpr RegisterRange kComm[] = {{4000, 3}};
constexpr RegisterRange kBus[] = {{4003, 3}};
constexpr RegisterRange kLines[] = {{4006, 16}, {7610, 8}};
constexpr RegisterRange kClock[] = {{4022, 3}};
constexpr RegisterRange kBrightness[] = {{4025, 4}};
constexpr RegisterRange kStatus[] = {{4029, 2}};
constexpr RegisterRange kSlaves[] = {{4300, 50}};
constexpr RegisterRange kRecalibrationRead[] = {{7643, 6}};
// 7645 and 7646 are read with the block but left out of writing, so Holds(7645) is true and
// Writes(7645) is false.
constexpr RegisterRange kRecalibrationWrite[] = {{7643, 2}, {7647, 2}};

const BlockInfo kBlocks[] = {
    {"comm", kComm, kComm, true},
    {"bus", kBus, kBus, false},
    {"lines", kLines, kLines, false},
    {"clock", kClock, {}, false},
    {"brightness", kBrightness, kBrightness, false},
    {"status", kStatus, {}, false},
    {"slaves", kSlaves, kSlaves, false},
    {"recalibration", kRecalibrationRead, kRecalibrationWrite, false},
};

bool InAny(std::span<const RegisterRange> ranges, int reg) {
    for (const RegisterRange& r : ranges)
        if (r.Contains(reg)) return true;
    return false;
}

}  // namespace

bool BlockInfo::Holds(int reg) const {
    return InAny(read, reg);
}
bool BlockInfo::Writes(int reg) const {
    return InAny(write, reg);
}

// Counts the registers read, not those written: "lines" gives 16 + 8 = 24.
int BlockInfo::RegisterCount() const {
    int n = 0;
    for (const RegisterRange& r : read)
        n += r.count;
    return n;
}

std::span<const BlockInfo> PanelBlocks() {
    return kBlocks;
}

const BlockInfo* FindBlock(std::string_view name) {
    for (const BlockInfo& b : kBlocks)
        if (b.name == name) return &b;
    return nullptr;
}

// The read ranges of the table do not overlap, so the first match is the only one; 4031, between
// two blocks, gives null.
const BlockInfo* BlockOfRegister(int reg) {
    for (const BlockInfo& b : kBlocks)
        if (b.Holds(reg)) return &b;
    return nullptr;
}

// "clock" and "status" have no write ranges and are left out. The names must match the table
// exactly, as FindBlock would otherwise put a null pointer in the array.
std::array<const BlockInfo*, 6> RestoreOrder() {
    return {FindBlock("bus"),    FindBlock("lines"),         FindBlock("brightness"),
            FindBlock("slaves"), FindBlock("recalibration"), FindBlock("comm")};
}

}  // namespace hb27

#pragma once
// The panel's register blocks as the screens exchange them, by name: what a backup reads and
// what a restore writes. Shared by the command-line tool and the windows.
//
//   for (const BlockInfo& b : PanelBlocks()) ...     // in the order a backup reads them
//   const BlockInfo* lines = FindBlock("lines");      // nullptr for an unknown name
//   lines->read  → {4006 x16, 7610 x8};  lines->write → the same two
//   clock and status have no writes (never restored from a file); comm is restored only on
//   request, and then last (RestoreOrder() puts it there).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "RegisterImage.h"

namespace hb27 {

// count registers from first; from 7500 on they are 32 bits wide.
struct RegisterRange {
    std::uint16_t first;
    std::uint16_t count;

    bool Wide() const { return RegisterImage::BankOf(first).wide; }
    bool Contains(int reg) const { return reg >= first && reg < first + count; }
};

struct BlockInfo {
    std::string_view name;
    std::span<const RegisterRange> read;   // in this order
    std::span<const RegisterRange> write;  // empty: never written from a file
    bool restoreOnRequest;                 // comm: only when asked for, and last

    bool Writable() const { return !write.empty(); }
    // True when reg is one of the block's registers (as read).
    bool Holds(int reg) const;
    // True when a restore writes reg.
    bool Writes(int reg) const;
    int RegisterCount() const;
};

// comm, bus, lines, clock, brightness, status, slaves, recalibration.
std::span<const BlockInfo> PanelBlocks();

const BlockInfo* FindBlock(std::string_view name);

// The block a register belongs to, or nullptr.
const BlockInfo* BlockOfRegister(int reg);

// The writable blocks in the order a restore writes them: comm (restoreOnRequest) last.
std::array<const BlockInfo*, 6> RestoreOrder();

}  // namespace hb27

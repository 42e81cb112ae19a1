#pragma once
// The PC's copy of the panel's registers: three banks of 32-bit cells, one per register.

#include <array>
#include <cstdint>

namespace hb27 {

// The registers of one bank: first .. first + count - 1, 32-bit ones when wide.
struct BankRange {
    int first;
    int count;
    bool wide;

    constexpr bool Holds(int reg) const { return reg >= first && reg < first + count; }
    // Bytes of one register on the wire.
    constexpr int Width() const { return wide ? 4 : 2; }
};

struct RegisterImage {
    static constexpr int kFirst4000 = 4000, kCount4000 = 40;
    static constexpr int kFirst4300 = 4300, kCount4300 = 50;
    static constexpr int kFirst7500 = 7500, kCount7500 = 200;

    std::array<std::uint32_t, kCount4000> Bank4000{};  // 4000..4039, 16-bit registers
    std::array<std::uint32_t, kCount4300> Bank4300{};  // 4300..4349, 16-bit registers
    std::array<std::uint32_t, kCount7500> Bank7500{};  // 7500..7699, 32-bit registers

    // The bank a request starting at firstRegister moves: Bank4000 below 4300, Bank4300 below
    // 7500, Bank7500 from there on. Registers of the request past the bank's end have no cell in
    // it, even where another bank has one.
    static constexpr BankRange BankOf(int firstRegister) {
        if (firstRegister < kFirst4300) return {kFirst4000, kCount4000, false};
        if (firstRegister < kFirst7500) return {kFirst4300, kCount4300, false};
        return {kFirst7500, kCount7500, true};
    }

    // The cell of a register, or nullptr for a register without one.
    std::uint32_t* Cell(int reg);
    const std::uint32_t* Cell(int reg) const;

    // Cell access by register number; throws std::out_of_range for a register without a cell.
    std::uint32_t& operator[](int reg);
    std::uint32_t operator[](int reg) const;

    // Single-precision values kept as bit patterns in the 32-bit registers.
    float Float(int reg) const;
    void SetFloat(int reg, float value);
};

}  // namespace hb27

/*
 * Maps register numbers to cells in the three banks; the other accessors all go through the
 * non-const Cell, so the bank limits are tested in one place.
 */
#include "link/panel/RegisterImage.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace hb27 {

// Registers between banks have no cell: 4302 is Bank4300[2], but 4040 gives nullptr.
std::uint32_t* RegisterImage::Cell(int reg) {
    if (reg >= kFirst4000 && reg < kFirst4000 + kCount4000) return &Bank4000[reg - kFirst4000];
    if (reg >= kFirst4300 && reg < kFirst4300 + kCount4300) return &Bank4300[reg - kFirst4300];
    if (reg >= kFirst7500 && reg < kFirst7500 + kCount7500) return &Bank7500[reg - kFirst7500];
    return nullptr;
}

// Casting const away is harmless because the lookup changes nothing and the result is const again.
const std::uint32_t* RegisterImage::Cell(int reg) const {
    return const_cast<RegisterImage*>(this)->Cell(reg);
}

std::uint32_t& RegisterImage::operator[](int reg) {
    std::uint32_t* cell = Cell(reg);
    if (!cell) throw std::out_of_range("register " + std::to_string(reg) + " has no cell");
    return *cell;
}

std::uint32_t RegisterImage::operator[](int reg) const {
    return const_cast<RegisterImage&>(*this)[reg];
}

// Reinterprets the bits without converting the number: 0x3F800000 reads as 1.0.
float RegisterImage::Float(int reg) const {
    return std::bit_cast<float>((*this)[reg]);
}

void RegisterImage::SetFloat(int reg, float value) {
    (*this)[reg] = std::bit_cast<std::uint32_t>(value);
}

}  // namespace hb27

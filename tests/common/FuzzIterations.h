#pragma once
// How many rounds a fuzz test runs: its own small default in the everyday run, or the number in
// HB27_FUZZ_ITERATIONS (the sanitizer pass sets 100000) when that is larger.

#include <cstdlib>

namespace hb27::test {

inline int FuzzIterations(int everyday) {
    const char* text = std::getenv("HB27_FUZZ_ITERATIONS");
    if (!text) return everyday;
    const long wanted = std::strtol(text, nullptr, 10);
    return wanted > everyday && wanted <= 100000000 ? static_cast<int>(wanted) : everyday;
}

}  // namespace hb27::test

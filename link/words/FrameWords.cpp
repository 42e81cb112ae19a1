/*
 * Fills a pattern in one pass from left to right, so a %1 inside an argument is copied and not
 * filled again.
 */
#include "link/words/FrameWords.h"

#include <cctype>

namespace hb27 {

std::string FillWords(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit =
            i + 1 < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i + 1]));
        if (pattern[i] != '%' || !digit) {
            out += pattern[i];
            continue;
        }
        // One digit is read, so %12 is argument 1 followed by a "2"; %0 matches no argument and
        // stays.
        const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '0');
        if (n >= 1 && n <= args.size()) {
            out += *(args.begin() + (n - 1));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace hb27

#pragma once
// The link's words for people (frames in the monitor and the trace, the engine's outcomes, the
// names the line is held under) are written once here in Spanish, as the windows speak, and put
// into the run's language by whoever shows them. The link itself knows no translations.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// Marks the words for the translation tools, which find them by this name.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x  // as Qt defines it, so either may come first
#endif

namespace hb27 {

// The words frames and outcomes are told in: as written (Spanish), or each put through
// `translate`, which gets the written words (the translations' context "hb27::FrameWords").
struct FrameWords {
    std::function<std::string(const char*)> translate;
    std::string operator()(const char* written) const {
        return translate ? translate(written) : std::string(written);
    }
};

// `pattern` with %1, %2, ... replaced by the arguments in order, as the translations write
// their place holders; a number without an argument stays as it is.
std::string FillWords(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace hb27

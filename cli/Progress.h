#pragma once
// The progress line on standard error, one slot for each port's thread, and its bar.

#include <QString>

#include <cstdint>
#include <mutex>
#include <vector>

namespace hb27::cli {

// A progress line on standard error, shared by the ports' threads; silent when disabled.
class Progress {
public:
    explicit Progress(bool enabled) : enabled_(enabled) {}
    ~Progress() { Clear(); }
    void Set(int slot, const QString& text);
    void Clear();
    bool Enabled() const { return enabled_; }

private:
    bool enabled_;
    std::mutex mutex_;
    std::vector<QString> slots_;
    std::int64_t lastDrawMs_ = 0;
};

// "[######..................]": `done` of `total`, `width` characters wide.
QString Bar(int done, int total, int width = 24);

}  // namespace hb27::cli

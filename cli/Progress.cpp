/*
 * Keeps one text for each slot and redraws them all as a single terminal line, joined by bars. Set
 * and Clear take the same mutex, so the ports' threads can't mix their output.
 */
#include "cli/Progress.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>

#include <unistd.h>

namespace hb27::cli {

void Progress::Set(int slot, const QString& text) {
    // The text is stored before the time check, so an update that comes too soon to draw still
    // shows in the next redraw.
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    if (slots_.size() <= static_cast<std::size_t>(slot)) slots_.resize(slot + 1);
    slots_[slot] = text;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    if (now - lastDrawMs_ < 80) return;  // no more than a dozen redraws a second
    lastDrawMs_ = now;
    QStringList parts;
    for (const QString& s : slots_)
        if (!s.isEmpty()) parts << s;
    const QByteArray line = "\r" + parts.join("  |  ").toLocal8Bit() + "\033[K";
    (void)!write(STDERR_FILENO, line.constData(), static_cast<std::size_t>(line.size()));
}

void Progress::Clear() {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    if (slots_.empty()) return;
    slots_.clear();
    const char clear[] = "\r\033[K";
    (void)!write(STDERR_FILENO, clear, sizeof clear - 1);
}

QString Bar(int done, int total, int width) {
    // 5 of 20 at width 24 gives 5 * 24 / 20 = 6 marks and 18 dots; a total of 0 counts as full and
    // avoids dividing by zero.
    const int filled = total > 0 ? done * width / total : width;
    return "[" + QString(filled, '#') + QString(width - filled, '.') + "]";
}

}  // namespace hb27::cli

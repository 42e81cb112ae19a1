// The simulated panel's register map as a JSON file.

#include <bit>
#include <chrono>
#include <map>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "sim/BackupFile.h"
#include "sim/Panel.h"

namespace hb27::sim {
namespace {

// Must match the numbers in sim/Panel.cpp; 4023 lies between them, so the range test in Load
// covers all three clock registers.
constexpr int kClockYear = 4022, kClockHourMinute = 4024;

}  // namespace

// Writes what each register shows at this moment, so a running clock or a moving register is saved
// with its present value. The mutex is held only while the values are gathered, not during the
// disk write.
bool Panel::Save(const std::string& path) const {
    QJsonObject registers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [reg, value] : registers_) {
            registers.insert(QString::number(reg), static_cast<double>(RegisterLocked(reg)));
        }
    }
    QJsonObject root;
    root.insert("registers", registers);
    root.insert("savedAt", static_cast<double>(std::chrono::floor<std::chrono::seconds>(
                                                   std::chrono::system_clock::now())
                                                   .time_since_epoch()
                                                   .count()));
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves an earlier file as it was.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return file.commit();
}

// Once LoadBackupFile gives a result, even false, that is the answer; only without one is the file
// read as a map written by Save.
bool Panel::Load(const std::string& path) {
    // A saved configuration of a panel (hb27ctl backup, "Guardar configuración") loads too.
    if (const std::optional<bool> backup = LoadBackupFile(*this, path)) return *backup;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject root = doc.object();

    // Everything is checked before anything changes: a bad file leaves the map as it was.
    std::map<int, std::uint32_t> values;
    auto number = [](const QString& key, int& reg) {
        bool ok = false;
        reg = key.toInt(&ok);
        return ok;
    };
    const QJsonValue registers = root.value("registers");
    if (!registers.isUndefined() && !registers.isObject()) return false;
    const QJsonObject regs = registers.toObject();
    for (auto it = regs.begin(); it != regs.end(); ++it) {
        int reg = 0;
        if (!number(it.key(), reg) || !it.value().isDouble()) return false;
        const double v = it.value().toDouble();
        // A number outside the map gets -1, which any value of 0 or more exceeds. The range test
        // comes before the cast, and the cast shows up fractions: 1.5 becomes 1 and is refused.
        const double max = Is32Bit(reg) ? 4294967295.0 : Is16Bit(reg) ? 65535.0 : -1.0;
        if (v < 0 || v > max || v != static_cast<double>(static_cast<std::uint64_t>(v))) {
            return false;
        }
        values[reg] = static_cast<std::uint32_t>(v);
    }
    const QJsonValue floats = root.value("floats");
    if (!floats.isUndefined() && !floats.isObject()) return false;
    const QJsonObject fl = floats.toObject();
    for (auto it = fl.begin(); it != fl.end(); ++it) {
        int reg = 0;
        if (!number(it.key(), reg) || !Is32Bit(reg) || !it.value().isDouble()) return false;
        // Kept as bits, 1.5 becoming 0x3FC00000. A register given in both objects takes its value
        // from this one.
        values[reg] = std::bit_cast<std::uint32_t>(static_cast<float>(it.value().toDouble()));
    }

    const QJsonValue savedAt = root.value("savedAt");

    // Held to the end, so a request is answered from the map before or after the load, not from a
    // mixture.
    std::lock_guard lock(mutex_);
    bool clock = false;
    for (const auto& [reg, value] : values) {
        StoreLocked(reg, value);
        clock = clock || (reg >= kClockYear && reg <= kClockHourMinute);
    }
    if (clock) {
        RebaseClockLocked();
        // As a panel's battery-backed clock, it went on while the file lay on the disk.
        const auto saved = std::chrono::sys_seconds(
            std::chrono::seconds(static_cast<long long>(savedAt.toDouble(0))));
        const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        // A file saved 90 seconds ago with the clock at 14:05 gives 14:06:30. A savedAt that is
        // missing or in the future adds nothing.
        if (clockRunning_ && savedAt.isDouble() && now > saved) clockBase_ += now - saved;
    }
    TakeCommLocked();
    return true;
}

}  // namespace hb27::sim

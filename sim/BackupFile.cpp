/*
 * Checks a saved configuration completely before touching the panel: the parsed blocks and the
 * extra floats are held in local containers, and registers are set only once no check can fail any
 * more.
 */
#include "sim/BackupFile.h"

#include <bit>
#include <map>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "backup/Backup.h"
#include "sim/Panel.h"

namespace hb27::sim {

std::optional<bool> LoadBackupFile(Panel& panel, const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray content = file.readAll();
    const QJsonDocument doc = QJsonDocument::fromJson(content);
    if (!doc.isObject() || doc.object().value(QStringLiteral("format")).toString() !=
                               QLatin1String(backup::kFormatName))
        return std::nullopt;

    const backup::Loaded loaded = backup::FromJson(content);
    if (!loaded.problems.isEmpty()) return false;
    std::map<int, float> floats;
    const QJsonValue extra = doc.object().value(QStringLiteral("floats"));
    // A missing "floats" is fine: toObject() then gives an empty object and the loop below does
    // nothing.
    if (!extra.isUndefined() && !extra.isObject()) return false;
    const QJsonObject extraFloats = extra.toObject();
    for (auto it = extraFloats.begin(); it != extraFloats.end(); ++it) {
        bool ok = false;
        const int reg = it.key().toInt(&ok);
        // The key must be a whole number naming a 32-bit register and the value a JSON number, so
        // {"7500": "23.4"} refuses the entire file.
        if (!ok || !Panel::Is32Bit(reg) || !it.value().isDouble()) return false;
        floats[reg] = static_cast<float>(it.value().toDouble());
    }

    for (const auto& [name, registers] : loaded.backup->blocks) {
        if (name == QLatin1String("clock")) continue;
        for (const auto& [reg, value] : registers)
            panel.SetRegister(reg, value);
    }
    // Set after the blocks, so a register named in both ends up with its value from "floats".
    for (const auto& [reg, value] : floats)
        panel.SetFloat(reg, value);
    return true;
}

}  // namespace hb27::sim

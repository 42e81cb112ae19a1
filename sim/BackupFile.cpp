#include "sim/BackupFile.h"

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
    for (const auto& [name, registers] : loaded.backup->blocks) {
        if (name == QLatin1String("clock")) continue;
        for (const auto& [reg, value] : registers)
            panel.SetRegister(reg, value);
    }
    return true;
}

}  // namespace hb27::sim

/*
 * Remembers for each device path whether its echo is dropped, in an ini file when one is set and
 * otherwise in memory_; just the true choices are stored.
 */
#include "ports/EchoChoices.h"

#include <QSettings>
#include <QUrl>

namespace hb27 {

QString EchoChoices::Key(const QString& device) {
    // /dev/ttyUSB0 gives dropEcho/%2Fdev%2FttyUSB0.
    return QStringLiteral("dropEcho/") + QString::fromLatin1(QUrl::toPercentEncoding(device));
}

bool EchoChoices::Drops(const QString& device) const {
    if (device.isEmpty()) return false;
    if (file_.isEmpty()) return memory_.value(device, false);
    return QSettings(file_, QSettings::IniFormat).value(Key(device), false).toBool();
}

void EchoChoices::SetDrops(const QString& device, bool drop) {
    if (device.isEmpty()) return;
    if (file_.isEmpty()) {
        if (drop) {
            memory_.insert(device, true);
        } else {
            memory_.remove(device);
        }
        return;
    }
    QSettings settings(file_, QSettings::IniFormat);
    if (drop) {
        settings.setValue(Key(device), true);
    } else {
        settings.remove(Key(device));
    }
    // Writes the change out now and takes in changes other programs made to the file.
    settings.sync();
}

}  // namespace hb27

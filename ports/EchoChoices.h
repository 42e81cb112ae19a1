#pragma once
// Whether the link drops the adapter's echo, remembered per device: a 2-wire USB-RS-485 adapter
// that hands each request back does so whichever program uses it, so the choice belongs to the
// device (its path, as the port resolves it), not to the "COM n" that happens to open it. Kept
// in the program's settings file (hb27.conf); with no file, for this run only.

#include <QMap>
#include <QString>

namespace hb27 {

class EchoChoices {
public:
    explicit EchoChoices(QString file = {}) : file_(std::move(file)) {}

    // The settings file the choices are kept in (empty: this run only).
    void SetFile(const QString& file) { file_ = file; }
    const QString& File() const { return file_; }

    // Whether the echo is dropped on `device`; false when nothing was chosen for it.
    bool Drops(const QString& device) const;
    // Remembers the choice for `device` (off: forgotten, as that is what an unknown device gets).
    void SetDrops(const QString& device, bool drop);

    // The settings key of a device's choice: "dropEcho/" and the path, percent-encoded, so that
    // the path's slashes make no groups of their own.
    static QString Key(const QString& device);

private:
    QString file_;
    QMap<QString, bool> memory_;  // without a file
};

}  // namespace hb27

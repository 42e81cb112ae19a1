#pragma once
// The commands of hb27ctl on one port: its panels one after the other, each with a report of
// its own. Several ports run in threads of their own, each with a PortJob. The commands
// themselves are in the table of CommandTable.h.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <vector>

#include "backup/Backup.h"
#include "cli/Options.h"
#include "cli/Progress.h"

namespace hb27::cli {

// What happened to one panel (or, for scan, one port).
struct PanelReport {
    QString port;     // as given
    QString path;     // the device it opened
    int address = 0;  // 0 for a scan report
    int exitCode = kDone;
    QStringList output;  // lines for standard output (people)
    QStringList errors;  // lines for standard error, without the program's name
    QJsonObject json;    // this panel's part of the --json document
};

// What every port's job shares.
struct Shared {
    const Options& options;
    const backup::Backup* file = nullptr;  // restore, diff
    Progress& progress;
    const std::atomic<bool>& cancel;
};

class PortJob {
public:
    PortJob(const Shared& shared, QString portName, int slot, std::uint8_t portIndex);
    std::vector<PanelReport> Run();

private:
    const Shared& shared_;
    QString portName_;
    int slot_;
    std::uint8_t portIndex_;
};

// The file name for one panel: {address} and {port} filled in.
QString FileForPanel(const QString& pattern, const QString& port, int address);

// The minute the panel's clock should be set to when synchronising at `now`: the next full
// minute (the panel keeps no seconds).
QDateTime NextFullMinute(const QDateTime& now);

// Checks what can be checked before any panel is asked: block and field names, values, flags.
// Empty when fine, else the usage error.
QString CheckArguments(const Options& options);

}  // namespace hb27::cli

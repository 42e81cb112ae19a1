#pragma once
// The commissioning report: what a panel holds and how it behaved during the visit, as one
// document people read (A4, in the run's language), written to PDF or sent to a printer.
//
//   report::Input in;  in.backup = jobs::MakeBackup(link, read.blocks);  in.technician = "Ana";
//   QString error = report::WritePdf(in, "panel.pdf");     // empty when written
//   QString html = report::Html(in);                        // the same document as HTML
//   report::Print(in, printer);                             // to a printer (QPrinter)
//
// The configuration is put into words from the backup's registers through backup/Fields, so
// the report and the backup of one visit say the same. A report made from a saved file has no
// live values and no line health, and says it was made from a file.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

#include "backup/Backup.h"

class QPagedPaintDevice;
class QTextDocument;

namespace hb27::report {

// The line during the visit, as the frames of the exchanges tell it.
struct Health {
    int requests = 0;      // requests sent
    int replies = 0;       // good replies
    int missing = 0;       // no answer within the wait
    int exceptions = 0;    // the panel refused
    int badCrc = 0;        // a reply whose CRC fails
    int wrongAddress = 0;  // a reply from another address
    int shortReplies = 0;  // part of a reply only
    int stray = 0;         // bytes that belonged to no request
    int late = 0;          // replies after their wait
    int fastestMs = -1;    // answer times of the good replies; -1 when none
    int slowestMs = -1;
    qint64 totalMs = 0;

    int Failures() const { return missing + exceptions + badCrc + wrongAddress + shortReplies; }
};

// A finding of the line doctor, in the run's language, when it ran during the visit.
struct DoctorNote {
    QString finding, evidence, action;
};

struct Input {
    backup::Backup backup;    // the blocks read (or loaded)
    QString fromFile;         // the backup file the report was made from; empty: a panel
    QString site, panelName;  // from a site file, when there is one
    QString port;             // "COM1", "/dev/ttyUSB0", "socket://10.0.0.5:4001"
    QDateTime madeAt;         // when the report was made
    QString technician, notes;
    std::optional<qint64> clockOffsetSeconds;  // the panel's clock minus the PC's
    std::map<int, float> shown;                // registers 7500.. the lines show, read now
    QImage trend;  // the live values' chart of the last period; null: none
    std::optional<Health> health;
    QList<DoctorNote> doctor;  // the line doctor's findings of its last run; empty: it did not run
    QString referenceFile;     // the reference compared against; empty: none
    QList<backup::Difference> differences;
};

// The document in the language installed.
QString Html(const Input& input);
std::unique_ptr<QTextDocument> Document(const Input& input);

// Lays the document out on the device's printable area, page by page, and prints it there.
void Print(const Input& input, QPagedPaintDevice& device);

// Writes the document as an A4 PDF; empty on success, else the reason.
QString WritePdf(const Input& input, const QString& path);

// The offset of the panel's clock from `pc`: its date and time (to the minute) minus the PC's,
// in seconds; nullopt when the clock block is missing or holds no date.
std::optional<qint64> ClockOffset(const backup::Backup& backup, const QDateTime& pc);

}  // namespace hb27::report

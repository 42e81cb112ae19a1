#pragma once
// The commands, each a check of its arguments (where there is one) and a run; the table in
// CommandTable.cpp names them.

#include <QList>
#include <QString>

#include <optional>
#include <vector>

#include "cli/Context.h"
#include "report/Report.h"

namespace hb27::cli {

// ReadWrite.cpp
QString CheckRead(const Options& options);
void RunRead(Context& c);
QString CheckWrite(const Options& options);
void RunWrite(Context& c);

// BackupRestore.cpp
QString CheckBackup(const Options& options);
void RunBackup(Context& c);
void RunRestore(Context& c);
void RunDiff(Context& c);

// ClockStatus.cpp
QString CheckClock(const Options& options);
void RunClock(Context& c);
QString CheckStatus(const Options& options);
void RunStatus(Context& c);

// CommScan.cpp
void RunChangeComm(Context& c);
void RunScan(Context& c);

// Watch.cpp
QString CheckWatch(const Options& options);
void RunWatch(Context& c);
// The panels of one bus watched together (a site file's): each poll of a round asks each panel
// in turn on the one line, its rows named by the panel.
void RunWatchTogether(const std::vector<Context*>& panels);

// Listen.cpp
QString CheckListen(const Options& options);
void RunListen(Context& c);

// Check.cpp
void RunCheck(Context& c);
// Doctor.cpp
void RunDoctorCommand(Context& c);
// The line doctor run on the panel quietly (its steps on the progress line), its findings in the
// run's language as the commissioning report lists them.
QList<report::DoctorNote> DoctorNotes(Context& c);
// Meter.cpp
QString CheckMeter(const Options& options);
void RunMeter(Context& c);
// Report.cpp
QString CheckReport(const Options& options);
void RunReport(Context& c);
// The report of the backup file of --from, made without a panel; nullopt for any other run.
std::optional<PanelReport> ReportOfFile(const Options& options);

// The panel's own address, format and speed changed (change-comm, restore --with-comm).
// The PC's line and the panel's address now: "address 1, 9600 8n2".
QString LineNow(const Link& link);
// A change that did not end with the panel answering at its new settings.
Failure CommFailure(const Context& c, const jobs::CommOutcome& outcome, const QString& before);
// Where the panel answers from now on.
void NoteComm(Context& c, const jobs::CommOutcome& outcome, const QString& before);

}  // namespace hb27::cli

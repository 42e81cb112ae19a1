#pragma once
// The English words hb27ctl's commands share: why a port did not open, why an exchange failed,
// a line's speed and format, and the exit code each failure gives.

#include <QString>

#include <chrono>
#include <cstdint>

#include "jobs/PanelJobs.h"
#include "link/exchange/Engine.h"
#include "link/exchange/Port.h"
#include "link/panel/PanelMap.h"

namespace hb27::cli {

// Why a port did not open, in words a technician can act on (the windows' words, lang/PortText),
// the path once.
QString PortProblemText(const PortDiagnosis& diagnosis);

// "COM1: /dev/ttyUSB0: ..." for a COM name, the path alone when the port was given as one.
QString PortFailureLine(const QString& portName, const ModbusPort& port);

// "9600 8n2".
QString LineText(std::uint8_t formatIndex, std::uint8_t baudIndex);

// A panel that answered later than the answer budget, heard in the grace after it: "COM1
// address 1: the panel answers after 1.5 s; raise --timeout (now 1000 ms)".
QString SlowPanelLine(const QString& who, int slowestMs, std::chrono::milliseconds budget);

// "4006 x16".
QString RangeText(RegisterRange range);

// The exit code of a failed exchange: refused, port failed or no answer.
int ExitCodeOf(const EngineResult& result);

// A command's failure: its exit code and its line for standard error.
struct Failure {
    Failure(int code, QString why, bool silent = false)
        : exitCode(code), text(std::move(why)), unanswered(silent) {}
    int exitCode;
    QString text;
    // The panel said nothing at all: worth saying at which line settings it was asked.
    bool unanswered = false;
};

// A job's failure on the panel `who` ("COM1 address 5"): what went wrong, reading or writing
// which block, at which registers.
Failure FailureOf(const QString& who, const jobs::Failure& failure);

// "COM1 address 5: no answer writing the clock".
Failure WriteFailure(const QString& who, const EngineResult& result, const QString& what);

}  // namespace hb27::cli

#pragma once
// Reading a slave meter as the panel will: the panel's slave record N and its measurement bus
// (4003..4005) from the panel first (when this run has not read them yet), then one function 3
// request to the meter at the record's address, base register and count, for values of the
// record's kind, at the bus's format, speed and time-out, through the link's engine. The link's
// own settings are put back afterwards. Nothing is written to the panel or the meter.
//
//   jobs::MeterOutcome m = jobs::ReadMeter(link, engine, 2, busPort, control, "hb27ctl");
//   m.status == MeterStatus::Read: m.data (the reply's data bytes), m.readings (every kind,
//   as sent and with the words swapped; the record's own marked)

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/PanelJobs.h"
#include "link/modbus/MeterValues.h"

namespace hb27::jobs {

// Slave record k (0..9) as the image holds it.
struct MeterRecord {
    int address = 0;
    int base = 0;
    int count = 0;
    int kind = 0;
    int period = 0;
};
MeterRecord MeterRecordOf(const RegisterImage& image, int k);

// The measurement bus as 4003..4005 hold it.
struct MeterBus {
    int timeoutHundreds = 0;  // 4003, in 100 ms
    int formatIndex = 0;      // 4004
    int speedCode = 0;        // 4005
    int TimeoutMs() const { return timeoutHundreds * 100; }
};
MeterBus MeterBusOf(const RegisterImage& image);

enum class MeterStatus {
    Read,            // the meter answered: data and readings
    RecordsMissing,  // the records could not be read from the panel: recordsFailure
    NotPolled,       // the record's address is 0: the panel does not poll it
    BadRecord,       // an address past 247, a count outside 1..10 or a kind outside 0..6
    BadBus,          // the bus's time-out (1..50) or format (0..3) is no setting of the panel
    NoPcSpeed,       // the bus runs at a speed the PC's line has not (28800, 76800, or none)
    PortFailed,      // the bus's port did not open: link.port says why
    NoGoodAnswer,    // the meter did not answer well: result
    Cancelled,
};

struct MeterOutcome {
    MeterStatus status = MeterStatus::RecordsMissing;
    int record = 0;               // 0..9
    bool recordsReadNow = false;  // the records came from the panel in this job
    std::optional<Failure> recordsFailure;
    MeterRecord meter;
    MeterBus bus;
    // The line the meter was asked on: port, format and speed (address: the meter's).
    LinkSettings tried{};
    std::string portPath;
    EngineResult result;
    std::vector<std::uint8_t> data;
    std::vector<MeterReading> readings;

    bool Ok() const { return status == MeterStatus::Read; }
};

// Reads record `record` (0..9) as above. `busPort`: the PC's port on the measurement bus (an
// index of PortNames); none: the link's own port, the adapter moved to the bus. Holds the line
// throughout as `owner`; the engine's cancel and waiting apply. Afterwards link.settings are as
// before and the port is open again at them if it was open before.
MeterOutcome ReadMeter(Link& link, Engine& engine, int record, std::optional<std::uint8_t> busPort,
                       const Control& control, std::string_view owner);

// What was asked of whom: "meter 2 (address 6, 2 values of 4 - long from register 20) on
// /dev/ttyUSB1 at 9600 8n2, time-out 300 ms"; and why the record or the bus keeps the meter from
// being read as the panel reads it, empty when nothing does. Written once (the context
// "MeterReadWords"), in the run's language for the window and hb27ctl alike.
QString MeterAskedText(const MeterOutcome& m);
QString MeterUnusableText(const MeterOutcome& m);
// The bytes as hex pairs: "43 66 80 00".
QString HexText(const std::vector<std::uint8_t>& bytes);

}  // namespace hb27::jobs

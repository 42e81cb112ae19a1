#pragma once
// What the frames heard on the panel's measurement bus mean by the panel's slave records: the
// record each poll asks for (its meter's address, first register and count), the values of its
// answer in the record's register type, and per record how many polls were heard and how they
// went; the records the panel should poll but is not heard polling, the meters that never answer,
// beside the panel's own error flag for each device (4030). Pure, as the listener is.
//
//   ListenNames names = ListenNames::Of(link.image, /*recordsKnown=*/true, /*flagsKnown=*/false);
//   RecordTally tally(names);
//   for (const HeardFrame& f : listener.Take()) tally.Count(f);   // tally.RecordOf(f): 0..9, -1
//   tally.records()[2].counts.polls; tally.Silent(); tally.NeverAnswer();

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/exchange/Listener.h"
#include "link/panel/PanelMap.h"
#include "link/panel/RegisterImage.h"
#include "link/transport/LineTiming.h"

namespace hb27 {

// One slave record (4300 + 5k .. 4304 + 5k) as the image holds it.
struct MeterRecord {
    int index = 0;    // 0..9: "Dispositivo no. index + 1"
    int address = 0;  // 0: the panel does not poll it
    int base = 0;
    int count = 0;
    int kind = 0;    // a ValueKind code; other values name no type
    int period = 0;  // seconds

    bool Polled() const { return address != 0; }
};

struct ListenNames {
    bool recordsKnown = false;  // the slave records and bus settings were read (or loaded)
    bool flagsKnown = false;    // the status register 4030 was read
    std::array<MeterRecord, kPanelSlaveRecords> records{};
    int busTimeoutHundreds = 0;     // 4003: the panel's wait for a meter, in 100 ms
    int busFormat = 0;              // 4004: a FrameFormats index
    int busSpeedCode = 0;           // 4005: a speed code (SpeedCodeBauds)
    std::uint32_t deviceFlags = 0;  // 4030

    static ListenNames Of(const RegisterImage& image, bool recordsKnown, bool flagsKnown);

    // The record a request (or the reply, exception or missing reply to it) asks for: the one of
    // its address, first register and count, else the only polled record of its address; -1
    // when none (or the records are not known).
    int RecordOf(const HeardFrame& frame) const;
    // The panel's error flag for record index (4030 bit), when the flags are known.
    std::optional<bool> DeviceError(int index) const;
    // How long the panel waits for a meter's answer; nullopt when the bus settings are unknown
    // or hold no valid time-out (1..50).
    std::optional<std::chrono::milliseconds> BusTimeout() const;
    // The bus's speed in baud, 0 when the code names none.
    std::uint32_t BusBaud() const;
};

// The values of a read's answer in a register type (ValueKind), as the panel reads them
// (link/modbus/MeterValues.h): the data bytes a value's width at a time, high byte first; empty
// when the frame carries none or the type names none.
std::vector<std::string> AnswerValues(const HeardFrame& answer, int kind);

class RecordTally {
public:
    explicit RecordTally(ListenNames names);

    struct Record {
        MeterRecord record;
        HeardCounts counts;
        std::vector<std::string> lastValues;  // of its last answer, in its type
    };

    // Counts a frame heard for the record it names, or for its address when it names none.
    void Count(const HeardFrame& frame);
    int RecordOf(const HeardFrame& frame) const { return names_.RecordOf(frame); }

    const ListenNames& names() const { return names_; }
    const std::array<Record, kPanelSlaveRecords>& records() const { return records_; }
    // What was heard of frames that name no record, by address (-1: damaged, of no address).
    const std::map<int, HeardCounts>& others() const { return others_; }
    // Polled records (address not 0) with no poll heard.
    std::vector<int> Silent() const;
    // Polled records heard polled that never answered (no answer and no exception).
    std::vector<int> NeverAnswer() const;

private:
    ListenNames names_;
    std::array<Record, kPanelSlaveRecords> records_{};
    std::map<int, HeardCounts> others_;
};

}  // namespace hb27

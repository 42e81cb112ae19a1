// The frames heard on the measurement bus named by the panel's slave records (ListenRecords.h).

#include "link/exchange/ListenRecords.h"

#include <algorithm>
#include <string>
#include <utility>

#include "link/modbus/Frames.h"
#include "link/modbus/MeterValues.h"
#include "link/modbus/ModbusCodes.h"
#include "link/panel/LinkSettings.h"

namespace hb27 {

// Copies what it needs out of the image, so later changes to the image do not reach these names.
// The fields are filled even when the two flags are false; the methods below test the flags.
ListenNames ListenNames::Of(const RegisterImage& image, bool recordsKnown, bool flagsKnown) {
    ListenNames n;
    n.recordsKnown = recordsKnown;
    n.flagsKnown = flagsKnown;
    for (int k = 0; k < kPanelSlaveRecords; ++k) {
        // Record k = 2 starts at 4300 + 5 * 2 = 4310, with its address there and its period in
        // 4314.
        const int r = 4300 + kPanelSlaveRecordRegisters * k;
        MeterRecord& m = n.records[static_cast<std::size_t>(k)];
        m.index = k;
        m.address = static_cast<int>(image[r] & 0xFFFF);
        m.base = static_cast<int>(image[r + 1] & 0xFFFF);
        m.count = static_cast<int>(image[r + 2] & 0xFFFF);
        m.kind = static_cast<int>(image[r + 3] & 0xFFFF);
        m.period = static_cast<int>(image[r + 4] & 0xFFFF);
    }
    n.busTimeoutHundreds = static_cast<int>(image[4003] & 0xFFFF);
    n.busFormat = static_cast<int>(image[4004] & 0xFFFF);
    n.busSpeedCode = static_cast<int>(image[4005] & 0xFFFF);
    n.deviceFlags = image[4030] & 0xFFFF;
    return n;
}

int ListenNames::RecordOf(const HeardFrame& frame) const {
    if (!recordsKnown || frame.address <= 0) return -1;
    int only = -1, ofAddress = 0;
    for (const MeterRecord& m : records) {
        if (!m.Polled() || m.address != frame.address) continue;
        if (frame.requestFunction == kReadHoldingRegisters && frame.requestFirst == m.base &&
            frame.requestCount == m.count)
            return m.index;
        // Kept in case no record matches exactly. With two records for address 5, a read that fits
        // neither gives -1, since ofAddress is 2; a single record is taken whatever was read.
        only = m.index;
        ++ofAddress;
    }
    return ofAddress == 1 ? only : -1;
}

std::optional<bool> ListenNames::DeviceError(int index) const {
    if (!flagsKnown) return std::nullopt;
    // The flag names count from 1: record 0 looks up "device1".
    const StatusFlagInfo* flag = FindStatusFlag("device" + std::to_string(index + 1));
    if (!flag) return std::nullopt;
    return (deviceFlags >> flag->bit & 1) != 0;
}

std::optional<std::chrono::milliseconds> ListenNames::BusTimeout() const {
    if (!recordsKnown || busTimeoutHundreds < 1 || busTimeoutHundreds > 50) return std::nullopt;
    return std::chrono::milliseconds(100 * busTimeoutHundreds);
}

std::uint32_t ListenNames::BusBaud() const {
    if (busSpeedCode < 0 || static_cast<std::size_t>(busSpeedCode) >= SpeedCodeBauds.size())
        return 0;
    return SpeedCodeBauds[static_cast<std::size_t>(busSpeedCode)];
}

std::vector<std::string> AnswerValues(const HeardFrame& answer, int kind) {
    const std::size_t width = static_cast<std::size_t>(ValueWidth(kind));
    const std::vector<std::uint8_t>& b = answer.bytes;
    // Five bytes are the least: address, function, byte count and a CRC of two. With fewer,
    // b.size() - 5 below would wrap round.
    if (width == 0 || answer.kind != HeardKind::Answer || b.size() < 5 ||
        answer.function != kReadHoldingRegisters)
        return {};
    // The byte count, as far as the frame reaches.
    const std::size_t data = std::min<std::size_t>(b[2], b.size() - 5);
    std::vector<std::string> values;
    // A value cut short is dropped: with four-byte values, a byte count of 8 and a frame of 10
    // bytes, data is 5 and just the value at 3 is read.
    for (std::size_t at = 3; at + width <= 3 + data; at += width)
        values.push_back(MeterValueText(DecodeMeterValue(b.data() + at, kind), kind));
    return values;
}

RecordTally::RecordTally(ListenNames names) : names_(std::move(names)) {
    // Reads names_, since names has been moved from. Both arrays keep the same order, so what
    // RecordOf returns can index records_.
    for (std::size_t k = 0; k < records_.size(); ++k)
        records_[k].record = names_.records[k];
}

void RecordTally::Count(const HeardFrame& frame) {
    if (frame.kind == HeardKind::Other) return;
    const int k = RecordOf(frame);
    if (k < 0) return others_[frame.address].Count(frame);
    Record& r = records_[static_cast<std::size_t>(k)];
    r.counts.Count(frame);
    // An exception or a missing answer leaves the earlier values standing.
    if (frame.kind == HeardKind::Answer) r.lastValues = AnswerValues(frame, r.record.kind);
}

std::vector<int> RecordTally::Silent() const {
    std::vector<int> out;
    if (!names_.recordsKnown) return out;
    for (const Record& r : records_)
        if (r.record.Polled() && r.counts.polls == 0) out.push_back(r.record.index);
    return out;
}

std::vector<int> RecordTally::NeverAnswer() const {
    std::vector<int> out;
    // An exception counts as a reply. With the records unknown RecordOf gives -1, so polls stay 0
    // here and the list is empty.
    for (const Record& r : records_)
        if (r.counts.polls > 0 && r.counts.answers == 0 && r.counts.ExceptionCount() == 0)
            out.push_back(r.record.index);
    return out;
}

}  // namespace hb27

/*
 * Asks a slave meter for its values with the settings the panel would use. ReadMeter takes the
 * record and the bus values from the link's register image, reading them from the panel first when
 * the journal lacks them, checks them, moves the port to the bus for one request and then restores
 * the link's line. The outcome is filled step by step, so an early return still carries what was
 * learned until then.
 */
#include "jobs/MeterRead.h"

#include <QCoreApplication>
#include <QStringList>

#include "link/exchange/Link.h"
#include "link/panel/PanelMap.h"

namespace hb27::jobs {
namespace {

// The mask keeps the low 16 bits of the image's cell, so the result is 0..65535 and never
// negative.
int Word(const RegisterImage& image, int reg) {
    return static_cast<int>(image[reg] & 0xFFFF);
}

bool RecordsKnown(const Link& link) {
    for (const char* name : {"bus", "slaves"})
        for (const RegisterRange& r : FindBlock(name)->read)
            if (!link.journal.Known(r.first, r.count)) return false;
    return true;
}

// What in the record or the bus keeps the meter from being read as the panel reads it.
std::optional<MeterStatus> Unusable(const MeterRecord& m, const MeterBus& bus) {
    // Tested first, so an unused record full of zeros is NotPolled, not BadRecord for its count of
    // 0.
    if (m.address == 0) return MeterStatus::NotPolled;
    if (m.address > 247 || m.count < 1 || m.count > 10 || ValueWidth(m.kind) == 0)
        return MeterStatus::BadRecord;
    // 1..50 stands for 100..5000 ms. The format needs no lower bound, as Word never gives a
    // negative value.
    if (bus.timeoutHundreds < 1 || bus.timeoutHundreds > 50 ||
        bus.formatIndex >= static_cast<int>(FrameFormats.size()))
        return MeterStatus::BadBus;
    if (!ExactBaudIndexOfSpeedCode(bus.speedCode)) return MeterStatus::NoPcSpeed;
    return std::nullopt;
}

// The one request to the meter, with the port (re)opened at the bus's line; the link's line is
// put back by the caller.
void AskMeter(Link& link, const Engine& engine, MeterOutcome& out) {
    const int opened =
        OpenPort(link, out.tried.portIndex, out.tried.frameFormatIndex, out.tried.baudIndex);
    out.portPath = link.port.lastOpenPath;
    if (opened != 1) {
        out.status = MeterStatus::PortFailed;
        return;
    }
    // An engine of its own, so that the options changed below never reach the caller's engine.
    Engine meter(link);
    meter.options = engine.options;
    meter.options.store = nullptr;
    // As the panel: one request, and its time-out.
    meter.options.answerBudget = std::chrono::milliseconds(out.bus.TimeoutMs());
    meter.options.retries = 0;
    // The casts lose nothing: Unusable has held the address to 1..247 and the count to 1..10, and
    // base is a masked 16-bit word.
    out.result = meter.ReadDevice(
        {static_cast<std::uint8_t>(out.meter.address), static_cast<std::uint16_t>(out.meter.base),
         static_cast<std::uint16_t>(out.meter.count), ValueWidth(out.meter.kind)},
        out.data);
    if (!out.result.Ok()) {
        out.status = MeterStatus::NoGoodAnswer;
        return;
    }
    out.status = MeterStatus::Read;
    out.readings = MeterReadings(out.data, out.meter.kind);
}

}  // namespace

// The fields are filled by position, so the order here must match MeterRecord. Record 0 starts at
// 4300, and k is not checked against 0..9.
MeterRecord MeterRecordOf(const RegisterImage& image, int k) {
    const int r = 4300 + kPanelSlaveRecordRegisters * k;
    return {Word(image, r), Word(image, r + 1), Word(image, r + 2), Word(image, r + 3),
            Word(image, r + 4)};
}

MeterBus MeterBusOf(const RegisterImage& image) {
    return {Word(image, 4003), Word(image, 4004), Word(image, 4005)};
}

MeterOutcome ReadMeter(Link& link, Engine& engine, int record, std::optional<std::uint8_t> busPort,
                       const Control& control, std::string_view owner) {
    LineHold hold(link.owner, owner);
    MeterOutcome out;
    out.record = record;
    if (!RecordsKnown(link)) {
        // From the panel, at its own line, as the slave devices screen reads them.
        EnsurePortOpen(link);
        // A port that would not open needs no check of its own: the read then fails and r.failure
        // says so.
        const ReadOutcome r = ReadBlocks(engine, {FindBlock("bus"), FindBlock("slaves")}, control);
        if (r.failure) {
            out.recordsFailure = r.failure;
            out.status =
                r.failure->cancelled ? MeterStatus::Cancelled : MeterStatus::RecordsMissing;
            return out;
        }
        out.recordsReadNow = true;
    }
    out.meter = MeterRecordOf(link.image, record);
    out.bus = MeterBusOf(link.image);
    const LinkSettings before = link.settings;
    out.tried = before;
    out.tried.portIndex = busPort.value_or(before.portIndex);
    // These casts run before the check: an address of 300 becomes 44 here, but Unusable judges the
    // full number in out.meter and ReadMeter returns before the port is moved.
    out.tried.slaveAddress = static_cast<std::uint8_t>(out.meter.address & 0xFF);
    out.tried.frameFormatIndex = static_cast<std::uint8_t>(out.bus.formatIndex & 0xFF);
    // The link's own speed only fills the gap when the code has no PC speed; Unusable then keeps
    // it from being used.
    out.tried.baudIndex = ExactBaudIndexOfSpeedCode(out.bus.speedCode).value_or(before.baudIndex);
    if (const auto why = Unusable(out.meter, out.bus)) {
        out.status = *why;
        return out;
    }
    if (control.Cancelled()) {
        out.status = MeterStatus::Cancelled;
        return out;
    }
    // Looked at after the records are in, so a port opened above to read them counts as open.
    const bool wasOpen = link.portOpen();
    AskMeter(link, engine, out);
    // The link's own line again.
    ClosePort(link);
    link.settings = before;
    if (wasOpen) OpenPort(link, before.portIndex, before.frameFormatIndex, before.baudIndex);
    return out;
}

namespace {
// This file's words, for the translations.
struct MeterReadWords {
    // Gives the struct a static tr() whose context is the struct's name; a rename would cut
    // existing translations off.
    Q_DECLARE_TR_FUNCTIONS(MeterReadWords)
};
}  // namespace

QString MeterAskedText(const MeterOutcome& m) {
    return MeterReadWords::tr(
               "meter %1 (address %2, %3 values of %4 from register %5) on %6 at %7 %8, "
               "time-out %9 ms")
        .arg(m.record + 1)
        .arg(m.meter.address)
        .arg(m.meter.count)
        .arg(QString::fromStdString(MeterKindText(m.meter.kind)))
        .arg(m.meter.base)
        .arg(QString::fromStdString(m.portPath))
        .arg(BaudOfIndex(m.tried.baudIndex))
        .arg(QLatin1String(FrameFormatText(m.tried.frameFormatIndex)))
        .arg(m.bus.TimeoutMs());
}

QString MeterUnusableText(const MeterOutcome& m) {
    switch (m.status) {
        case MeterStatus::NotPolled:
            return MeterReadWords::tr("meter %1 is not polled: its address is 0").arg(m.record + 1);
        case MeterStatus::BadRecord:
            return MeterReadWords::tr(
                       "meter %1's record is no setting the panel polls (address %2, "
                       "count %3, kind %4)")
                .arg(m.record + 1)
                .arg(m.meter.address)
                .arg(m.meter.count)
                .arg(m.meter.kind);
        case MeterStatus::BadBus:
            return MeterReadWords::tr(
                       "the measurement bus holds no setting the panel runs "
                       "(time-out %1, format %2)")
                .arg(m.bus.timeoutHundreds)
                .arg(m.bus.formatIndex);
        // Worded from the raw speed code, because tried.baudIndex holds the link's own speed in
        // this case.
        case MeterStatus::NoPcSpeed:
            return MeterReadWords::tr(
                       "the measurement bus runs at %1 baud, a speed the PC's line has "
                       "not; the meter cannot be read as the panel reads it")
                .arg(BaudOfSpeedCode(m.bus.speedCode));
        default:
            return {};
    }
}

// Two digits for each byte, with a leading zero, so 10 becomes 0A; no bytes give an empty string.
QString HexText(const std::vector<std::uint8_t>& bytes) {
    QStringList out;
    for (std::uint8_t b : bytes)
        out << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return out.join(' ');
}

}  // namespace hb27::jobs

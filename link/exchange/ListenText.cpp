// What was heard on the line, in words (ListenText.h).

#include "link/exchange/ListenText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "link/exchange/FrameDecode.h"

namespace hb27 {
namespace {

std::string Number(long long n) {
    return std::to_string(n);
}

// "1 consulta", "12 consultas": both languages take the singular for one alone.
std::string Counted(int n, const char* one, const char* many, const FrameWords& w) {
    // Zero takes the plural: "0 respuestas".
    return FillWords(w(n == 1 ? one : many), {Number(n)});
}

// The separator goes in only once out holds text, so there is none at the front and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : between) + p;
    return out;
}

// Each number in records indexes the tally's array, so it must be a record's index from 0 up,
// never the -1 of RecordOf.
std::string Names(const RecordTally& tally, const std::vector<int>& records, const FrameWords& w) {
    std::vector<std::string> names;
    for (int k : records)
        names.push_back(
            HeardWho(k, tally.records()[static_cast<std::size_t>(k)].record.address, w));
    return Joined(names, ", ");
}

// " (el panel marca su error)" beside a record, when the panel's flags are known.
std::string FlagNote(const RecordTally& tally, int record, const FrameWords& w) {
    const std::optional<bool> error = tally.names().DeviceError(record);
    // Unknown flags give no note at all, so that they are not taken for "no error". The leading
    // space of the other two lets callers append the result as it is.
    if (!error) return {};
    return " " + w(*error ? QT_TRANSLATE_NOOP("hb27::FrameWords", "(el panel marca su error)")
                          : QT_TRANSLATE_NOOP("hb27::FrameWords", "(el panel no marca error)"));
}

// How long the answer to a request would be on a bus of 16-bit registers; 0 when unknown.
int AnswerLength(const HeardFrame& f) {
    switch (f.requestFunction) {
        case 1:
        case 2:
            // Bits travel eight to a byte, rounded up: 10 of them need (10 + 7) / 8 = 2 data
            // bytes, 7 with address, function, byte count and CRC.
            return 5 + (std::max(0, f.requestCount) + 7) / 8;
        case 3:
        case 4:
            // Two bytes a register: 10 registers make 5 + 20 = 25 bytes. A negative count is taken
            // as 0.
            return 5 + 2 * std::max(0, f.requestCount);
        case 5:
        case 6:
        case 15:
        case 16:
            // A write is answered with address, function, two 16-bit fields and the CRC, however
            // much was written.
            return 8;
        default:
            return 0;
    }
}

}  // namespace

FrameRecord RecordOfHeard(const HeardFrame& f, std::chrono::system_clock::time_point began,
                          std::uint32_t baud, std::uint8_t frameFormatIndex) {
    FrameRecord r;
    // f.start counts from the moment listening began, so began turns it into a time of day.
    r.time = began + std::chrono::duration_cast<std::chrono::system_clock::duration>(f.start);
    r.baud = baud;
    r.frameFormatIndex = frameFormatIndex;
    r.bytes = f.bytes;
    switch (f.kind) {
        case HeardKind::Request:
            r.direction = FrameDirection::Request;
            break;
        case HeardKind::Answer:
        case HeardKind::Exception:
            r.direction = FrameDirection::Reply;
            break;
        case HeardKind::NoAnswer:
            r.direction = FrameDirection::Missing;
            break;
        case HeardKind::Damaged:
            // The damaged answer to a poll is decoded as that poll's reply, CRC and all.
            r.direction = f.requestFunction >= 0 ? FrameDirection::Reply : FrameDirection::Stray;
            break;
        default:
            // Unpaired and Other frames end here: without a poll to set them against, they cannot
            // be shown as its reply.
            r.direction = FrameDirection::Stray;
            break;
    }
    // A negative requestFunction means that no poll is tied to the frame; the request fields then
    // keep their defaults. A request is left out because it is not a reply to anything.
    if (f.kind != HeardKind::Request && f.requestFunction >= 0) {
        r.requestAddress = static_cast<std::uint8_t>(f.address & 0xFF);
        r.requestFunction = static_cast<std::uint8_t>(f.requestFunction);
        // Without the max, an unknown -1 would turn into 65535 in the unsigned field.
        r.requestFirst = static_cast<std::uint16_t>(std::max(0, f.requestFirst));
        r.requestCount = static_cast<std::uint16_t>(std::max(0, f.requestCount));
        // Measured from the end of the poll, not its start, so the time the poll itself took on
        // the wire is not counted.
        r.afterMs = WholeMs(f.start - f.requestEnd);
        r.complete = f.kind != HeardKind::NoAnswer;
        // A missing answer has no bytes to measure, so its length is worked out from the poll.
        // Whatever was heard is expected at its own size.
        r.expectedLength =
            f.kind == HeardKind::NoAnswer ? AnswerLength(f) : static_cast<int>(f.bytes.size());
    }
    return r;
}

// Fixed words that do not go through FrameWords, so they stay the same in every language. The
// switch has no default, which lets a compiler warn when a kind is added; the last return serves
// values outside the enum.
const char* HeardKindKey(HeardKind kind) {
    switch (kind) {
        case HeardKind::Request:
            return "request";
        case HeardKind::Answer:
            return "answer";
        case HeardKind::Exception:
            return "exception";
        case HeardKind::NoAnswer:
            return "no-answer";
        case HeardKind::Damaged:
            return "damaged";
        case HeardKind::Unpaired:
            return "unpaired";
        case HeardKind::Other:
            return "other";
    }
    return "other";
}

int WholeMs(ListenTime time) {
    // ListenTime counts microseconds. Halves round away from zero: 1499 gives 1 ms, 1500 gives 2.
    return static_cast<int>(std::lround(static_cast<double>(time.count()) / 1000.0));
}

std::string DeviceName(int index, const FrameWords& w) {
    return FillWords(w(QT_TRANSLATE_NOOP("hb27::FrameWords", "Dispositivo no. %1")),
                     {Number(index + 1)});
}

// Record 2 at address 5 gives "Dispositivo no. 3 (dirección 5)"; with record -1 just "dirección 5"
// is left. A negative address wins over the record.
std::string HeardWho(int record, int address, const FrameWords& w) {
    if (address < 0) return w(QT_TRANSLATE_NOOP("hb27::FrameWords", "sin dirección"));
    const std::string at =
        FillWords(w(QT_TRANSLATE_NOOP("hb27::FrameWords", "dirección %1")), {Number(address)});
    return record < 0 ? at : DeviceName(record, w) + " (" + at + ")";
}

// Builds the note in a fixed order: what is odd about the frame, the device, its values. A damaged
// reply of record 2 reads "dañada, Dispositivo no. 3"; a plain request has the device alone, and a
// frame with neither gives an empty note.
std::string HeardNote(const HeardFrame& f, const RecordTally& tally, const FrameWords& w) {
    std::string note;
    switch (f.kind) {
        case HeardKind::Damaged:
            note = w(QT_TRANSLATE_NOOP("hb27::FrameWords", "dañada"));
            break;
        case HeardKind::Unpaired:
            note = w(QT_TRANSLATE_NOOP("hb27::FrameWords", "respuesta sin petición"));
            break;
        case HeardKind::Other:
            note = w(QT_TRANSLATE_NOOP("hb27::FrameWords", "función no emparejada"));
            break;
        default:
            break;
    }
    const int k = tally.RecordOf(f);
    if (k >= 0) {
        note += (note.empty() ? "" : ", ") + DeviceName(k, w);
        const auto& record = tally.records()[static_cast<std::size_t>(k)].record;
        // AnswerValues gives nothing for kinds other than Answer, so damaged bytes are not shown
        // as values.
        const std::vector<std::string> values = AnswerValues(f, record.kind);
        if (!values.empty()) note += ": " + Joined(values, " ");
    }
    return note;
}

FrameRecord HeardRecord(const HeardFrame& f, std::chrono::system_clock::time_point began,
                        std::uint32_t baud, std::uint8_t frameFormatIndex, const RecordTally& tally,
                        const FrameWords& w) {
    // The note is put into words here, in the language w has now; the record carries finished
    // text.
    FrameRecord r = RecordOfHeard(f, began, baud, frameFormatIndex);
    r.note = HeardNote(f, tally, w);
    return r;
}

std::string CountsText(const HeardCounts& n, const FrameWords& w) {
    std::vector<std::string> parts;
    // The two counts appear together even when one is 0: "3 consultas, 0 respuestas" shows a
    // silent meter. The other counts below are left out at 0.
    if (n.polls > 0 || n.answers > 0) {
        parts.push_back(Counted(n.polls, QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 consulta"),
                                QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 consultas"), w));
        parts.push_back(Counted(n.answers, QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 respuesta"),
                                QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 respuestas"), w));
    }
    // No median means no answer was timed. Shortest and Longest are dereferenced only inside this
    // branch, where there are times to choose from.
    if (const auto median = n.Median()) {
        std::string time = Number(WholeMs(*median)) + " ms";
        // The range is compared after rounding, as it is shown: 1600 and 2400 microseconds both
        // read 2 ms, so "(2..2 ms)" is not added.
        if (WholeMs(*n.Shortest()) != WholeMs(*n.Longest()))
            time += " (" + Number(WholeMs(*n.Shortest())) + ".." + Number(WholeMs(*n.Longest())) +
                    " ms)";
        parts.push_back(time);
    }
    if (n.noAnswers > 0)
        parts.push_back(FillWords(w(QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 sin respuesta")),
                                  {Number(n.noAnswers)}));
    // Each exception code gets a part of its own; code 2 heard three times starts "excepción 2"
    // and ends ": 3".
    for (const auto& [code, count] : n.exceptions)
        parts.push_back(FillWords(w(QT_TRANSLATE_NOOP("hb27::FrameWords", "excepción %1 (%2): %3")),
                                  {Number(code), ExceptionName(code, w), Number(count)}));
    if (n.damaged > 0)
        parts.push_back(Counted(n.damaged, QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 dañada"),
                                QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 dañadas"), w));
    if (n.unpaired > 0)
        parts.push_back(
            FillWords(w(QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 respuestas sin petición")),
                      {Number(n.unpaired)}));
    return Joined(parts, ", ");
}

// Puts the lines in order: the total, remarks on the bus settings, the records heard, the
// addresses that fit no record, then the records that are silent, do not answer or are flagged. A
// part with nothing to tell adds no line.
std::vector<std::string> ListenSummary(const RecordTally& tally, ListenTime listened, int frames,
                                       std::uint32_t baud, std::uint8_t frameFormatIndex,
                                       const FrameWords& w) {
    std::vector<std::string> lines;
    char seconds[32];
    // Microseconds to seconds with one decimal: 12345678 gives "12.3".
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(listened.count()) / 1e6);
    lines.push_back(FillWords(w(QT_TRANSLATE_NOOP("hb27::FrameWords", "Escuchado %1 s: %2 tramas")),
                              {seconds, Number(frames)}));
    const ListenNames& names = tally.names();
    const auto lineText = [](std::uint32_t b, int format) {
        // The format comes from a panel register and may hold anything, so it is checked before it
        // is used as an index; "?" stands for an invalid one.
        return std::to_string(b) + " " +
               (format >= 0 && static_cast<std::size_t>(format) < FrameFormats.size()
                    ? FrameFormatText(static_cast<std::uint8_t>(format))
                    : "?");
    };
    // Either a different speed or a different format brings the line. A speed code that names none
    // gives 0, which differs from a real speed and is shown as 0.
    if (names.recordsKnown &&
        (names.BusBaud() != baud || names.busFormat != static_cast<int>(frameFormatIndex)))
        lines.push_back(FillWords(
            w(QT_TRANSLATE_NOOP("hb27::FrameWords",
                                "El bus de medida del panel va a %1; la línea se escucha a %2")),
            {lineText(names.BusBaud(), names.busFormat), lineText(baud, frameFormatIndex)}));
    // RecordOf then gives -1 for every frame, so all counts are in others() and the lines below go
    // by address.
    if (!names.recordsKnown)
        lines.push_back(w(QT_TRANSLATE_NOOP(
            "hb27::FrameWords",
            "Sin los registros de esclavos del panel leídos: cada consulta por su dirección")));
    for (const RecordTally::Record& r : tally.records()) {
        const HeardCounts& n = r.counts;
        // Records with nothing heard are skipped here; those the panel should poll are named by
        // Silent further down.
        if (n.polls == 0 && n.answers == 0 && n.damaged == 0 && n.unpaired == 0 &&
            n.exceptions.empty())
            continue;
        std::string line = HeardWho(r.record.index, r.record.address, w) + ": " + CountsText(n, w);
        if (!r.lastValues.empty())
            line += "; " + FillWords(w(QT_TRANSLATE_NOOP("hb27::FrameWords", "valores %1")),
                                     {Joined(r.lastValues, " ")});
        lines.push_back(line + FlagNote(tally, r.record.index, w));
    }
    // The map runs by rising address, so damaged frames of no address (-1, "sin dirección") come
    // first.
    for (const auto& [address, n] : tally.others())
        lines.push_back(HeardWho(-1, address, w) + ": " + CountsText(n, w));
    if (const std::vector<int> silent = tally.Silent(); !silent.empty())
        lines.push_back(w(QT_TRANSLATE_NOOP("hb27::FrameWords", "Sin consultas oídas: ")) +
                        Names(tally, silent, w));
    // One line for each record, unlike the silent ones, because each carries the panel's own flag
    // beside it.
    for (int k : tally.NeverAnswer())
        lines.push_back(w(QT_TRANSLATE_NOOP("hb27::FrameWords", "Nunca responde: ")) +
                        Names(tally, {k}, w) + FlagNote(tally, k, w));
    std::vector<int> flagged;
    // Asks about all the records, even those not polled or not heard. Unknown flags count as
    // unset, so no line comes of them.
    for (int k = 0; k < kPanelSlaveRecords; ++k)
        if (tally.names().DeviceError(k).value_or(false)) flagged.push_back(k);
    if (!flagged.empty())
        lines.push_back(w(QT_TRANSLATE_NOOP("hb27::FrameWords", "El panel marca error en: ")) +
                        Names(tally, flagged, w));
    return lines;
}

}  // namespace hb27

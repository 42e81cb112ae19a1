#pragma once
// What was heard on the line, in words, written once in Spanish and put into the run's language
// by whoever shows it (as FrameDecode.h): each frame as the monitor and the trace show frames,
// with the slave record it names and its values; the summary per record and per address.
//
//   FrameRecord r = RecordOfHeard(frame, began, 9600, 1);      // a monitor row, a trace line
//   FrameRecord row = HeardRecord(frame, began, 9600, 1, tally, words);   // note: Dispositivo no.
//   3 FormatFrameLine(row, words)                                // ... | dir. 7 ... · Dispositivo
//   no. 3 for (const std::string& s : ListenSummary(tally, listened, frames, words)) ...

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "link/exchange/FrameObserver.h"
#include "link/exchange/ListenRecords.h"
#include "link/exchange/Listener.h"
#include "link/words/FrameWords.h"

namespace hb27 {

// The frame as a row of the monitor: requests as requests, answers and exceptions as replies
// with their request, a missing answer as missing, the rest as bytes of no request.
FrameRecord RecordOfHeard(const HeardFrame& frame, std::chrono::system_clock::time_point began,
                          std::uint32_t baud, std::uint8_t frameFormatIndex);

// "request", "answer", "exception", "no-answer", "damaged", "unpaired", "other": the keys of
// hb27ctl's CSV and JSON, the same in every language.
const char* HeardKindKey(HeardKind kind);

// A time heard, in whole milliseconds (rounded).
int WholeMs(ListenTime time);

// "Dispositivo no. 3" for record index 2, as the slave devices screen names it.
std::string DeviceName(int index, const FrameWords& words = {});
// "Dispositivo no. 3 (dirección 7)"; "dirección 7" for an address of no record; "sin dirección".
std::string HeardWho(int record, int address, const FrameWords& words = {});

// What the frame is beyond its decoding: the record it names and its values, or that it is
// damaged or pairs with nothing; empty when there is nothing to add.
std::string HeardNote(const HeardFrame& frame, const RecordTally& tally,
                      const FrameWords& words = {});
// The record of RecordOfHeard with the frame's note in it: the monitor's row, and through
// FormatFrameLine hb27ctl's line.
FrameRecord HeardRecord(const HeardFrame& frame, std::chrono::system_clock::time_point began,
                        std::uint32_t baud, std::uint8_t frameFormatIndex, const RecordTally& tally,
                        const FrameWords& words = {});

// "12 consultas, 12 respuestas, 41 ms (38..55 ms)", with no answers, exceptions by code, damaged
// and unpaired frames where there are any.
std::string CountsText(const HeardCounts& counts, const FrameWords& words = {});

// The summary, a line each: how long and how much, each record heard (or, with the records
// unknown, each address), the addresses of no record, the records not heard polled, the meters
// that never answer and the panel's error flags for its devices.
// `baud` and `frameFormatIndex` are the line's: a panel's bus known to run otherwise is said so.
std::vector<std::string> ListenSummary(const RecordTally& tally, ListenTime listened, int frames,
                                       std::uint32_t baud, std::uint8_t frameFormatIndex,
                                       const FrameWords& words = {});

}  // namespace hb27

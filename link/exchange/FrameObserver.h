#pragma once
// Who watches the line: a record of each frame the tool sent or took in, handed over after the
// exchange is over, so that watching never holds the line up. The link has no watcher until one
// is installed (Link::observer); with none, a transaction does nothing more than before.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "link/transport/PortDiagnosis.h"

namespace hb27 {

enum class FrameDirection {
    Request,     // sent by the tool
    Reply,       // taken in as the answer to the request before it
    Missing,     // the answer did not come: too few bytes at the end of the wait (left waiting)
    Stray,       // taken in after a write's reply, or drained on its own: belongs to no request
    PortFailed,  // the port could not be opened: no frame, `port` says why
    LineLost,    // the device went away under the open port (a pulled cable): `port` says how
};

struct FrameRecord {
    std::chrono::system_clock::time_point time;  // when the request left or the bytes were taken
    FrameDirection direction = FrameDirection::Request;
    std::uint32_t baud = 0;             // the line's speed and format at the time
    std::uint8_t frameFormatIndex = 0;  // index into FrameFormats
    std::vector<std::uint8_t> bytes;    // as on the line; empty for a missing reply
    // The network port the frame went through ("rfc2217://10.0.0.5:7001"); empty on a serial
    // line.
    std::string transport;

    // The request a reply (or a missing one) answers: its address, function, first register and
    // count.
    // A read reply does not carry its register, so the decoder takes it from here.
    std::uint8_t requestAddress = 0;
    std::uint8_t requestFunction = 0;
    std::uint16_t requestFirst = 0;
    std::uint16_t requestCount = 0;

    // Reply and missing only.
    int afterMs = -1;        // ms after the request left that the bytes were looked at
    bool complete = false;   // every byte of the reply was there at the end of the wait
    int expectedLength = 0;  // the whole reply's length in bytes
    int waitingBytes = 0;    // missing: bytes that had come (and stay waiting) at the end

    // PortFailed and LineLost: why, as facts taken when it happened, and those facts in words a
    // technician can act on, as the front end that shows the record puts them (empty until one
    // does).
    PortDiagnosis port;
    std::string note;
};

class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // Called on the thread that ran the transaction, after it, while that thread holds the
    // line: records come in the order they happened. Must not block.
    virtual void FrameSeen(const FrameRecord& record) = 0;
};

}  // namespace hb27

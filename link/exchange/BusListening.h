#pragma once
// Listening to the bus without sending anything, and making sense of what was heard: the frames
// in a run of bytes (found by their CRC, wherever they start), whether they are requests of a
// master or replies of a slave, and whether the bytes read with every bit inverted would be
// frames (the bus's A and B swapped). The line doctor listens before it asks anything.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace hb27 {

struct Link;

// Bytes that came together, with silences of at least 3.5 characters around them.
struct HeardBurst {
    std::vector<std::uint8_t> bytes;
    std::chrono::steady_clock::time_point at;  // when its first byte was taken in
};

// Listens on the open port for `duration`, sending nothing; each burst is told to the link's
// observer as stray bytes. The caller holds the line. Ends early when `cancel` is raised.
std::vector<HeardBurst> ListenToBus(Link& link, std::chrono::milliseconds duration,
                                    const std::atomic<bool>* cancel = nullptr);

// One Modbus RTU frame found in heard bytes.
struct FoundFrame {
    std::vector<std::uint8_t> bytes;
    bool request = false;  // by its shape, a master's request; else a slave's reply
    std::uint8_t address() const { return bytes.empty() ? 0 : bytes[0]; }
    std::uint8_t function() const { return bytes.size() < 2 ? 0 : bytes[1]; }
};

// The frames with a good CRC in `bytes`, in order, each of a shape Modbus gives its length by
// (read and write requests and replies, exceptions); bytes between them are skipped.
std::vector<FoundFrame> FindFrames(const std::vector<std::uint8_t>& bytes);

// The same bytes with every bit inverted.
std::vector<std::uint8_t> Inverted(const std::vector<std::uint8_t>& bytes);

// What was heard, in sum.
struct BusTraffic {
    int bytes = 0;
    int frames = 0;                    // with a good CRC
    int requests = 0;                  // of them, a master's requests
    int invertedFrames = 0;            // frames found only once every bit is inverted
    std::vector<int> polled;           // the addresses the requests went to, each once, in order
    std::vector<int> functions;        // their function codes, each once, in order
    std::vector<std::uint8_t> sample;  // the first bytes heard (at most 16)
};
BusTraffic JudgeTraffic(const std::vector<HeardBurst>& bursts);

}  // namespace hb27

/*
 * Carries out one Modbus exchange at a time: a request is built and sent, the link's waiter lets
 * the fixed time plus the reply's wire time pass, and the bytes then pending are counted, checked
 * and taken in. A good read ends in StoreReadReply, while a write takes its 16-bit values from the
 * banks of the link's image. Neither ReadBlock nor WriteBlock opens the port, so EnsurePortOpen
 * has to come before them.
 */
#include "Transaction.h"

#include <thread>

#include "FrameTrace.h"
#include "Modbus.h"

namespace hb27 {
namespace {

// Address, function, first register (2), register count (2) and CRC (2).
constexpr int kWriteReplyBytes = 8;

bool Wide(std::uint16_t firstRegister) { return firstRegister >= RegisterImage::kFirst7500; }

}  // namespace

void SleepingWaiter::Wait(std::chrono::milliseconds duration, const std::function<bool()>&) {
    std::this_thread::sleep_for(duration);
}

// Adding baud - 1 before dividing rounds up: 8 bytes of 10 bits at 9600 baud give (80000 + 9599) /
// 9600 = 9 ms, not 8.
std::chrono::milliseconds WireTime(const LinkSettings& settings, int bytes) {
    const long long bits = static_cast<long long>(BitsPerCharacter(settings.frameFormatIndex)) *
                           bytes * 1000;
    // An index past the table falls back to its first entry.
    const long long baud = BaudRates[settings.baudIndex < BaudRates.size() ? settings.baudIndex : 0];
    return std::chrono::milliseconds((bits + baud - 1) / baud);
}

std::chrono::milliseconds ReplyWait(const LinkSettings& settings, int fixedMs, int replyBytes) {
    return std::chrono::milliseconds(fixedMs) + WireTime(settings, replyBytes);
}

bool EnsurePortOpen(Link& link) {
    if (!link.settings.portOpen) {
        OpenPort(link, link.settings.portIndex, link.settings.frameFormatIndex,
                 link.settings.baudIndex);
    }
    return link.settings.portOpen != 0;
}

ReadResult ReadBlock(Link& link, const Block& block) {
    // Index of the reply's last byte, so the whole reply is expected + 1 bytes long.
    const int expected = ExpectedReplyIndex(block.count, Wide(block.first) ? kFloat : kUnsignedInt);
    // The send's result is not tested: if it lost the port, nothing is pending after the wait and
    // the read ends as Missing.
    SendRequest(link, BuildReadRequest(link, link.settings.slaveAddress, block.first, block.count));
    FrameTrace trace(link, expected + 1);  // the monitor's view, told after the exchange
    // Complete means every byte of the reply, one more than the length test below asks for.
    link.waiter->Wait(ReplyWait(link.settings, block.waitMs, expected + 1),
                      [&] { return PendingBytes(link) > expected; });
    trace.WaitOver();
    if (PendingBytes(link) < expected) return ReadResult::Missing;
    if (trace.Checked(CheckReply(link, link.settings.slaveAddress)) != 3) {
        return ReadResult::Rejected;
    }
    StoreReadReply(link, block.first, expected);
    return ReadResult::Stored;
}

int SendWriteRequest(Link& link, const Block& block) {
    const std::uint8_t slave = link.settings.slaveAddress;
    int length;
    if (Wide(block.first)) {
        length = BuildWriteRequest32(link, slave, block.first, block.count);
    } else if (block.first < RegisterImage::kFirst4300) {
        length = BuildWriteRequest16(link, slave, block.first, block.count,
                                     link.image.Bank4000.data());
    } else {
        length = BuildWriteRequest16(link, slave, block.first, block.count,
                                     link.image.Bank4300.data());
    }
    return SendRequest(link, static_cast<std::size_t>(length));
}

WriteResult WriteBlock(Link& link, const Block& block, WriteCheck check) {
    SendWriteRequest(link, block);
    FrameTrace trace(link, kWriteReplyBytes);  // the monitor's view, told after the exchange
    const int expected = kWriteReplyBytes - 1;
    link.waiter->Wait(ReplyWait(link.settings, block.waitMs, kWriteReplyBytes),
                      [&] { return PendingBytes(link) >= kWriteReplyBytes; });
    trace.WaitOver();
    if (check != WriteCheck::None && PendingBytes(link) < expected) return WriteResult::Missing;
    WriteResult result = WriteResult::Done;
    // CheckReply runs for Function16 alone. A rejected reply still goes on to the drain below,
    // unlike a missing one.
    if (check == WriteCheck::Function16 &&
        trace.Checked(CheckReply(link, link.settings.slaveAddress)) != 16) {
        result = WriteResult::Rejected;
    }
    trace.Receive();  // ReceiveReply
    return result;
}

}  // namespace hb27

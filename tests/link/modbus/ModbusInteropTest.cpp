// Our requests and reply checks against an independent Modbus RTU implementation: libmodbus as
// the slave on the far end of the line.

#include <gtest/gtest.h>
#include <modbus.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/common/FastWaiter.h"
#include "tests/link/LinkTestSupport.h"

namespace hb27 {
namespace {

using test::Bytes;
using test::Eventually;
using test::Pty;

// Two pseudo-terminals joined back to back like a null-modem cable: what is written to one's
// slave side comes out of the other's.
class Cable {
public:
    // The pseudo-terminals are members, so both are already open when the thread starts to poll
    // them.
    Cable() {
        if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        thread_ = std::thread([this] { Run(); });
    }
    // The poll in Run has no time-out, so a byte in the pipe is what wakes it to stop. The join
    // comes before the closes so that the thread never polls a closed descriptor; the terminals go
    // after this body, when nothing uses them.
    ~Cable() {
        (void)!write(stop_[1], "x", 1);
        thread_.join();
        close(stop_[0]);
        close(stop_[1]);
    }

    Pty ours, theirs;

private:
    void Run() {
        // The two masters must stay at index 0 and 1: Run finds the opposite end as 1 - i.
        pollfd fds[3] = {
            {ours.master(), POLLIN, 0}, {theirs.master(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
        std::uint8_t buffer[512];
        while (poll(fds, 3, -1) >= 0 && !(fds[2].revents & POLLIN)) {
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                // Bytes are passed on as they come, without regard to frames, so one reply may
                // reach the other end in several pieces.
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) (void)!write(fds[1 - i].fd, buffer, static_cast<std::size_t>(n));
            }
        }
    }

    int stop_[2];
    std::thread thread_;
};

// libmodbus answering as unit 1 with holding registers 4000..4349 on `path`.
class LibmodbusSlave {
public:
    explicit LibmodbusSlave(const std::string& path) {
        ctx_ = modbus_new_rtu(path.c_str(), 9600, 'N', 8, 2);
        if (!ctx_) throw std::runtime_error("modbus_new_rtu");
        modbus_set_slave(ctx_, 1);
        if (modbus_connect(ctx_) != 0) throw std::runtime_error(modbus_strerror(errno));
        modbus_set_indication_timeout(ctx_, 0, 50000);  // so the loop sees the stop
        // 350 holding registers from 4000 and no coils, discrete inputs or input registers; a
        // request outside 4000..4349 gets an exception.
        map_ = modbus_mapping_new_start_address(0, 0, 0, 0, 4000, 350, 0, 0);
        thread_ = std::thread([this] { Run(); });
    }
    // The thread uses both the context and the mapping, so it has to be joined before either is
    // freed. An idle loop notices the flag within about 50 ms, the indication time-out.
    ~LibmodbusSlave() {
        stopping_ = true;
        thread_.join();
        modbus_mapping_free(map_);
        modbus_close(ctx_);
        modbus_free(ctx_);
    }

    // tab_registers[0] is register 4000, so reg must lie in 4000..4349; nothing here checks it.
    // The lock keeps the access apart from a request being answered on the slave's thread.
    std::uint16_t Get(int reg) {
        std::lock_guard lock(mutex_);
        return map_->tab_registers[reg - 4000];
    }
    void Set(int reg, std::uint16_t value) {
        std::lock_guard lock(mutex_);
        map_->tab_registers[reg - 4000] = value;
    }

private:
    void Run() {
        std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!stopping_) {
            const int rc = modbus_receive(ctx_, query);
            if (rc <= 0) continue;  // time-out, or a frame it refused
            // Taken only once a request is in, so Get and Set are not held up while the line is
            // quiet. A write request changes the registers under this lock, before its reply is
            // sent, so a test that has seen the reply reads the new values.
            std::lock_guard lock(mutex_);
            modbus_reply(ctx_, query, rc, map_);
        }
    }

    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    std::mutex mutex_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// The order of the members matters: the environment is set before the port is opened, and the
// cable exists before the two ends that take their paths from it. Destruction runs backwards, so
// the link and the slave go before the cable.
class AgainstLibmodbus : public ::testing::Test {
protected:
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    Cable cable;
    test::ScopedEnv com1{"HB27_COM1", cable.ours.slavePath()};
    LibmodbusSlave slave{cable.theirs.slavePath()};
    Link link;

    // Opened here and not in a constructor, where ASSERT_EQ cannot be used.
    void SetUp() override { ASSERT_EQ(OpenPort(link, 0, 1, 2), 1); }

    // Sends the request in txBuffer and waits for a reply of `length` bytes (or two seconds).
    void Exchange(int requestLength, int replyLength) {
        // The caller must have built the request in txBuffer already. The reply is only waited for
        // here; CheckReply then fetches it from the port.
        ASSERT_EQ(SendRequest(link, static_cast<std::size_t>(requestLength)), requestLength);
        ASSERT_TRUE(Eventually([&] { return PendingBytes(link) >= replyLength; }))
            << "waiting: " << PendingBytes(link);
    }
};

TEST_F(AgainstLibmodbus, AnswersOurReadsAndWeAcceptItsReplies) {
    const struct {
        std::uint16_t first, count;
    } blocks[] = {{4006, 16}, {4300, 50}, {4025, 4}, {4003, 3}, {4029, 2}, {4000, 3}, {4349, 1}};
    // 181 is odd, so all 350 registers get different values modulo 65536 (4000 holds 3111, 4001
    // holds 3292) and a reply stored one register off shows up.
    for (int r = 4000; r < 4350; ++r)
        slave.Set(r, static_cast<std::uint16_t>(r * 181 + 7));
    // Both values have the top bit set and must arrive in the wider image cells as 65336 and
    // 65535, not sign-extended.
    slave.Set(4026, 0xFF38);
    slave.Set(4349, 0xFFFF);

    for (const auto& b : blocks) {
        SCOPED_TRACE(::testing::Message() << b.first << " x " << b.count);
        // This is the index of the last byte, hence the + 1 for the length: 16 registers make 3 +
        // 32 + 2 = 37 bytes, index 36.
        const int expected = ExpectedReplyIndex(b.count, kUnsignedInt);
        Exchange(BuildReadRequest(link.port.txBuffer, 1, b.first, b.count), expected + 1);
        ASSERT_EQ(CheckReply(link, 1), 3);
        ASSERT_EQ(StoreReadReply(link.image, link.port.rxBuffer, b.first, expected), 1);
        for (int r = b.first; r < b.first + b.count; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(link.image[r], slave.Get(r));
        }
    }
    EXPECT_EQ(link.image[4026], 65336u);
    EXPECT_EQ(link.image[4349], 65535u);
}

TEST_F(AgainstLibmodbus, TakesOurWritesAndWeAcceptItsReplies) {
    const struct {
        std::uint16_t first, count;
    } blocks[] = {{4003, 3}, {4300, 50}, {4025, 4}, {4006, 16}, {4000, 3}};
    // The upper half is a marker that must not go out on the line: cell 4003 holds 0xABCDFFFC and
    // the slave must end up with 0xFFFC.
    for (int i = 0; i < 40; ++i)
        link.image.Bank4000[i] = 0xABCD0000u | (0xFFFFu - i);
    for (int i = 0; i < 50; ++i)
        link.image.Bank4300[i] = static_cast<std::uint32_t>(i * 1000);

    for (const auto& b : blocks) {
        SCOPED_TRACE(::testing::Message() << b.first << " x " << b.count);
        Exchange(BuildWriteRequest16(link.port.txBuffer, link.image, 1, b.first, b.count), 8);
        ASSERT_EQ(CheckReply(link, 1), 16);
        // The reply repeats the first register and the count.
        EXPECT_EQ(test::RxBytes(link, 6), (Bytes{1, 16, static_cast<std::uint8_t>(b.first >> 8),
                                                 static_cast<std::uint8_t>(b.first & 0xFF), 0,
                                                 static_cast<std::uint8_t>(b.count)}));
        for (int r = b.first; r < b.first + b.count; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(slave.Get(r), link.image[r] & 0xFFFF);
        }
    }
}

TEST_F(AgainstLibmodbus, ItsExceptionsComeBackAsMinusTheirCode) {
    // 4349 x 2 and 4348 x 3 both run on to 4350, one past the end, and give code 2. The 200
    // registers all exist, but a read may ask for at most 125, so that one gives code 3.
    const struct {
        const char* name;
        std::function<int(Link&)> build;
        int result;
    } cases[] = {
        {"read past its registers",
         [](Link& l) { return BuildReadRequest(l.port.txBuffer, 1, 4349, 2); }, -2},
        {"read below its registers",
         [](Link& l) { return BuildReadRequest(l.port.txBuffer, 1, 3999, 1); }, -2},
        {"read of 200 registers",
         [](Link& l) { return BuildReadRequest(l.port.txBuffer, 1, 4000, 200); }, -3},
        {"write past its registers",
         [](Link& l) { return BuildWriteRequest16(l.port.txBuffer, l.image, 1, 4348, 3); }, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Five bytes are a whole exception: address, function with its top bit set, code and two
        // of CRC.
        Exchange(c.build(link), 5);
        EXPECT_EQ(CheckReply(link, 1), c.result);
    }
    // An exception is shorter than every read threshold: to a transaction it is a missing reply.
    test::FastWaiter fast(std::chrono::milliseconds(5));
    link.waiter = &fast;
    link.image[4025] = 77;
    // Two registers need 3 + 4 + 2 = 9 bytes, and the exception brings 5.
    EXPECT_EQ(ReadBlock(link, {4349, 2, 50}), ReadResult::Missing);
    EXPECT_EQ(link.image[4025], 77u);
}

TEST_F(AgainstLibmodbus, OurTransactionsWorkWithIt) {
    test::FastWaiter fast;
    link.waiter = &fast;
    for (int i = 0; i < 4; ++i)
        link.image[4025 + i] = static_cast<std::uint32_t>(i + 50);
    EXPECT_EQ(WriteBlock(link, {4025, 4, 500}, WriteCheck::Function16), WriteResult::Done);
    EXPECT_EQ(slave.Get(4028), 53);
    // Neighbouring registers with different values show that each gets its own cell, in order, and
    // that 0x8001 is not sign-extended.
    slave.Set(4029, 0x8001);
    slave.Set(4030, 0x0002);
    EXPECT_EQ(ReadBlock(link, {4029, 2, 500}), ReadResult::Stored);
    EXPECT_EQ(link.image[4029], 0x8001u);
    EXPECT_EQ(link.image[4030], 2u);
}

}  // namespace
}  // namespace hb27

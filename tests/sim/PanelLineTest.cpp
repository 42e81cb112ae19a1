// The simulated panel on its pty, as a Modbus master sees it: libmodbus, and the tool's own
// transactions.

#include <gtest/gtest.h>
#include <modbus.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "link/exchange/Link.h"
#include "tests/common/FastWaiter.h"
#include "tests/common/Pty.h"
#include "tests/common/SimulatedPanel.h"
#include "tests/sim/RequestFrames.h"

namespace hb27::sim {
namespace {

using namespace std::chrono_literals;

// A libmodbus RTU master on the simulated panel's link.
class Master {
public:
    // A failed context or connection leaves connected_ false instead of throwing, so each test
    // asserts connected() before using get().
    Master(const std::string& path, int baud = 9600, char parity = 'N', int stopBits = 2,
           int slave = 1) {
        ctx_ = modbus_new_rtu(path.c_str(), baud, parity, 8, stopBits);
        if (!ctx_) return;
        modbus_set_slave(ctx_, slave);
        // Two seconds and no microseconds: the longest a call waits for a reply to begin.
        modbus_set_response_timeout(ctx_, 2, 0);
        connected_ = modbus_connect(ctx_) == 0;
    }
    ~Master() {
        if (!ctx_) return;
        // modbus_free releases the context without closing the port, so the close has to come
        // first.
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    bool connected() const { return connected_; }
    modbus_t* get() { return ctx_; }

private:
    modbus_t* ctx_ = nullptr;
    bool connected_ = false;
};

// What arrives: at least `expected` bytes (waiting up to 3 s for them), then until the line
// has been quiet for `quiet`.
Bytes ReceiveFrom(int fd, std::size_t expected, std::chrono::milliseconds quiet = 30ms) {
    // The wait has two phases. Until enough bytes are in, poll may use what is left of the 3 s;
    // after that it waits only for `quiet`, which starts again with each arrival. With `expected`
    // at 0 the second phase starts at once, so an empty result means the line stayed silent that
    // long.
    Bytes got;
    const auto end = std::chrono::steady_clock::now() + 3s;
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const bool enough = got.size() >= expected;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // Running out of time is not reported here: the caller gets the short result and its
        // comparison fails.
        if (!enough && left.count() <= 0) break;
        if (poll(&p, 1, static_cast<int>(enough ? quiet.count() : left.count())) <= 0) {
            if (enough) break;
            // A timeout or an interrupted poll before enough has arrived goes round again, and the
            // deadline check above ends the loop.
            continue;
        }
        std::uint8_t buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

// The other end of the link opened by hand: raw bytes at a given speed.
class RawPort {
public:
    explicit RawPort(const std::string& path, speed_t speed = B9600, bool twoStopBits = true) {
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal, and O_NONBLOCK
        // keeps reads from hanging when nothing is there.
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios t{};
        if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return;
        // Raw mode turns off echo, line editing and character translation, which would alter
        // binary frames. It also sets eight data bits without parity but leaves the stop bits
        // alone, so CSTOPB is set separately.
        cfmakeraw(&t);
        if (twoStopBits) t.c_cflag |= CSTOPB;
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        tcsetattr(fd_, TCSANOW, &t);
    }
    ~RawPort() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void Send(const Bytes& bytes) {
        // The bytes must go out in one write, as a partial one fails here. The assertion leaves
        // only this helper, so the calling test carries on to its next line.
        ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    Bytes Receive(std::size_t expected, std::chrono::milliseconds quiet = 30ms) {
        return ReceiveFrom(fd_, expected, quiet);
    }

private:
    int fd_ = -1;
};

// The tool's link at 9600 8n2, address 1, with the quick waiter.
struct ToolLink {
    explicit ToolLink(std::chrono::milliseconds settle = 20ms) : fast(settle) {
        // Index 2 is 9600. Taking the address of `fast` is fine here although it is declared after
        // `link`, because both members exist once the constructor body runs.
        link.settings.baudIndex = 2;
        link.waiter = &fast;
    }
    // The port is closed while the waiter that the link points to still exists.
    ~ToolLink() { ClosePort(link); }
    Link link;
    hb27::test::FastWaiter fast;
};

TEST(PanelLine, LibmodbusMasterReadsAndWrites16BitRegisters) {
    hb27::test::SimulatedPanel sim;
    // Values with the top bit set show that registers pass as unsigned 16-bit words. 4349 is the
    // last register of its range and comes back as slaves[49] below.
    sim.panel.SetRegister(4029, 0x8001);
    sim.panel.SetRegister(4349, 65535);
    Master master(sim.path());
    ASSERT_TRUE(master.connected());

    const std::uint16_t lines[4] = {4, 1, 7500, 0xFF38};
    ASSERT_EQ(modbus_write_registers(master.get(), 4006, 4, lines), 4) << modbus_strerror(errno);
    EXPECT_EQ(sim.panel.Register(4006), 4u);
    EXPECT_EQ(sim.panel.Register(4008), 7500u);
    EXPECT_EQ(sim.panel.Register(4009), 0xFF38u);

    std::uint16_t got[4] = {};
    ASSERT_EQ(modbus_read_registers(master.get(), 4006, 4, got), 4) << modbus_strerror(errno);
    EXPECT_EQ(std::vector<std::uint16_t>(got, got + 4),
              std::vector<std::uint16_t>(lines, lines + 4));

    std::uint16_t slaves[50] = {};
    ASSERT_EQ(modbus_read_registers(master.get(), 4300, 50, slaves), 50);
    EXPECT_EQ(slaves[49], 65535);
    std::uint16_t flags[2] = {};
    ASSERT_EQ(modbus_read_registers(master.get(), 4029, 2, flags), 2);
    EXPECT_EQ(flags[0], 0x8001);

    // Both exchanges of the first write are on the wire log, at the panel's line settings.
    const auto exchanges = sim.line->Exchanges();
    // One write and three reads make four exchanges.
    ASSERT_EQ(exchanges.size(), 4u);
    EXPECT_EQ(exchanges[0].request[1], 16);
    // A write is acknowledged with address, function, first register, count and CRC: 1 + 1 + 2 + 2
    // + 2 bytes.
    EXPECT_EQ(exchanges[0].reply.size(), 8u);
    EXPECT_EQ(exchanges[0].baud, 9600u);
    EXPECT_EQ(exchanges[0].frameFormat, 1);
}

TEST(PanelLine, LibmodbusSeesStandardExceptions) {
    hb27::test::SimulatedPanel sim;
    Master master(sim.path());
    ASSERT_TRUE(master.connected());
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and each row can
        // carry its own call.
        int (*call)(modbus_t*);
        int error;
    } cases[] = {
        {"register without a cell",
         [](modbus_t* m) {
             std::uint16_t v[2];
             // Two registers from 4039 reach 4040, which has no cell, so the whole read is
             // refused.
             return modbus_read_registers(m, 4039, 2, v);
         },
         EMBXILADD},
        {"block across the two 16-bit ranges",
         [](modbus_t* m) {
             std::uint16_t v[1] = {0};
             return modbus_write_registers(m, 4299, 1, v);
         },
         EMBXILADD},
        {"input registers",
         [](modbus_t* m) {
             std::uint16_t v[1];
             return modbus_read_input_registers(m, 4000, 1, v);
         },
         EMBXILFUN},
        {"write single register", [](modbus_t* m) { return modbus_write_register(m, 4025, 5); },
         EMBXILFUN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // libmodbus reports the exception through errno, so it is cleared first; a leftover from
        // the row before could otherwise pass for this one.
        errno = 0;
        EXPECT_EQ(c.call(master.get()), -1);
        EXPECT_EQ(errno, c.error) << modbus_strerror(errno);
    }
    // The refused single-register write must not have stored its 5.
    EXPECT_EQ(sim.panel.Register(4025), 0u);
}

TEST(PanelLine, ToolTransactionsMoveFloatsAndWords) {
    hb27::test::SimulatedPanel sim;
    sim.panel.SetFloat(7610, 1.5f);
    sim.panel.SetFloat(7617, -273.15f);
    Link link;
    link.settings.baudIndex = 2;  // 9600 8n2, as the tool starts
    hb27::test::FastWaiter fast;
    link.waiter = &fast;
    ASSERT_TRUE(EnsurePortOpen(link));

    // Eight registers from 7610 end at 7617, so the two floats check both ends of the block.
    EXPECT_EQ(ReadBlock(link, {.first = 7610, .count = 8, .waitMs = 500}), ReadResult::Stored);
    EXPECT_EQ(link.image.Float(7610), 1.5f);
    EXPECT_EQ(link.image.Float(7617), -273.15f);

    // WriteBlock sends what the image holds, so the values go into the image before the call.
    link.image.SetFloat(7643, 0.25f);
    link.image.SetFloat(7644, 12.0f);
    EXPECT_EQ(WriteBlock(link, {.first = 7643, .count = 2, .waitMs = 500}, WriteCheck::Function16),
              WriteResult::Done);
    EXPECT_EQ(sim.panel.Float(7643), 0.25f);
    EXPECT_EQ(sim.panel.Float(7644), 12.0f);

    link.image[4025] = 80;
    link.image[4028] = 2130;
    // This write leaves the check argument at its default, while the float write above names
    // WriteCheck::Function16.
    EXPECT_EQ(WriteBlock(link, {.first = 4025, .count = 4, .waitMs = 500}), WriteResult::Done);
    EXPECT_EQ(sim.panel.Register(4028), 2130u);
    ClosePort(link);
}

TEST(PanelLine, RawRequestsStoreAndReturnFloats) {
    hb27::test::SimulatedPanel sim;
    Master master(sim.path());
    ASSERT_TRUE(master.connected());
    // 7610, two 32-bit registers: 3.75 and -0.5, most significant byte first.
    const std::uint8_t write[] = {1, 16, 0x1D, 0xBA, 0, 2, 8, 0x40, 0x70, 0, 0, 0xBF, 0, 0, 0};
    // libmodbus appends the CRC itself, so the array ends with the data.
    ASSERT_GT(modbus_send_raw_request(master.get(), write, sizeof write), 0);
    std::uint8_t reply[MODBUS_RTU_MAX_ADU_LENGTH];
    ASSERT_EQ(modbus_receive_confirmation(master.get(), reply), 8) << modbus_strerror(errno);
    EXPECT_EQ(sim.panel.Float(7610), 3.75f);
    EXPECT_EQ(sim.panel.Float(7611), -0.5f);

    // The third value is set on the panel directly, so the read returns two floats that came over
    // the wire and one that did not.
    sim.panel.SetFloat(7612, 1e-3f);
    const std::uint8_t read[] = {1, 3, 0x1D, 0xBA, 0, 3};
    ASSERT_GT(modbus_send_raw_request(master.get(), read, sizeof read), 0);
    const int n = modbus_receive_confirmation(master.get(), reply);
    // Three header bytes, three floats of four bytes and the CRC make 17.
    ASSERT_EQ(n, 3 + 12 + 2) << modbus_strerror(errno);
    EXPECT_EQ(reply[2], 12);
    // Value i begins at byte 3 + 4 * i, so the third one lies in bytes 11 to 14, high byte first.
    auto at = [&](int i) {
        return std::bit_cast<float>(
            static_cast<std::uint32_t>(reply[3 + 4 * i] << 24 | reply[4 + 4 * i] << 16 |
                                       reply[5 + 4 * i] << 8 | reply[6 + 4 * i]));
    };
    EXPECT_EQ(at(0), 3.75f);
    EXPECT_EQ(at(1), -0.5f);
    EXPECT_EQ(at(2), 1e-3f);
}

TEST(PanelLine, EveryFaultReachesTheTool) {
    using K = Fault::Kind;
    // An undisturbed reply to a one-register read has 7 bytes: address, function, byte count, two
    // of data and two of CRC. That gives 6 when one is cut, 11 with four stray bytes, and 5 for an
    // exception. The delayed reply is logged at its full 7 although the tool stopped waiting after
    // 300 ms.
    const struct {
        const char* what;
        Fault fault;
        ReadResult result;
        std::size_t replyBytes;
    } cases[] = {
        {"no reply", {K::NoReply}, ReadResult::Missing, 0},
        {"one byte short", {K::ShortByOne}, ReadResult::Rejected, 6},
        {"bad CRC", {K::BadCrc}, ReadResult::Rejected, 7},
        {"other address", {K::OtherAddress}, ReadResult::Rejected, 7},
        {"exception", {K::Exception, 1, 4}, ReadResult::Missing, 5},
        {"delay past the wait", {K::Delay, 1, 1000}, ReadResult::Missing, 7},
        {"stray bytes", {K::StrayBytes, 1, 4}, ReadResult::Rejected, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hb27::test::SimulatedPanel sim;
        sim.panel.SetRegister(4025, 77);
        sim.panel.InjectFault(c.fault);
        ToolLink tool(100ms);  // time enough for stray bytes to follow the reply
        ASSERT_TRUE(EnsurePortOpen(tool.link));
        EXPECT_EQ(ReadBlock(tool.link, {.first = 4025, .count = 1, .waitMs = 300}), c.result);
        // Neither a missing nor a rejected reply may touch the image.
        EXPECT_EQ(tool.link.image[4025], 0u);
        // The tool can give up before the panel has finished a delayed exchange, so the log is
        // waited for before it is read.
        ASSERT_TRUE(sim.line->WaitForExchanges(1, 2s));
        EXPECT_EQ(sim.line->Exchanges()[0].reply.size(), c.replyBytes);

        // The fault has worn off: once the late reply is in and drained, the next read is
        // stored.
        for (int i = 0; i < 300 && c.fault.kind == K::Delay && PendingBytes(tool.link) < 7; ++i) {
            // Only the delay row gets here. It waits up to 300 times 10 ms for the 7 late bytes.
            std::this_thread::sleep_for(10ms);
        }
        // This empties the port; a late reply left in it could be taken for the answer to the next
        // read.
        ReceiveReply(tool.link);
        EXPECT_EQ(ReadBlock(tool.link, {.first = 4025, .count = 1, .waitMs = 500}),
                  ReadResult::Stored);
        EXPECT_EQ(tool.link.image[4025], 77u);
    }
}

// On the wire: an echo is the request's own bytes ahead of the reply, A and B swapped give every
// bit of the reply inverted, and another master's polls come at their interval to the addresses
// given, one after the other, with nothing asked.
TEST(PanelLine, LineFaultsAndAnotherMasterAreOnTheWire) {
    using K = Fault::Kind;
    hb27::test::SimulatedPanel sim;
    RawPort port(sim.path());
    ASSERT_TRUE(port.ok());
    const Bytes request = frames::ReadRequest(1, 4025, 1);
    const Bytes reply = frames::WithCrc({1, 3, 2, 0, 0});

    sim.panel.InjectFault({K::Echo});
    port.Send(request);
    Bytes expected = request;
    // Eight bytes of request and seven of reply, so 15 are expected in one run.
    expected.insert(expected.end(), reply.begin(), reply.end());
    EXPECT_EQ(port.Receive(expected.size()), expected);

    sim.panel.InjectFault({K::Inverted});
    port.Send(request);
    Bytes inverted = reply;
    for (std::uint8_t& b : inverted)
        b = static_cast<std::uint8_t>(~b);
    EXPECT_EQ(port.Receive(inverted.size()), inverted);

    sim.line->SetOtherMaster({{5, 6}, 100ms});
    // Two polls of 8 bytes each. Receive stops after 30 ms of quiet, well inside the 100 ms
    // interval, so the third poll does not get into the result.
    const Bytes polls = port.Receive(16);
    sim.line->SetOtherMaster({});
    EXPECT_EQ(polls, (Bytes{5, 3, 0, 0, 0, 2, 0xC5, 0x8F, 6, 3, 0, 0, 0, 2, 0xC5, 0xBC}));
}

TEST(PanelLine, AnswersOnlyAtItsOwnSpeedAndStopBits) {
    // The panel's speedCode and the tool's baudIndex are separate numberings. They agree at 2 and
    // 3, but speed code 7 pairs with index 6, as the row with odd parity at both ends shows.
    const struct {
        const char* what;
        std::uint8_t speedCode;
        std::uint8_t panelFormat;
        std::uint8_t baudIndex;
        std::uint8_t toolFormat;
        bool answered;
    } cases[] = {
        {"same line", 2, 1, 2, 1, true},
        {"tool faster", 2, 1, 4, 1, false},
        {"tool slower", 9, 1, 6, 1, false},
        {"one stop bit against two", 2, 1, 2, 0, false},
        {"two stop bits against one", 2, 0, 2, 1, false},
        {"8e1 against 8n1: parity cannot be seen on a pty", 2, 0, 2, 2, true},
        {"odd parity against none", 2, 0, 2, 3, false},
        {"odd parity at both ends", 7, 3, 6, 3, true},
        {"14400 at both ends", 3, 1, 3, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hb27::test::SimulatedPanel sim(1, PanelComm{1, c.panelFormat, c.speedCode});
        ToolLink tool;
        // OpenPort returns 1 when the port is open; its last two arguments are the frame format
        // and the speed index.
        ASSERT_EQ(OpenPort(tool.link, 0, c.toolFormat, c.baudIndex), 1);
        // A long wait for an answer that comes, a short one for none.
        const ReadResult result =
            ReadBlock(tool.link, {.first = 4000, .count = 3, .waitMs = c.answered ? 1000 : 150});
        EXPECT_EQ(result, c.answered ? ReadResult::Stored : ReadResult::Missing);
        // A request the panel ignores is logged too, with an empty reply, so there is one exchange
        // to look at in both outcomes.
        ASSERT_TRUE(sim.line->WaitForExchanges(1, 2s));
        const Exchange e = sim.line->Exchanges()[0];
        EXPECT_EQ(e.reply.empty(), !c.answered);
        if (!c.answered) {
            // For an unanswered request the log shows the line as the tool set it. Only format 1,
            // with its two stop bits, is checked here; the other formats are not told apart.
            EXPECT_EQ(e.frameFormat == 1, c.toolFormat == 1);
        }
    }
}

TEST(PanelLine, TakesNewAddressAndSpeedAfterAnswering) {
    hb27::test::SimulatedPanel sim;
    ToolLink tool;
    ASSERT_TRUE(EnsurePortOpen(tool.link));
    tool.link.image[4000] = 7;
    tool.link.image[4001] = 2;  // 8e1
    tool.link.image[4002] = 4;  // 19200
    // The acknowledgement still comes at the old speed and under the old address, or this write
    // would not be Done.
    EXPECT_EQ(
        WriteBlock(tool.link, {.first = 4000, .count = 3, .waitMs = 1000}, WriteCheck::Function16),
        WriteResult::Done);
    // At the old line nobody answers any more, at the new one under the new address.
    EXPECT_EQ(ReadBlock(tool.link, {.first = 4000, .count = 3, .waitMs = 100}),
              ReadResult::Missing);
    // The line is now right, 8e1 at 19200, but the tool still asks for address 1, so silence here
    // comes from the address alone.
    ASSERT_EQ(OpenPort(tool.link, 0, 2, 4), 1);
    EXPECT_EQ(ReadBlock(tool.link, {.first = 4000, .count = 3, .waitMs = 100}),
              ReadResult::Missing);
    tool.link.settings.slaveAddress = 7;
    // Clearing the image first means the values checked below can only have come from the reply.
    tool.link.image[4000] = tool.link.image[4001] = tool.link.image[4002] = 0;
    EXPECT_EQ(ReadBlock(tool.link, {.first = 4000, .count = 3, .waitMs = 1000}),
              ReadResult::Stored);
    EXPECT_EQ(tool.link.image[4000], 7u);
    EXPECT_EQ(tool.link.image[4001], 2u);
    EXPECT_EQ(tool.link.image[4002], 4u);

    const auto exchanges = sim.line->Exchanges();
    // One write and three reads, of which the two middle ones got no answer.
    ASSERT_EQ(exchanges.size(), 4u);
    EXPECT_EQ(exchanges[0].baud, 9600u);
    EXPECT_EQ(exchanges[0].reply.size(), 8u);
    EXPECT_TRUE(exchanges[1].reply.empty());
    EXPECT_EQ(exchanges[1].baud, 9600u);
    EXPECT_TRUE(exchanges[2].reply.empty());  // right line, another address
    EXPECT_EQ(exchanges[3].baud, 19200u);
    EXPECT_EQ(exchanges[3].frameFormat, 2);
}

TEST(PanelLine, GarbageAndBrokenFramesNeverWedgeIt) {
    hb27::test::SimulatedPanel sim;
    RawPort port(sim.path());
    ASSERT_TRUE(port.ok());
    const Bytes request = frames::ReadRequest(1, 4000, 3);
    const Bytes answer = frames::WithCrc({1, 3, 6, 0, 1, 0, 1, 0, 2});
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(27);
    Bytes noise(3000);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(random());
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"a long run of noise", noise},
        {"the start of a request", Bytes(request.begin(), request.begin() + 5)},
        {"a request without its last byte", Bytes(request.begin(), request.end() - 1)},
        {"one byte", Bytes{1}},
        {"a write that claims more bytes than it has",
         frames::WithCrc({1, 16, 0x0F, 0xA6, 0, 100, 200})},
        {"zeros", Bytes(300, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bytes go out in pieces of at most 200: the noise takes 15 writes, the zeros one of
        // 200 and one of 100.
        for (std::size_t at = 0; at < c.bytes.size(); at += 200) {
            port.Send(
                Bytes(c.bytes.begin() + static_cast<long>(at),
                      c.bytes.begin() + static_cast<long>(std::min(at + 200, c.bytes.size()))));
        }
        // After a silence the broken frame has ended.
        const bool answered = c.bytes.size() >= 7 && c.bytes[1] == 16;
        // Only the write with the false byte count is answered: its CRC is good, yet it claims 200
        // data bytes and carries none, so it draws exception 3. For the other rows nothing is
        // expected, and the 100 ms of quiet both shows that no reply came and lets the broken
        // frame end before the next request. The size test also keeps the one-byte row from being
        // read past its end.
        const Bytes got = port.Receive(answered ? 5 : 0, 100ms);
        if (answered) {
            EXPECT_EQ(got, frames::ExceptionFrame(1, 16, 3));
        } else {
            EXPECT_TRUE(got.empty());
        }
        // Each row must leave the panel able to answer the very next good request.
        port.Send(request);
        EXPECT_EQ(port.Receive(answer.size()), answer);
    }
}

TEST(PanelLine, KeepsABusLog) {
    const auto path =
        std::filesystem::temp_directory_path() / ("hb27-bus-" + std::to_string(getpid()) + ".log");
    {
        // The inner block ends the line before the log is opened for reading, so what it wrote is
        // complete by then.
        Panel panel;
        panel.SetFloat(7610, 2.5f);
        LineOptions options;
        options.linkPath = (std::filesystem::temp_directory_path() /
                            ("hb27-log-" + std::to_string(getpid())) / "COM3")
                               .string();
        options.logPath = path.string();
        PanelLine line(panel, options);
        RawPort port(line.Path());
        port.Send(frames::ReadRequest(1, 7610, 1));
        // Three header bytes, one four-byte float and the CRC.
        EXPECT_EQ(port.Receive(9).size(), 9u);
        port.Send(frames::WriteRequest(1, 4025, {80, 20}));
        EXPECT_EQ(port.Receive(8).size(), 8u);
        std::filesystem::remove_all(std::filesystem::path(options.linkPath).parent_path());
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    std::filesystem::remove(path);
    // The fragments cover the line settings, the raw bytes and the decoded form: 1D BA is 7610,
    // and 0x40200000 is 2.5 as a float.
    for (const char* expected :
         {"9600 8n2  request 01 03 1D BA 00 01", "read 7610 x1", "7610..7610 = 0x40200000 (2.5)",
          "write 4025 x2: 80 20", "wrote 4025 x2"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(log.find(expected), std::string::npos) << log;
    }
}

// Device mode on the slave end of a pty of the test's own, standing in for a serial adapter.
TEST(PanelLine, AnswersOnADeviceAndSwitchesItsLineAfterAnswering) {
    const test::Pty pty;
    const int master = pty.master();
    Panel panel;
    LineOptions options;
    options.devicePath = pty.slavePath();
    {
        PanelLine line(panel, options);
        EXPECT_EQ(line.Path(), options.devicePath);
        termios t{};
        // On Linux the master end reports the terminal settings of the slave end, so the test can
        // see how the panel has set its device.
        ASSERT_EQ(tcgetattr(master, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
        EXPECT_TRUE(t.c_cflag & CSTOPB);

        auto exchange = [&](const Bytes& request, std::size_t expected) {
            EXPECT_EQ(write(master, request.data(), request.size()),
                      static_cast<ssize_t>(request.size()));
            return ReceiveFrom(master, expected);
        };
        // The three values are address 3, format 0 and speed code 9. The acknowledgement still
        // carries address 1.
        EXPECT_EQ(exchange(frames::WriteRequest(1, 4000, {3, 0, 9}), 8),
                  frames::WriteAck(1, 4000, 3));
        // The port goes over to the new settings once the reply has left.
        for (int i = 0; i < 200 && cfgetospeed(&t) != B115200; ++i) {
            // The switch follows the reply by an unknown moment, so the settings are read again
            // every 10 ms, for up to 2 s.
            std::this_thread::sleep_for(10ms);
            ASSERT_EQ(tcgetattr(master, &t), 0);
        }
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
        EXPECT_FALSE(t.c_cflag & CSTOPB);
        // The old address is no longer used: the request goes to 3, and register 4000 returns that
        // same 3.
        EXPECT_EQ(exchange(frames::ReadRequest(3, 4000, 1), 7), frames::WithCrc({3, 3, 2, 0, 3}));
    }
}

TEST(PanelLine, ReplacesAStaleLinkButNoFileAndRemovesItsOwn) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("hb27-links-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string link = (dir / "COM2").string();
    // A symlink to a target that does not exist stands for one left behind by an earlier run.
    std::filesystem::create_symlink("/nonexistent/pts", link);
    Panel panel;
    LineOptions options;
    options.linkPath = link;
    {
        PanelLine line(panel, options);
        EXPECT_TRUE(std::filesystem::exists(link));  // the symlink now leads to a live pty
    }
    // is_symlink looks at the link itself, so one left dangling would be caught here, where
    // exists() would miss it.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    std::ofstream(link) << "not a pty";
    // An ordinary file at the link's path makes the constructor throw instead of being replaced.
    EXPECT_THROW(PanelLine(panel, options), std::runtime_error);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hb27::sim

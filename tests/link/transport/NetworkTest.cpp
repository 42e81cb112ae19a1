// The link through the network: a simulated panel's pty served by ser2net (raw TCP and RFC 2217)
// on the loopback, and libmodbus's own TCP server as a Modbus TCP gateway.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "link/exchange/Engine.h"
#include "link/exchange/FrameTrace.h"
#include "link/exchange/Link.h"
#include "link/exchange/Scan.h"
#include "link/transport/LineSpeed.h"
#include "tests/common/FastWaiter.h"
#include "tests/common/ModbusGateway.h"
#include "tests/common/Ser2net.h"
#include "tests/common/SimulatedPanel.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;
using K = sim::Fault::Kind;
using DK = PortDiagnosis::Kind;

TEST(NetAddress, NamesAreReadAsSerialToolsWriteThem) {
    struct Case {
        const char* name;
        std::optional<NetAddress> address;
    } cases[] = {
        {"socket://10.0.0.5:4001", NetAddress{PortKind::RawTcp, "10.0.0.5", 4001}},
        {"rfc2217://server.site:2217", NetAddress{PortKind::Rfc2217, "server.site", 2217}},
        {"modbus-tcp://gw", NetAddress{PortKind::ModbusTcp, "gw", 502}},
        {"modbus-tcp://[fe80::1]:1502", NetAddress{PortKind::ModbusTcp, "fe80::1", 1502}},
        {"socket://10.0.0.5", std::nullopt},  // raw and RFC 2217 have no usual port
        {"socket://:4001", std::nullopt},
        {"rfc2217://h:0", std::nullopt},
        {"rfc2217://h:65536", std::nullopt},
        {"socket://h:40x1", std::nullopt},
        {"/dev/ttyUSB0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseNetAddress(c.name), c.address);
        if (c.address) {
            EXPECT_EQ(ParseNetAddress(NetAddressName(*c.address)), c.address);
        }
    }
    EXPECT_EQ(PortKindOf("/dev/ttyS0"), PortKind::Serial);
    EXPECT_EQ(PortKindOf("rfc2217://x:1"), PortKind::Rfc2217);
}

// What each kind of line can do, asked of it instead of its kind.
TEST(TransportTraits, EachLineSaysWhatItCanDo) {
    using L = TransportTraits::LineSetting;
    struct Case {
        const char* name;
        L lineSetting;
        bool keepsBusSilence;
        bool allowance;
        bool gatewayAnswers;
    } cases[] = {
        {"/dev/ttyUSB0", L::Reopen, false, false, false},
        {"socket://10.0.0.5:4001", L::ServerFixed, true, true, false},
        {"rfc2217://10.0.0.5:2217", L::OnConnection, true, true, false},
        {"modbus-tcp://10.0.0.5", L::ServerFixed, true, true, true},
        {"socket://10.0.0.5", L::ServerFixed, true, true, false},  // not whole: still the kind's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TransportTraits t = TraitsOfPort(c.name);
        EXPECT_EQ(t.lineSetting, c.lineSetting);
        EXPECT_EQ(t.setsLine(), c.lineSetting != L::ServerFixed);
        EXPECT_EQ(t.keepsBusSilence, c.keepsBusSilence);
        EXPECT_EQ(t.allowance > 0ms, c.allowance);
        EXPECT_EQ(t.gatewayAnswers, c.gatewayAnswers);
        EXPECT_EQ(MakeTransport(c.name)->kind(), PortKindOf(c.name));
    }
    // A closed port's are a serial device's.
    Link link;
    EXPECT_EQ(PortTraits(link).lineSetting, L::Reopen);
    EXPECT_EQ(NetworkAllowance(link), 0ms);
}

// A link whose COM2 leads to a network port.
class NetLink : public ::testing::Test {
protected:
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    test::FastWaiter fast;
    Link link;

    void UseName(const std::string& name) {
        com2.reset();
        com2 = std::make_unique<test::ScopedEnv>("HB27_COM2", name);
        link.settings.portIndex = 1;
        link.settings.frameFormatIndex = 1;  // 8n2
        link.settings.baudIndex = 2;         // 9600
        link.waiter = &fast;
        link.answerBudget = 500ms;
    }
    std::unique_ptr<test::ScopedEnv> com2;
};

// A panel on its pty behind ser2net.
class ThroughSer2net : public NetLink {
protected:
    void SetUp() override {
        if (!test::Ser2net::Installed()) GTEST_SKIP() << "ser2net is not installed";
        panel = std::make_unique<test::SimulatedPanel>(1, sim::PanelComm{1, 1, 2});
        server = std::make_unique<test::Ser2net>(panel->path(), "9600n82");
        for (int r = 4300; r < 4350; ++r)
            panel->panel.SetRegister(r, static_cast<std::uint32_t>(r * 3));
        panel->panel.SetFloat(7643, 1.25f);
    }
    std::unique_ptr<test::SimulatedPanel> panel;
    std::unique_ptr<test::Ser2net> server;
};

TEST_F(ThroughSer2net, ReadsAndWritesOverRawAndRfc2217) {
    for (const std::string& name : {server->RawName(), server->TelnetName()}) {
        SCOPED_TRACE(name);
        server->Restart();  // the device of the other accepter let go
        UseName(name);
        ASSERT_TRUE(EnsurePortOpen(link)) << static_cast<int>(link.journal.Last().port.kind);
        EXPECT_EQ(link.port.kind(), PortKindOf(name));
        Engine engine(link);
        const EngineResult read = engine.Read({4300, 50});
        ASSERT_EQ(read.status, EngineStatus::Stored) << Describe(read);
        EXPECT_EQ(read.attempts, 1);
        EXPECT_EQ(link.image[4349], 4349u * 3);
        ASSERT_TRUE(engine.Read({7643, 6}).Ok());
        EXPECT_EQ(link.image.Float(7643), 1.25f);
        // 0xFF in the data: doubled on RFC 2217 both ways, plain on raw TCP.
        link.image[4025] = 0xFF;
        link.image[4026] = 0xFFFF;
        link.image[4027] = 630;
        link.image[4028] = 2115;
        ASSERT_EQ(engine.Write({4025, 4}).status, EngineStatus::Stored);
        EXPECT_EQ(panel->panel.Register(4026), 0xFFFFu);
        // The screens' own transactions, with their fixed waits.
        panel->panel.SetRegister(4300, 0xFFFF);
        EXPECT_EQ(ReadBlock(link, {4300, 50, 300}), ReadResult::Stored);
        EXPECT_EQ(link.image[4300], 0xFFFFu);
        EXPECT_EQ(WriteBlock(link, {4025, 4, 300}, WriteCheck::Function16), WriteResult::Done);
        ClosePort(link);
    }
}

TEST_F(ThroughSer2net, AReplyInTwoSegmentsIsOneReply) {
    UseName(server->RawName());
    ASSERT_TRUE(EnsurePortOpen(link));
    Engine engine(link);
    panel->panel.InjectFault({K::Pause, 2, 120});
    const EngineResult r = engine.Read({4300, 50});
    EXPECT_EQ(r.status, EngineStatus::Stored) << Describe(r);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(ReadBlock(link, {4300, 50, 400}), ReadResult::Stored);
    EXPECT_EQ(link.image[4320], 4320u * 3);
}

TEST_F(ThroughSer2net, RfcLineFollowsTheLinkAndAStrangerIsTurnedAway) {
    UseName(server->TelnetName());
    link.settings.baudIndex = 4;  // 19200: the server's line moves with the port
    ASSERT_TRUE(EnsurePortOpen(link));
    const int pty = open(panel->path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(pty, 0);
    EXPECT_EQ(LineSpeed(pty), 19200u);
    // The panel listens at 9600: nothing comes back at 19200.
    Engine engine(link);
    engine.options.retries = 0;
    EXPECT_EQ(engine.Read({4300, 2}).status, EngineStatus::NoAnswer);
    ClosePort(link);
    link.settings.baudIndex = 2;
    ASSERT_TRUE(EnsurePortOpen(link));
    EXPECT_EQ(LineSpeed(pty), 9600u);
    EXPECT_TRUE(engine.Read({4300, 2}).Ok());
    close(pty);

    // Telnet sent to a raw port would go out on the bus: a raw port is never asked to.
    ClosePort(link);
    server->Restart();
    UseName(server->RawName());
    ASSERT_TRUE(EnsurePortOpen(link));
    EXPECT_TRUE(engine.Read({4300, 2}).Ok());
    EXPECT_TRUE(panel->line->Exchanges().size() >= 1);
    for (const sim::Exchange& e : panel->line->Exchanges())
        EXPECT_NE(e.request.front(), 0xFF) << "a Telnet command reached the bus";
}

TEST_F(ThroughSer2net, AServerKilledAndRestartedIsReachedAgain) {
    for (const std::string& name : {server->RawName(), server->TelnetName()}) {
        SCOPED_TRACE(name);
        server->Restart();
        UseName(name);
        ASSERT_TRUE(EnsurePortOpen(link));
        Engine engine(link);
        ASSERT_TRUE(engine.Read({4300, 2}).Ok());

        server->Kill();
        const EngineResult lost = engine.Read({4300, 2});
        EXPECT_FALSE(lost.Ok());
        EXPECT_FALSE(link.portOpen());  // let go as a pulled cable is
        EXPECT_NE(link.port.lostError, 0);
        EXPECT_EQ(link.journal.Last().port.kind, DK::ConnectionLost);
        // Nobody listens: refused, in the network's words.
        EXPECT_FALSE(EnsurePortOpen(link));
        EXPECT_EQ(link.journal.Last().outcome, Outcome::NoPort);
        EXPECT_EQ(link.journal.Last().port.kind, DK::Refused);

        server->Start();
        ASSERT_TRUE(EnsurePortOpen(link)) << static_cast<int>(link.journal.Last().port.kind);
        EXPECT_TRUE(engine.Read({4300, 2}).Ok());
        ClosePort(link);
    }
}

// socket:// pointed at an RFC 2217 port: the server's Telnet negotiation is no reply from another
// address, but a sign of the wrong kind of port, said as that.
TEST_F(ThroughSer2net, ARawNameOnATelnetPortSaysSo) {
    panel->panel.SetRegister(4300, 0xFF00);  // doubled by Telnet: no good reply whatever comes
    UseName("socket://127.0.0.1:" + std::to_string(server->telnetPort));
    ASSERT_TRUE(EnsurePortOpen(link));
    Engine engine(link);
    const EngineResult r = engine.Read({4300, 2});
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(link.port.lineWarning, kNetLooksTelnet);
    EXPECT_EQ(r.port.kind, DK::LooksTelnet);
    EXPECT_NE(Describe(r).find("(parece un puerto Telnet/RFC 2217: use rfc2217://)"),
              std::string::npos)
        << Describe(r);
    EXPECT_EQ(link.journal.Last().port.kind, DK::LooksTelnet);
    EXPECT_NE(ReadBlock(link, {4300, 2, 300}), ReadResult::Stored);
    EXPECT_EQ(link.journal.Last().port.kind, DK::LooksTelnet);

    // The right name for the same port works, and says nothing of the kind. (A server just
    // started again may still be opening its device when the first request comes.)
    ClosePort(link);
    server->Restart();
    UseName(server->TelnetName());
    ASSERT_TRUE(EnsurePortOpen(link));
    engine.options.retries = 2;
    EXPECT_TRUE(engine.Read({4300, 2}).Ok());
    EXPECT_EQ(link.port.lineWarning, 0);
}

// A server that takes the connection and closes it at once (ser2net whose device cannot be
// opened; a bare listener): the failure says the server closed the connection, not merely
// that the port is not open.
TEST_F(NetLink, AServerThatAcceptsAndClosesSaysSo) {
    std::vector<std::string> names;
    std::unique_ptr<test::Ser2net> server;
    if (test::Ser2net::Installed()) {
        server = std::make_unique<test::Ser2net>("/nonexistent/hb27-device");
        names.push_back(server->RawName());
    }
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length), 0);
    names.push_back("socket://127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    std::atomic<bool> stop{false};
    std::thread closer([&] {
        while (!stop) {
            pollfd p{listener, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) close(accept(listener, nullptr, nullptr));
        }
    });
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        UseName(name);
        ASSERT_TRUE(EnsurePortOpen(link));
        Engine engine(link);
        EngineResult r = engine.Read({4300, 2});
        // ser2net says why in words before it closes: taken for a reply, the close comes after.
        if (link.portOpen()) r = engine.Read({4300, 2});
        EXPECT_FALSE(r.Ok());
        EXPECT_FALSE(link.portOpen());
        EXPECT_EQ(r.port.kind, DK::ConnectionLost);
        EXPECT_EQ(Describe(r), "el servidor cerró la conexión");
        EXPECT_EQ(link.journal.Last().port.kind, DK::ConnectionLost);
        ClosePort(link);
    }
    stop = true;
    closer.join();
    close(listener);
}

// The communication change: over RFC 2217 the server's line moves between the two writes; over
// raw TCP a new format or speed is refused before anything is written, an address goes ahead.
TEST_F(ThroughSer2net, CommChangeMovesTheServerLineOnlyWhereThePcCan) {
    struct Case {
        bool telnet;
        sim::PanelComm target;
        CommChangeResult result;
        sim::PanelComm after;
    } cases[] = {
        {true, {5, 1, 4}, CommChangeResult::Sent, {5, 1, 4}},
        {false, {5, 1, 4}, CommChangeResult::LineFixed, {1, 1, 2}},
        {false, {6, 1, 2}, CommChangeResult::Sent, {6, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.address);
        panel->panel.SetRegister(4000, 1);
        panel->panel.SetRegister(4001, 1);
        panel->panel.SetRegister(4002, 2);
        panel->panel.SetCommChange(sim::CommChange::OnConfirm);  // moves on the second write
        server->Restart();
        UseName(c.telnet ? server->TelnetName() : server->RawName());
        ASSERT_TRUE(EnsurePortOpen(link));
        panel->line->ClearExchanges();
        link.image[4000] = c.target.address;
        link.image[4001] = c.target.frameFormat;
        link.image[4002] = c.target.speedCode;
        EXPECT_EQ(SendCommChange(link), c.result);
        DrainReply(link);
        EXPECT_EQ(panel->panel.Comm(), c.after);
        if (c.result == CommChangeResult::LineFixed) {
            EXPECT_TRUE(panel->line->Exchanges().empty()) << "written despite the refusal";
            EXPECT_EQ(link.settings.baudIndex, 2);
        } else {
            EXPECT_TRUE(CheckCommChange(link).same);
        }
        if (c.telnet) {
            const int pty = open(panel->path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            EXPECT_EQ(LineSpeed(pty), 19200u);
            close(pty);
        }
        ClosePort(link);
    }
}

TEST_F(NetLink, NamesThatLeadNowhereSayWhy) {
    struct Case {
        std::string name;
        DK kind;
    } cases[] = {
        {"socket://127.0.0.1:" + std::to_string(test::FreeTcpPort()), DK::Refused},
        {"socket://127.0.0.1", DK::BadName},
        {"rfc2217://no-such-host.invalid:2217", DK::NameUnresolved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseName(c.name);
        EXPECT_FALSE(EnsurePortOpen(link));
        EXPECT_EQ(link.journal.Last().port.kind, c.kind);
        EXPECT_EQ(link.journal.Last().port.path, c.name);
    }
}

class ThroughGateway : public NetLink {
protected:
    void SetUp() override { UseName(gateway.Name()); }
    test::ModbusGateway gateway{1};
};

TEST_F(ThroughGateway, ReadsWritesAndUnitIdReachLibmodbus) {
    gateway.SetRegister(4300, 1234);
    gateway.SetRegister(4301, 0xFFFF);
    ASSERT_TRUE(EnsurePortOpen(link));
    EXPECT_EQ(link.port.kind(), PortKind::ModbusTcp);
    Engine engine(link);
    const EngineResult read = engine.Read({4300, 2});
    ASSERT_EQ(read.status, EngineStatus::Stored) << Describe(read);
    EXPECT_EQ(link.image[4300], 1234u);
    EXPECT_EQ(link.image[4301], 0xFFFFu);
    link.image[4025] = 80;
    link.image[4026] = 20;
    ASSERT_TRUE(engine.Write({4025, 2}).Ok());
    EXPECT_EQ(gateway.Register(4026), 20);
    EXPECT_EQ(ReadBlock(link, {4300, 2, 300}), ReadResult::Stored);

    // The unit id is the panel's address: another address is not answered by this unit.
    link.settings.slaveAddress = 2;
    engine.options.retries = 0;
    EXPECT_EQ(engine.Read({4300, 2}).status, EngineStatus::NoAnswer);
    link.settings.slaveAddress = 1;
    EXPECT_TRUE(engine.Read({4300, 2}).Ok());  // the late frame of nobody spoils nothing
}

// A gateway answers for an absent unit only after its own time-out (1 s here) and is busy with it
// meanwhile: a probe waits for that answer, so the panel at the next address is found.
TEST_F(ThroughGateway, AScanWaitsForTheGatewaysAnswerToEachProbe) {
    gateway.unit = 6;
    gateway.absentAnswerMs = 1000;
    ASSERT_TRUE(EnsurePortOpen(link));
    Engine engine(link);
    MakeProbing(engine, kScanAnswerBudget, nullptr);
    const struct {
        int address;
        bool found;
    } cases[] = {{5, false}, {6, true}, {7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const EngineResult r = Probe(engine, link, c.address);
        EXPECT_EQ(PanelAnswered(r), c.found) << Describe(r);
        if (!c.found) {
            EXPECT_EQ(r.gatewayException, 0x0B);
        }
    }
}

TEST_F(ThroughGateway, GatewayExceptionsAreNoAnswerWithTheirNames) {
    struct Case {
        std::uint8_t unit;
        int code;
        DK kind;
        const char* words;
    } cases[] = {
        {10, 0x0A, DK::GatewayNoPath, "sin respuesta (la pasarela no encuentra ruta al panel)"},
        {11, 0x0B, DK::GatewayNoAnswer, "sin respuesta (el panel no respondió a la pasarela)"},
    };
    ASSERT_TRUE(EnsurePortOpen(link));
    Engine engine(link);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        link.settings.slaveAddress = c.unit;
        const EngineResult r = engine.Read({4300, 2});
        EXPECT_EQ(r.status, EngineStatus::NoAnswer);
        EXPECT_EQ(r.gatewayException, c.code);
        EXPECT_EQ(Describe(r), c.words);
        EXPECT_EQ(link.journal.Last().outcome, Outcome::Missing);
        EXPECT_EQ(ReadBlock(link, {4300, 2, 200}), ReadResult::Missing);
        EXPECT_EQ(link.journal.Last().port.kind, c.kind);
        EXPECT_TRUE(link.portOpen());
    }
}

}  // namespace
}  // namespace hb27

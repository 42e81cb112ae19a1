// The slave devices screen against the simulated panel: the frames of a read and of a send, what
// the screen shows after a read, a read on a slow line, each failure of a send, and which faults
// of a read are reported.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include "screens/SlaveDevicesScreen.h"
#include "tests/common/ScreenTestSupport.h"

namespace hb27 {
namespace {

using sim::Bytes;
using sim::Fault;
using test::Body;
using test::CrcHolds;
using test::kCommunicationError;
using test::ShownMessage;

const ShownMessage kRangeError{
    QString::fromUtf8("Parámetros erróneos en los dispositivos esclavos anadidos."), "Error",
    MessageIcon::Error};

class SlaveDevicesAgainstPanel : public test::ScreenAgainstPanel<SlaveDevicesScreen> {
protected:
    void Select(int slave) {
        auto* tree = Control<QTreeWidget>("TreeView1");
        tree->setCurrentItem(tree->topLevelItem(slave));
    }

    // A panel with a bus at 8o1, 57600 baud, 1500 ms, and ten distinct records (the last one
    // not polled).
    static void FillPanel(sim::Panel& panel) {
        panel.SetRegister(4003, 15);
        panel.SetRegister(4004, 3);
        panel.SetRegister(4005, 7);
        for (int k = 0; k < 10; ++k) {
            panel.SetRegister(
                SlaveDevicesScreen::RecordRegister(k, SlaveDevicesScreen::kDeviceAddress),
                k == 9 ? 0 : k + 1);
            panel.SetRegister(
                SlaveDevicesScreen::RecordRegister(k, SlaveDevicesScreen::kBaseAddress), 1000 + k);
            panel.SetRegister(
                SlaveDevicesScreen::RecordRegister(k, SlaveDevicesScreen::kRegisterCount), k + 1);
            panel.SetRegister(
                SlaveDevicesScreen::RecordRegister(k, SlaveDevicesScreen::kRegisterType), k % 7);
            panel.SetRegister(
                SlaveDevicesScreen::RecordRegister(k, SlaveDevicesScreen::kReadPeriod), 10 + k);
        }
    }

    // Every slave record in the image valid: address 20+k, base 50k, count 2, type 3, period 5.
    void FillImage() {
        link.image[SlaveDevicesScreen::kTimeOut] = 3;
        for (int k = 0; k < 10; ++k) {
            link.image[SlaveDevicesScreen::RecordRegister(k, SlaveDevicesScreen::kDeviceAddress)] =
                20 + k;
            link.image[SlaveDevicesScreen::RecordRegister(k, SlaveDevicesScreen::kBaseAddress)] =
                50 * k;
            link.image[SlaveDevicesScreen::RecordRegister(k, SlaveDevicesScreen::kRegisterCount)] =
                2;
            link.image[SlaveDevicesScreen::RecordRegister(k, SlaveDevicesScreen::kRegisterType)] =
                3;
            link.image[SlaveDevicesScreen::RecordRegister(k, SlaveDevicesScreen::kReadPeriod)] = 5;
        }
        // As a read from the panel or a file's load would leave them.
        link.journal.MarkKnown(SlaveDevicesScreen::kTimeOut, 3);
        link.journal.MarkKnown(SlaveDevicesScreen::kFirstSlave, 50);
        form.FormShow();
    }

    // The value of register 4300 + i as a 16-bit write of the ten records carries it.
    static std::uint32_t CarriedValue(const Bytes& frame, int i) {
        return frame[7 + 2 * i] * 256u + frame[8 + 2 * i];
    }
};

TEST_F(SlaveDevicesAgainstPanel, LeerReadsTheBusSettingsThenTheTenRecordsAndShowsThem) {
    FillPanel(sim.panel);
    Select(2);
    link.waiter = &realWaiter;
    Click("SpeedButton1");

    EXPECT_TRUE(messages.shown.empty());
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(Body(exchanges[0].request), Bytes({0x01, 0x03, 0x0F, 0xA3, 0x00, 0x03}));
    EXPECT_EQ(Body(exchanges[1].request), Bytes({0x01, 0x03, 0x10, 0xCC, 0x00, 0x32}));
    EXPECT_TRUE(CrcHolds(exchanges[0].request));
    EXPECT_TRUE(CrcHolds(exchanges[1].request));
    EXPECT_EQ(exchanges[1].reply.size(), 105u);

    EXPECT_EQ(Text("Edit1"), "1500");
    EXPECT_EQ(Control<QComboBox>("ComboBox1")->currentText(), "8o1");
    EXPECT_EQ(Control<QComboBox>("ComboBox2")->currentText(), "57600");
    EXPECT_EQ(Text("Edit2"), "3");
    EXPECT_EQ(Text("Edit3"), "1002");
    EXPECT_EQ(Text("Edit4"), "3");
    EXPECT_EQ(Control<QComboBox>("ComboBox3")->currentText(), "2 - int");
    EXPECT_EQ(Text("Edit5"), "12");
    for (int r = 4300; r <= 4349; ++r)
        EXPECT_EQ(link.image[r], sim.panel.Register(r)) << r;

    // The last slave is not polled.
    Select(9);
    EXPECT_EQ(Control<QLabel>("Label10")->text(), "Sin lectura off");
}

TEST_F(SlaveDevicesAgainstPanel, LeerSucceedsAt2400BaudWhereTheRepliesTakeHalfASecond) {
    test::SimulatedPanel slow(2, sim::PanelComm{.address = 1, .frameFormat = 1, .speedCode = 0});
    FillPanel(slow.panel);
    link.settings.portIndex = 1;
    link.settings.baudIndex = 0;
    link.waiter = &realWaiter;
    Select(0);
    Click("SpeedButton1");

    EXPECT_TRUE(messages.shown.empty());
    const auto exchanges = slow.line->Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[1].baud, 2400u);
    EXPECT_EQ(Text("Edit1"), "1500");
    EXPECT_EQ(Text("Edit3"), "1000");
    EXPECT_EQ(link.image[4349], 19u);
    ClosePort(link);
}

TEST_F(SlaveDevicesAgainstPanel, EnviarWritesTheBusSettingsThenAllTenRecordsIn109Bytes) {
    FillImage();
    Select(5);
    SetText("Edit2", "247");
    SetText("Edit3", "-1");
    SetText("Edit4", "10");
    Control<QComboBox>("ComboBox3")->setCurrentIndex(6);
    SetText("Edit5", "60");
    SetText("Edit1", "2599");
    Control<QComboBox>("ComboBox1")->setCurrentIndex(2);
    Control<QComboBox>("ComboBox2")->setCurrentIndex(8);
    link.waiter = &realWaiter;
    Click("SpeedButton2");

    EXPECT_TRUE(messages.shown.empty());
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(Body(exchanges[0].request),
              Bytes({0x01, 0x10, 0x0F, 0xA3, 0x00, 0x03, 0x06, 0x00, 25, 0x00, 2, 0x00, 8}));
    EXPECT_TRUE(CrcHolds(exchanges[0].request));

    const Bytes& records = exchanges[1].request;
    ASSERT_EQ(records.size(), 109u);
    EXPECT_EQ(Bytes(records.begin(), records.begin() + 7),
              Bytes({0x01, 0x10, 0x10, 0xCC, 0x00, 0x32, 100}));
    EXPECT_TRUE(CrcHolds(records));
    EXPECT_EQ(exchanges[1].reply.size(), 8u);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const std::uint32_t expected[5] = {k == 5 ? 247u : 20u + k, k == 5 ? 65535u : 50u * k,
                                           k == 5 ? 10u : 2u, k == 5 ? 6u : 3u, k == 5 ? 60u : 5u};
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(CarriedValue(records, 5 * k + f), expected[f]);
    }
    EXPECT_EQ(sim.panel.Register(4003), 25u);
    EXPECT_EQ(sim.panel.Register(4004), 2u);
    EXPECT_EQ(sim.panel.Register(4005), 8u);
    for (int r = 4300; r <= 4349; ++r)
        EXPECT_EQ(sim.panel.Register(r), link.image[r]) << r;
}

TEST_F(SlaveDevicesAgainstPanel, WaitsAreTheFixedOnesLengthenedByTheReplysWireTime) {
    FillPanel(sim.panel);
    Click("SpeedButton1");
    Click("SpeedButton2");
    EXPECT_TRUE(messages.shown.empty());
    // Reads: 300 ms for the 11-byte and the 105-byte reply; writes: 500 and 1000 ms for 8 bytes.
    const LinkSettings& s = link.settings;
    EXPECT_EQ(waiter.durations, std::vector<std::chrono::milliseconds>(
                                    {ReplyWait(s, 300, 11), ReplyWait(s, 300, 105),
                                     ReplyWait(s, 500, 8), ReplyWait(s, 1000, 8)}));
}

TEST_F(SlaveDevicesAgainstPanel, EnviarOfRecordsNeverReadAsksFirstAndNoSendsNothing) {
    FillPanel(sim.panel);
    const std::uint32_t firstAddress = sim.panel.Register(4300);
    SetText("Edit1", "1000");
    Click("SpeedButton2");
    // Right after start the records are all zeros: the operator is asked, and "No" (the
    // default) keeps the panel's ten records.
    EXPECT_EQ(messages.questions, 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Enviar configuración");
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("los diez dispositivos esclavos")));
    EXPECT_TRUE(Exchanges().empty());
    EXPECT_EQ(sim.panel.Register(4300), firstAddress);
}

TEST_F(SlaveDevicesAgainstPanel, EnviarWithNoSlaveSelectedWritesTheRecordsAsTheyStand) {
    FillPanel(sim.panel);
    SetText("Edit1", "1000");
    messages.yesNoAnswers = {true};
    Click("SpeedButton2");
    EXPECT_EQ(messages.questions, 1);
    messages.shown.clear();
    EXPECT_TRUE(messages.shown.empty());
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    // Never read, never edited: every slave's address goes out as 0, so none is polled any more.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(CarriedValue(exchanges[1].request, i), 0u) << i;
    EXPECT_EQ(sim.panel.Register(4300), 0u);
}

TEST_F(SlaveDevicesAgainstPanel, MissingAndRejectedRepliesAreReportedAndStopTheRead) {
    const struct {
        const char* name;
        int beforeRequest;  // 1 or 2: the request the fault meets
        Fault fault;
        std::size_t requests;
        bool busStored;
        bool recordsStored;
        bool reported;  // "Error de Comunicaciones", controls left; else shown from the image
    } cases[] = {
        {"no reply to block 1", 1, {Fault::Kind::NoReply}, 1, false, false, true},
        {"exception reply to block 1", 1, {Fault::Kind::Exception, 1, 2}, 1, false, false, true},
        // A reply that arrives but is not the panel's good answer stops the read as a missing one.
        {"block 1 one byte short", 1, {Fault::Kind::ShortByOne}, 1, false, false, true},
        {"block 1 bad CRC", 1, {Fault::Kind::BadCrc}, 1, false, false, true},
        {"block 1 from another address", 1, {Fault::Kind::OtherAddress}, 1, false, false, true},
        {"no reply to block 2", 2, {Fault::Kind::NoReply}, 2, true, false, true},
        {"block 2 one byte short", 2, {Fault::Kind::ShortByOne}, 2, true, false, true},
        {"block 2 with stray bytes", 2, {Fault::Kind::StrayBytes, 1, 3}, 2, true, false, true},
        // Last: its reply comes in after the wait, when nothing follows any more.
        {"block 1 reply late", 1, {Fault::Kind::Delay, 1, 800}, 1, false, false, true},
    };
    FillPanel(sim.panel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClosePort(link);  // the next open drops whatever a case before left in the queue
        link.image = RegisterImage{};
        form.FormShow();
        Select(4);
        SetText("Edit1", "700");
        SetText("Edit3", "typed");
        sim.line->ClearExchanges();
        sim.panel.ClearFaults();
        messages.shown.clear();
        waiter.waits = 0;
        waiter.afterWait = nullptr;
        if (c.beforeRequest == 1) {
            sim.panel.InjectFault(c.fault);
        } else {
            waiter.afterWait = [&](int wait) {
                if (wait == 1) sim.panel.InjectFault(c.fault);
            };
        }

        Click("SpeedButton1");
        EXPECT_EQ(Exchanges().size(), c.requests);
        EXPECT_EQ(link.image[4003], c.busStored ? 15u : 0u);
        EXPECT_EQ(link.image[4320], c.recordsStored ? 5u : 0u);
        if (c.reported) {
            EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
            EXPECT_EQ(Text("Edit1"), "700");
            EXPECT_EQ(Text("Edit3"), "typed");
        } else {
            // A reply that arrived in full but fails its check is no failure: the read went on
            // and the screen shows the image, the rejected block as it was before.
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(Text("Edit1"), c.busStored ? "1500" : "0");
            EXPECT_EQ(Control<QComboBox>("ComboBox2")->currentText(),
                      c.busStored ? "57600" : "2400");
            EXPECT_EQ(Text("Edit3"), c.recordsStored ? "1004" : "0");
        }
    }
}

TEST_F(SlaveDevicesAgainstPanel, SendFailuresAreReportedOncePerWrite) {
    const struct {
        const char* name;
        Fault fault;
        int afterWait;  // 0: from the first request on; n: injected after the n-th wait
        int messages;
    } cases[] = {
        {"no reply to either write", {Fault::Kind::NoReply, 2}, 0, 2},
        {"exception reply to the bus settings", {Fault::Kind::Exception, 1, 3}, 0, 1},
        {"no reply to the records", {Fault::Kind::NoReply}, 1, 1},
        {"records answered one byte short", {Fault::Kind::ShortByOne}, 1, 1},
        {"bus settings answered with a bad CRC", {Fault::Kind::BadCrc}, 0, 1},
        {"records answered from another address", {Fault::Kind::OtherAddress}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillImage();
        sim.line->ClearExchanges();
        sim.panel.ClearFaults();
        messages.shown.clear();
        waiter.waits = 0;
        waiter.afterWait = nullptr;
        if (c.afterWait == 0) {
            sim.panel.InjectFault(c.fault);
        } else {
            waiter.afterWait = [&](int wait) {
                if (wait == c.afterWait) sim.panel.InjectFault(c.fault);
            };
        }

        Click("SpeedButton2");
        EXPECT_EQ(messages.shown, std::vector<ShownMessage>(c.messages, kCommunicationError));
        // The second write goes out whatever became of the first.
        EXPECT_EQ(Exchanges().size(), 2u);
        EXPECT_EQ(
            link.image[SlaveDevicesScreen::RecordRegister(9, SlaveDevicesScreen::kDeviceAddress)],
            29u);
    }
}

TEST_F(SlaveDevicesAgainstPanel, CheckFailuresDecideWhetherASendGoesOut) {
    FillImage();
    Select(1);

    // A record out of range is told and keeps its values, and the send still goes out.
    SetText("Edit2", "248");
    Click("SpeedButton2");
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kRangeError});
    ASSERT_EQ(Exchanges().size(), 2u);
    EXPECT_EQ(CarriedValue(Exchanges()[1].request, 5), 21u);

    // A field that is no number stops it.
    sim.line->ClearExchanges();
    messages.shown.clear();
    SetText("Edit5", "often");
    Click("SpeedButton2");
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>(
                                  {{"Error: Frecuencia de lectura", "Error", MessageIcon::Error}}));
    EXPECT_TRUE(Exchanges().empty());

    // So does a time-out out of range, after the two lists are stored.
    messages.shown.clear();
    SetText("Edit2", "21");
    SetText("Edit5", "5");
    SetText("Edit1", "99");
    Control<QComboBox>("ComboBox2")->setCurrentIndex(5);
    Click("SpeedButton2");
    EXPECT_EQ(messages.shown,
              std::vector<ShownMessage>({{"Error: Time Out", "Error", MessageIcon::Error}}));
    EXPECT_TRUE(Exchanges().empty());
    EXPECT_EQ(link.image[SlaveDevicesScreen::kSpeed], 5u);
    EXPECT_EQ(link.image[SlaveDevicesScreen::kTimeOut], 3u);
}

}  // namespace
}  // namespace hb27

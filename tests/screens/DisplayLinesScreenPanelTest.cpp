// The display lines screen against the simulated panel: both blocks on the wire in each
// direction, what the screen shows after a read, the port handling and each kind of failure.

#include <gtest/gtest.h>

#include <QCheckBox>

#include "screens/DisplayLinesScreen.h"
#include "tests/common/ScreenTestSupport.h"

namespace hb27 {
namespace {

using sim::Bytes;
using sim::Fault;
using test::Body;
using test::kCommunicationError;
using test::ShownMessage;

// What a panel holds for the four lines, in register order.
struct PanelLines {
    std::uint32_t words[16];
    float values[8];
};

// Line I: 5 digits, "0.00", register 7600, alarm on, 12.3 <=> -1000; line II: 0 digits, "0",
// register 7500, alarm off, 0 <=> 25.75; line III: 20 digits, "0.000", 7649, on, 100.5 <=> 1;
// line IV: 1 digit, "0.0", 7501, off, 1.5E20 <=> -0.25.
constexpr PanelLines kSample = {
    {5, 2, 100, 1, 0, 0, 0, 0, 20, 3, 149, 1, 1, 1, 1, 0},
    {12.3f, -1000.0f, 0.0f, 25.75f, 100.5f, 1.0f, 1.5e20f, -0.25f},
};

class DisplayLinesAgainstPanel : public test::ScreenAgainstPanel<DisplayLinesScreen> {
protected:
    void SetPanel(const PanelLines& lines) {
        for (int i = 0; i < 16; ++i)
            sim.panel.SetRegister(4006 + i, lines.words[i]);
        for (int i = 0; i < 8; ++i)
            sim.panel.SetFloat(7610 + i, lines.values[i]);
    }
    // The sample typed into the controls.
    void EnterSample() {
        const char* digits[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
        const char* formats[] = {"ComboBox1", "ComboBox3", "ComboBox5", "ComboBox7"};
        const char* registers[] = {"ComboBox2", "ComboBox4", "ComboBox6", "ComboBox8"};
        const char* alarms[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"};
        const char* values[] = {"Edit7", "Edit8",  "Edit5",  "Edit6",
                                "Edit9", "Edit10", "Edit11", "Edit12"};
        const char* valueTexts[] = {"12.3", "-1e3", "0", "25.75", "100.5", "1", "1.5E20", "-.25"};
        for (int n = 0; n < 4; ++n) {
            Edit(digits[n])->setText(QString::number(kSample.words[4 * n]));
            List(formats[n])->setCurrentIndex(static_cast<int>(kSample.words[4 * n + 1]));
            List(registers[n])->setCurrentIndex(static_cast<int>(kSample.words[4 * n + 2]));
            Control<QCheckBox>(alarms[n])->setChecked(kSample.words[4 * n + 3] != 0);
        }
        for (int i = 0; i < 8; ++i)
            Edit(values[i])->setText(valueTexts[i]);
    }
};

TEST_F(DisplayLinesAgainstPanel, WriteSendsBothBlocksFloatsMostSignificantByteFirst) {
    link.waiter = &realWaiter;
    EnterSample();
    Click("SpeedButton1");

    EXPECT_TRUE(messages.shown.empty());
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);

    // Function 16 from 4006 (0FA6), 16 registers, 32 bytes, high byte first.
    Bytes lines = {0x01, 0x10, 0x0F, 0xA6, 0x00, 0x10, 0x20};
    for (std::uint32_t w : kSample.words) {
        lines.push_back(static_cast<std::uint8_t>(w >> 8));
        lines.push_back(static_cast<std::uint8_t>(w));
    }
    EXPECT_EQ(Body(exchanges[0].request), lines);

    // Function 16 from 7610 (1DBA), 8 registers of 4 bytes: 12.3 goes as 41 44 CC CD.
    const Bytes alarms = Body(exchanges[1].request);
    ASSERT_EQ(alarms.size(), 7u + 32u);
    EXPECT_EQ(Bytes(alarms.begin(), alarms.begin() + 11),
              Bytes({0x01, 0x10, 0x1D, 0xBA, 0x00, 0x08, 0x20, 0x41, 0x44, 0xCC, 0xCD}));

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(sim.panel.Register(4006 + i), kSample.words[i]) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sim.panel.Float(7610 + i), kSample.values[i]) << i;
    EXPECT_TRUE(link.portOpen());  // a write leaves the port open
}

TEST_F(DisplayLinesAgainstPanel, ReadShowsBothBlocksAndClosesThePort) {
    link.waiter = &realWaiter;
    SetPanel(kSample);
    Control<QCheckBox>("CheckBox2")->setChecked(true);  // the panel has line II's alarm off

    Click("SpeedButton2");

    EXPECT_TRUE(messages.shown.empty());
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(Body(exchanges[0].request), Bytes({0x01, 0x03, 0x0F, 0xA6, 0x00, 0x10}));
    EXPECT_EQ(Body(exchanges[1].request), Bytes({0x01, 0x03, 0x1D, 0xBA, 0x00, 0x08}));
    EXPECT_FALSE(link.portOpen());

    EXPECT_EQ(Edit("Edit1")->text(), "5");
    EXPECT_EQ(List("ComboBox1")->currentText(), "0.00");
    EXPECT_EQ(List("ComboBox2")->currentText(), "7600");
    EXPECT_TRUE(Control<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_EQ(Edit("Edit7")->text(), "12.3000001907349");
    EXPECT_EQ(Edit("Edit8")->text(), "-1000");
    EXPECT_EQ(Edit("Edit2")->text(), "0");
    EXPECT_FALSE(Control<QCheckBox>("CheckBox2")->isChecked());
    EXPECT_EQ(Edit("Edit6")->text(), "25.75");
    EXPECT_EQ(Edit("Edit3")->text(), "20");
    EXPECT_EQ(List("ComboBox6")->currentText(), "7649");
    EXPECT_EQ(Edit("Edit9")->text(), "100.5");
    EXPECT_EQ(List("ComboBox7")->currentText(), "0.0");
    EXPECT_EQ(Edit("Edit11")->text(), "1.50000003006132E20");
    EXPECT_EQ(Edit("Edit12")->text(), "-0.25");
}

TEST_F(DisplayLinesAgainstPanel, TwelvePointThreeComesBackWithItsSinglePrecisionDigits) {
    EnterSample();
    Click("SpeedButton1");
    Edit("Edit7")->setText("99");  // not sent
    Click("SpeedButton2");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Edit("Edit7")->text(), "12.3000001907349");
}

TEST_F(DisplayLinesAgainstPanel, FormatOutsideTheListIsWrittenBackAs65535) {
    PanelLines lines = kSample;
    lines.words[5] = 5;  // line II: format 5, which the list has not
    SetPanel(lines);
    Click("SpeedButton2");
    EXPECT_EQ(List("ComboBox3")->currentIndex(), -1);

    Click("SpeedButton1");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(sim.panel.Register(4011), 65535u);
    EXPECT_EQ(sim.panel.Register(4007), 2u);
}

TEST_F(DisplayLinesAgainstPanel, WriteWithoutReplyToTheFirstBlockStopsBeforeTheAlarmValues) {
    // A reply that arrives but is not the panel's good answer counts as none.
    for (const auto& c : test::AllBadReplies()) {
        SCOPED_TRACE(c.name);
        ClosePort(link);
        sim.line->ClearExchanges();
        messages.shown.clear();
        sim.panel.SetFloat(7610, 7.0f);
        sim.panel.InjectFault(c.fault);
        EnterSample();

        Click("SpeedButton1");

        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
        ASSERT_EQ(Exchanges().size(), 1u);
        EXPECT_EQ(Exchanges()[0].request[2], 0x0F);  // only the block from 4006
        EXPECT_EQ(sim.panel.Float(7610), 7.0f);
        EXPECT_TRUE(link.portOpen());
        EXPECT_FALSE(form.ReplyMissing());
    }
}

TEST_F(DisplayLinesAgainstPanel, WriteWithoutReplyToTheSecondBlockReportsOnce) {
    waiter.afterWait = [&](int wait) {
        if (wait == 1) sim.panel.InjectFault({Fault::Kind::NoReply});
    };
    EnterSample();
    Click("SpeedButton1");

    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
    EXPECT_EQ(Exchanges().size(), 2u);
    EXPECT_EQ(sim.panel.Register(4006), 5u);  // the first block arrived
}

TEST_F(DisplayLinesAgainstPanel, ReadWithoutReplyReportsClosesThePortAndRefillsTheControls) {
    SetPanel(kSample);
    sim.panel.InjectFault({Fault::Kind::NoReply});
    Edit("Edit1")->setText("17");  // an edit not sent

    Click("SpeedButton2");

    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
    EXPECT_EQ(Exchanges().size(), 1u);  // the second block is not asked for
    EXPECT_FALSE(link.portOpen());
    EXPECT_EQ(link.image[4006], 0u);
    EXPECT_EQ(Edit("Edit1")->text(), "0");
}

TEST_F(DisplayLinesAgainstPanel, ReadWhoseSecondBlockFallsShortShowsTheFirstBlock) {
    for (const auto& c : test::AllBadReplies()) {
        SCOPED_TRACE(c.name);
        link.image = RegisterImage{};
        messages.shown.clear();
        SetPanel(kSample);
        waiter.afterWait = [&](int wait) {
            if (wait % 2 == 1) sim.panel.InjectFault(c.fault);
        };

        Click("SpeedButton2");

        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
        EXPECT_FALSE(link.portOpen());
        EXPECT_EQ(Edit("Edit1")->text(), "5");
        EXPECT_EQ(List("ComboBox2")->currentText(), "7600");
        EXPECT_EQ(Edit("Edit7")->text(), "0");  // the alarm values did not come
        EXPECT_EQ(link.image[7610], 0u);
    }
}

TEST_F(DisplayLinesAgainstPanel, RejectedReplyIsReportedAndStopsTheRead) {
    for (const auto& c : test::kRejectedReplies) {  // one byte short: 36 bytes pass the length test
        SCOPED_TRACE(c.name);
        link.image = RegisterImage{};
        messages.shown.clear();
        sim.line->ClearExchanges();
        SetPanel(kSample);
        sim.panel.InjectFault(c.fault);  // the first block's reply only
        Edit("Edit1")->setText("17");

        Click("SpeedButton2");

        // As for a missing reply: reported, the port closed, the second block not asked for.
        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
        EXPECT_EQ(Exchanges().size(), 1u);
        EXPECT_FALSE(link.portOpen());
        EXPECT_EQ(link.image[4006], 0u);
        EXPECT_EQ(Edit("Edit1")->text(), "0");
        EXPECT_EQ(Edit("Edit7")->text(), "0");
    }
}

}  // namespace
}  // namespace hb27

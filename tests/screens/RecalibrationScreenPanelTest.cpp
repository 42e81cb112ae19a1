// The recalibration screen against the simulated panel: the two coefficient writes with their
// floats, the read of 7643..7648 and what the screen shows afterwards, and each failure.

#include <gtest/gtest.h>

#include <QLabel>
#include <bit>
#include <cmath>
#include <limits>

#include "screens/RecalibrationScreen.h"
#include "tests/common/ScreenTestSupport.h"
#include "tests/screens/RecalibrationScreenTestSupport.h"

namespace hb27 {
namespace {

using sim::Bytes;
using sim::Fault;
using test::Body;
using test::CrcHolds;
using test::ShownMessage;

const ShownMessage kCoefficientError{"Error of the recalibration coefficient", "Error",
                                     MessageIcon::Error};
const ShownMessage kTransmissionError{"Transmision error", "Error", MessageIcon::Error};

// The write of two coefficients from `first` as it must appear on the wire, without its CRC.
Bytes CoefficientWrite(std::uint16_t first, float a, float b) {
    Bytes frame = {0x01,
                   0x10,
                   static_cast<std::uint8_t>(first >> 8),
                   static_cast<std::uint8_t>(first & 0xFF),
                   0x00,
                   0x02,
                   0x08};
    for (float value : {a, b}) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8) {
            frame.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
    }
    return frame;
}

class RecalibrationAgainstPanel
    : public test::RecalibrationControls<test::ScreenAgainstPanel<RecalibrationScreen>> {
protected:
    void SetPanelCoefficients(float a1, float b1, float a2, float b2) {
        sim.panel.SetFloat(7643, a1);
        sim.panel.SetFloat(7644, b1);
        sim.panel.SetFloat(7647, a2);
        sim.panel.SetFloat(7648, b2);
    }
};

TEST_F(RecalibrationAgainstPanel, WriteSendsBothInputsAsTwo17ByteFramesOfFloats) {
    TypePoints(0, "4", "5", "20", "21");    // a = 1, b = 1
    TypePoints(1, "0", "-1", "100", "49");  // a = 0.5, b = -1
    link.waiter = &realWaiter;
    Click("SpeedButton2");

    EXPECT_TRUE(messages.shown.empty());
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    ASSERT_EQ(exchanges[0].request.size(), 17u);
    ASSERT_EQ(exchanges[1].request.size(), 17u);
    // 1.0 is 3F 80 00 00, 0.5 is 3F 00 00 00, -1.0 is BF 80 00 00.
    EXPECT_EQ(Body(exchanges[0].request), Bytes({0x01, 0x10, 0x1D, 0xDB, 0x00, 0x02, 0x08, 0x3F,
                                                 0x80, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00}));
    EXPECT_EQ(Body(exchanges[1].request), Bytes({0x01, 0x10, 0x1D, 0xDF, 0x00, 0x02, 0x08, 0x3F,
                                                 0x00, 0x00, 0x00, 0xBF, 0x80, 0x00, 0x00}));
    EXPECT_TRUE(CrcHolds(exchanges[0].request));
    EXPECT_TRUE(CrcHolds(exchanges[1].request));
    EXPECT_EQ(sim.panel.Float(7643), 1.0f);
    EXPECT_EQ(sim.panel.Float(7644), 1.0f);
    EXPECT_EQ(sim.panel.Float(7647), 0.5f);
    EXPECT_EQ(sim.panel.Float(7648), -1.0f);
    // The edit boxes are not refreshed by a write.
    EXPECT_EQ(Text("Edit5"), "0");
}

TEST_F(RecalibrationAgainstPanel, ReadOutShowsThePanelsLinesAsPointsAndFormulas) {
    SetPanelCoefficients(2.5f, -0.75f, -3, 1e6f);
    sim.panel.SetRegister(7645, 0x12345678);
    sim.panel.SetRegister(7646, 0x9ABCDEF0);
    link.waiter = &realWaiter;
    Click("SpeedButton1");

    EXPECT_TRUE(messages.shown.empty());
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(Body(exchanges[0].request), Bytes({0x01, 0x03, 0x1D, 0xDB, 0x00, 0x06}));
    EXPECT_EQ(exchanges[0].reply.size(), 29u);
    EXPECT_EQ(link.image[7645], 0x12345678u);
    EXPECT_EQ(link.image[7646], 0x9ABCDEF0u);

    EXPECT_EQ(Text("Edit1"), "4.00");
    EXPECT_EQ(Text("Edit2"), "9.25");
    EXPECT_EQ(Text("Edit3"), "20.00");
    EXPECT_EQ(Text("Edit4"), "49.25");
    EXPECT_EQ(Formula("Label11"), "y = 2.50 * x + -0.75");
    EXPECT_EQ(Text("Edit6"), "999988.00");
    EXPECT_EQ(Text("Edit8"), "999940.00");
    EXPECT_EQ(Formula("Label12"), "y = -3.00 * x + 1000000.00");
}

TEST_F(RecalibrationAgainstPanel, WaitsAreTheFixedOnesLengthenedByTheReplysWireTime) {
    Click("SpeedButton1");
    Click("SpeedButton2");
    EXPECT_TRUE(messages.shown.empty());
    // 500 ms for the 29-byte read reply, and for each 8-byte write reply.
    const LinkSettings& s = link.settings;
    EXPECT_EQ(waiter.durations,
              std::vector<std::chrono::milliseconds>(
                  {ReplyWait(s, 500, 29), ReplyWait(s, 500, 8), ReplyWait(s, 500, 8)}));
}

TEST_F(RecalibrationAgainstPanel, NoFiniteNumberReadFromThePanelIsShownAndNeverWritten) {
    SetPanelCoefficients(std::numeric_limits<float>::quiet_NaN(), 1,
                         std::numeric_limits<float>::infinity(), 0);
    Click("SpeedButton1");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Text("Edit2"), "NAN");
    EXPECT_EQ(Formula("Label11"), "y = NAN * x + 1.00");
    EXPECT_EQ(Text("Edit8"), "INF");
    EXPECT_EQ(Formula("Label12"), "y = INF * x + 0.00");

    sim.line->ClearExchanges();
    Click("SpeedButton2");
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCoefficientError});
    EXPECT_TRUE(Exchanges().empty());
}

TEST_F(RecalibrationAgainstPanel, OverflowingSlopeKeepsThatInputAndWritesOnlyFiniteValues) {
    link.image.SetFloat(7643, 2);
    link.image.SetFloat(7644, 3);
    link.journal.MarkKnown(7643, 6);  // as a read-out leaves them
    TypePoints(0, "1e-30", "0", "2e-30", "3e38");
    TypePoints(1, "4", "4", "20", "20");
    Click("SpeedButton2");
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCoefficientError});
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(Body(exchanges[0].request), CoefficientWrite(7643, 2, 3));
    EXPECT_EQ(Body(exchanges[1].request), CoefficientWrite(7647, 1, 0));
}

TEST_F(RecalibrationAgainstPanel, EqualPointsKeepInputOneAndStillWriteInputTwo) {
    SetPanelCoefficients(9, 9, 9, 9);
    link.image.SetFloat(7643, 1.5f);
    link.image.SetFloat(7644, -2);
    link.journal.MarkKnown(7643, 6);  // as a read-out leaves them
    TypePoints(0, "4", "4", "4", "8");
    TypePoints(1, "4", "3", "20", "19");
    Click("SpeedButton2");

    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCoefficientError});
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(Body(exchanges[0].request), CoefficientWrite(7643, 1.5f, -2));
    EXPECT_EQ(Body(exchanges[1].request), CoefficientWrite(7647, 1, -1));
    EXPECT_EQ(sim.panel.Float(7648), -1.0f);

    // The next showing puts input II's new line up.
    form.close();
    form.show();
    EXPECT_EQ(Formula("Label12"), "y = 1.00 * x + -1.00");
    EXPECT_EQ(Text("Edit6"), "3.00");
}

// A fresh start has read nothing: both inputs show y = 0.00 * x + 0.00, and those zeros go to the
// panel only when the operator says so.
TEST_F(RecalibrationAgainstPanel, WriteAtTheFirstShowingAsksBeforeSendingZeroCoefficients) {
    SetPanelCoefficients(1, 2, 3, 4);
    Click("SpeedButton2");  // "No", the default
    ASSERT_EQ(messages.questions, 1);
    EXPECT_EQ(messages.shown.back().text,
              "Estos coeficientes no se han leído del panel en esta sesión ni salen de puntos "
              "editados aquí:\nInput I: y = 0.00 * x + 0.00\nInput II: y = 0.00 * x + 0.00\nAl "
              "escribirlos se sobrescribirán los que tiene el panel.\n\n¿Escribirlos de todos "
              "modos?");
    EXPECT_EQ(messages.shown.back().caption, "Write");
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Warning);
    EXPECT_TRUE(Exchanges().empty());
    EXPECT_EQ(sim.panel.Float(7644), 2.0f);

    messages.yesNoAnswers = {true};
    Click("SpeedButton2");
    EXPECT_EQ(messages.questions, 2);
    ASSERT_EQ(Exchanges().size(), 2u);
    EXPECT_EQ(Body(Exchanges()[0].request), CoefficientWrite(7643, 0, 0));
    EXPECT_EQ(Body(Exchanges()[1].request), CoefficientWrite(7647, 0, 0));
    EXPECT_EQ(sim.panel.Float(7644), 0.0f);
    EXPECT_EQ(sim.panel.Float(7648), 0.0f);
}

// One input edited at a fresh start: it is written; the other, never read, overwrites the panel's
// coefficients with the start values only after a "Yes" to a question that names it.
struct UnreadCase {
    int edited;  // 0: input I, 1: input II
    bool yes;
};

class RecalibrationUnreadInput : public RecalibrationAgainstPanel,
                                 public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(RecalibrationUnreadInput, TheOtherInputGoesOnlyWhenTheOperatorSaysSo) {
    const UnreadCase c = GetParam();
    const int other = 1 - c.edited;
    const std::uint16_t firsts[] = {7643, 7647};
    const QString names[] = {"Input I", "Input II"};
    SetPanelCoefficients(1, 2, 3, 4);
    const float panel[2][2] = {{1, 2}, {3, 4}};
    TypePoints(c.edited, "4", "5", "20", "21");  // a = 1, b = 1
    messages.yesNoAnswers = {c.yes};
    Click("SpeedButton2");

    ASSERT_EQ(messages.questions, 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    const QString question = messages.shown[0].text;
    EXPECT_TRUE(question.contains("\n" + names[other] + ": y = 0.00 * x + 0.00\n"))
        << question.toStdString();
    EXPECT_FALSE(question.contains("\n" + names[c.edited] + ": ")) << question.toStdString();
    EXPECT_TRUE(question.endsWith("Con «No» solo se escribe " + names[c.edited] + "."))
        << question.toStdString();

    const auto exchanges = Exchanges();
    if (c.yes) {
        ASSERT_EQ(exchanges.size(), 2u);
        EXPECT_EQ(Body(exchanges[0].request),
                  other == 0 ? CoefficientWrite(7643, 0, 0) : CoefficientWrite(7643, 1, 1));
        EXPECT_EQ(Body(exchanges[1].request),
                  other == 1 ? CoefficientWrite(7647, 0, 0) : CoefficientWrite(7647, 1, 1));
        EXPECT_EQ(sim.panel.Float(firsts[other]), 0.0f);
        EXPECT_EQ(sim.panel.Float(firsts[other] + 1), 0.0f);
    } else {
        ASSERT_EQ(exchanges.size(), 1u);
        EXPECT_EQ(Body(exchanges[0].request), CoefficientWrite(firsts[c.edited], 1, 1));
        EXPECT_EQ(sim.panel.Float(firsts[other]), panel[other][0]);
        EXPECT_EQ(sim.panel.Float(firsts[other] + 1), panel[other][1]);
    }
    EXPECT_EQ(sim.panel.Float(firsts[c.edited]), 1.0f);
    EXPECT_EQ(sim.panel.Float(firsts[c.edited] + 1), 1.0f);

    // What was written is the panel's from then on: writing again asks at most about the input
    // still never read.
    sim.line->ClearExchanges();
    messages.shown.clear();
    Click("SpeedButton2");
    EXPECT_EQ(messages.questions, c.yes ? 1 : 2);
    EXPECT_EQ(Exchanges().size(), c.yes ? 2u : 1u);
}

std::string UnreadCaseName(const ::testing::TestParamInfo<UnreadCase>& param) {
    return std::string(param.param.edited == 0 ? "InputI" : "InputII") + "Edited" +
           (param.param.yes ? "Yes" : "No");
}
INSTANTIATE_TEST_SUITE_P(Inputs, RecalibrationUnreadInput,
                         ::testing::Values(UnreadCase{0, false}, UnreadCase{0, true},
                                           UnreadCase{1, false}, UnreadCase{1, true}),
                         UnreadCaseName);

// An input whose points give no line keeps its coefficients: never read, they are start values,
// and are asked about as an untouched input's.
TEST_F(RecalibrationAgainstPanel, EqualPointsOnAnInputNeverReadAskBeforeSendingItsStartValues) {
    SetPanelCoefficients(9, 9, 9, 9);
    TypePoints(0, "4", "4", "4", "8");
    TypePoints(1, "4", "3", "20", "19");
    Click("SpeedButton2");
    ASSERT_EQ(messages.questions, 1);
    EXPECT_TRUE(messages.shown.back().text.contains("\nInput I: y = 0.00 * x + 0.00\n"));
    ASSERT_EQ(Exchanges().size(), 1u);
    EXPECT_EQ(Body(Exchanges()[0].request), CoefficientWrite(7647, 1, -1));
    EXPECT_EQ(sim.panel.Float(7643), 9.0f);
}

TEST_F(RecalibrationAgainstPanel, AFieldThatIsNoNumberWritesNothing) {
    TypePoints(0, "4,5", "5", "20", "21");
    Click("SpeedButton2");
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCoefficientError});
    EXPECT_TRUE(Exchanges().empty());
}

TEST_F(RecalibrationAgainstPanel, WriteFailuresGiveOneMessageForBothWrites) {
    const struct {
        const char* name;
        Fault fault;
        int messages;
    } cases[] = {
        {"no reply to input I", {Fault::Kind::NoReply, 1}, 1},
        {"no reply to either", {Fault::Kind::NoReply, 2}, 1},
        {"exception replies", {Fault::Kind::Exception, 2, 2}, 1},
        {"replies one byte short", {Fault::Kind::ShortByOne, 2}, 1},
        {"bad CRC to input II", {Fault::Kind::BadCrc, 1}, 1},
        {"replies from another address", {Fault::Kind::OtherAddress, 2}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.line->ClearExchanges();
        sim.panel.ClearFaults();
        messages.shown.clear();
        sim.panel.InjectFault(c.fault);
        TypePoints(0, "4", "5", "20", "21");
        TypePoints(1, "4", "6", "20", "22");
        Click("SpeedButton2");
        EXPECT_EQ(messages.shown, std::vector<ShownMessage>(c.messages, kTransmissionError));
        EXPECT_EQ(Exchanges().size(), 2u);
        // The computed coefficients stay in the image whatever became of the write.
        EXPECT_EQ(link.image.Float(7648), 2.0f);
    }
}

TEST_F(RecalibrationAgainstPanel, ReadFailuresLeaveTheImageAndAreReported) {
    const struct {
        const char* name;
        Fault fault;
        bool reported;  // "Transmision error", controls left; else shown again from the image
    } cases[] = {
        {"no reply", {Fault::Kind::NoReply}, true},
        {"exception reply", {Fault::Kind::Exception, 1, 2}, true},
        // A reply that arrives but is not the panel's good answer counts as none.
        {"one byte short", {Fault::Kind::ShortByOne}, true},
        {"bad CRC", {Fault::Kind::BadCrc}, true},
        {"from another address", {Fault::Kind::OtherAddress}, true},
    };
    SetPanelCoefficients(5, 6, 7, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClosePort(link);  // the next open drops whatever a case before left in the queue
        sim.line->ClearExchanges();
        sim.panel.ClearFaults();
        messages.shown.clear();
        sim.panel.InjectFault(c.fault);
        Control<QLineEdit>("Edit2")->setText("typed");
        Control<QLabel>("Label11")->setText("before");
        Click("SpeedButton1");
        EXPECT_EQ(Exchanges().size(), 1u);
        EXPECT_EQ(link.image.Float(7643), 0.0f);
        if (c.reported) {
            EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kTransmissionError});
            EXPECT_EQ(Text("Edit2"), "typed");
            EXPECT_EQ(Formula("Label11"), "before");
        } else {
            // A reply that arrived in full but fails its check stores nothing and is not
            // reported; the controls show the image's coefficients again.
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(Text("Edit2"), "0.00");
            EXPECT_EQ(Formula("Label11"), "y = 0.00 * x + 0.00");
        }
    }
}

// Coefficients that two decimals do not hold: a = 1.00345, b = -0.004 would come back from the
// points shown as 1.00375 and -0.005.
TEST_F(RecalibrationAgainstPanel, WriteOfPointsNotEditedSendsTheCoefficientsBitForBit) {
    SetPanelCoefficients(1.00345f, -0.004f, 0.99871f, 0.0123f);
    Click("SpeedButton1");
    ASSERT_TRUE(messages.shown.empty());
    const std::uint32_t read[] = {sim.panel.Register(7643), sim.panel.Register(7644),
                                  sim.panel.Register(7647), sim.panel.Register(7648)};
    sim.line->ClearExchanges();

    Click("SpeedButton2");  // nothing edited
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(Exchanges().size(), 2u);
    EXPECT_EQ(sim.panel.Register(7643), read[0]);
    EXPECT_EQ(sim.panel.Register(7644), read[1]);
    EXPECT_EQ(sim.panel.Register(7647), read[2]);
    EXPECT_EQ(sim.panel.Register(7648), read[3]);

    // An edited input is recomputed from its points; the other keeps its bits.
    TypePoints(1, "4", "5", "20", "21");
    Click("SpeedButton2");
    EXPECT_EQ(sim.panel.Register(7643), read[0]);
    EXPECT_EQ(sim.panel.Register(7644), read[1]);
    EXPECT_EQ(sim.panel.Float(7647), 1.0f);
    EXPECT_EQ(sim.panel.Float(7648), 1.0f);

    // A showing counts as a fresh start: the points shown again are not edits.
    form.hide();
    form.show();
    sim.line->ClearExchanges();
    Click("SpeedButton2");
    EXPECT_EQ(sim.panel.Register(7643), read[0]);
    EXPECT_EQ(sim.panel.Float(7647), 1.0f);
}

}  // namespace
}  // namespace hb27

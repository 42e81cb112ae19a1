// The panel communication change: speed codes, the checks before anything is sent, and the two
// writes around the switch of the PC's line settings, against the simulated panel.

#include <gtest/gtest.h>

#include <QTest>
#include <thread>

#include "screens/CommChangeScreen.h"
#include "tests/common/FastWaiter.h"
#include "tests/common/RecordingMessages.h"
#include "tests/common/ScreenTestSupport.h"
#include "tests/common/Ser2net.h"
#include "tests/common/SimulatedPanel.h"

using namespace hb27;
using namespace std::chrono_literals;

TEST(SpeedCodes, ListPositionsCodesAndBaudIndicesRoundTrip) {
    const struct {
        int position, code;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 7}, {7, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(CommChangeScreen::SpeedCodeOfPosition(c.position), c.code);
        EXPECT_EQ(CommChangeScreen::PositionOfSpeedCode(c.code), c.position);
        EXPECT_EQ(CommChangeScreen::BaudIndexOfSpeedCode(c.code), c.position);
    }
}

class CommChange : public ::testing::Test {
protected:
    CommChange() { link.waiter = &fast; }
    void SetUp() override { link.settings.baudIndex = 2; }
    void TearDown() override { ClosePort(link); }

    void Choose(int format, int speedPosition, const QString& address) {
        form.show();
        form.frameFormatList->setCurrentIndex(format);
        form.speedList->setCurrentIndex(speedPosition);
        form.addressEdit->clear();
        QTest::keyClicks(form.addressEdit, address);
    }

    test::FastWaiter fast;
    Link link;
    test::RecordingMessages messages;
    CommChangeScreen form{link, messages};
};

TEST_F(CommChange, ProposesThePcsFormatAndAddressAndTheLastSpeedStored) {
    link.image[4002] = 9;
    link.settings.slaveAddress = 12;
    link.settings.frameFormatIndex = 3;
    form.show();
    EXPECT_EQ(form.frameFormatList->currentText(), QStringLiteral("8o1"));
    EXPECT_EQ(form.speedList->currentText(), QStringLiteral("115200"));
    EXPECT_EQ(form.addressEdit->text(), QStringLiteral("12"));
}

TEST_F(CommChange, ABadAddressOrACancelSendsNothing) {
    test::SimulatedPanel sim;
    for (const char* address : {"0", "248", "abc"}) {
        SCOPED_TRACE(address);
        messages.shown.clear();
        link.image[4000] = 1;
        Choose(2, 4, QString::fromLatin1(address));
        QTest::mouseClick(form.changeButton, Qt::LeftButton);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0],
                  (test::ShownMessage{QStringLiteral("Error en el Dirección"),
                                      QStringLiteral("Error"), MessageIcon::Error}));
        EXPECT_EQ(link.image[4000], 1u);
        EXPECT_EQ(link.image[4001], 2u);  // already stored
        EXPECT_EQ(link.image[4002], 4u);
        // Back to the address, selected, for the operator to type it again.
        EXPECT_EQ(form.focusWidget(), form.addressEdit);
        EXPECT_EQ(form.addressEdit->selectedText(), QString::fromLatin1(address));
    }

    messages.shown.clear();
    messages.answers = {false};
    Choose(0, 7, QStringLiteral("9"));
    QTest::mouseClick(form.changeButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], (test::ShownMessage{QStringLiteral("Enviar configuración?."),
                                                     QString(), MessageIcon::Question}));
    EXPECT_EQ(link.image[4002], 9u);
    EXPECT_FALSE(link.portOpen());
    EXPECT_FALSE(sim.line->WaitForExchanges(1, 100ms));
}

TEST_F(CommChange, APortThatCannotBeOpenedIsReportedWithTheInformationIcon) {
    const test::Com1LeadsNowhere nowhere;  // put back even when an assertion fails
    Choose(1, 2, QStringLiteral("1"));
    QTest::mouseClick(form.changeButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 2u);
    // With the reason in the detail text.
    EXPECT_EQ(messages.shown[1],
              test::PortFailure(link, MessageIcon::Information, "Error de Communicaciones"));
    EXPECT_FALSE(messages.shown[1].detail.isEmpty());
}

TEST_F(CommChange, APanelThatRefusesWithAnExceptionKeepsThePcWhereItWas) {
    test::SimulatedPanel sim(1, sim::PanelComm{5, 0, 2});
    link.settings.frameFormatIndex = 0;
    link.settings.baudIndex = 2;
    link.settings.slaveAddress = 5;
    sim.panel.InjectFault({sim::Fault::Kind::Exception, 1, 3});
    Choose(2, 4, QStringLiteral("7"));
    QTest::mouseClick(form.changeButton, Qt::LeftButton);

    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1],
              (test::ShownMessage{QStringLiteral("Error de Communicaciones"),
                                  QStringLiteral("Error"), MessageIcon::Information}));
    EXPECT_EQ(sim.line->Exchanges().size(), 1u) << "no second write";
    EXPECT_EQ(link.settings.frameFormatIndex, 0);
    EXPECT_EQ(link.settings.baudIndex, 2);
    EXPECT_EQ(sim.panel.Comm().address, 5);
}

TEST_F(CommChange, APanelThatDoesNotAnswerAtItsNewSettingsIsSaidSo) {
    test::SimulatedPanel sim(1, sim::PanelComm{5, 0, 2});
    link.settings.frameFormatIndex = 0;
    link.settings.slaveAddress = 5;
    // Neither write reaches it: the panel stays at 9600 8n1 while the PC moves on.
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, 2});
    Choose(2, 4, QStringLiteral("7"));
    QTest::mouseClick(form.changeButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 2u);  // the question and the closing message, no offer
    EXPECT_TRUE(form.ResultLabel->isVisibleTo(&form));
    EXPECT_TRUE(form.ResultLabel->text().startsWith(QStringLiteral("El panel no confirmó")))
        << form.ResultLabel->text().toStdString();
    EXPECT_EQ(link.settings.slaveAddress, 5);
}

// The PC at COM1, 9600 8n1, address 5; the panel told to take 8e1, 19200, address 7.
TEST_F(CommChange, WritesAtTheOldSettingsSwitchesAndWritesAgainAtTheNewOnes) {
    SleepingWaiter realWaits;
    link.waiter = &realWaits;
    test::SimulatedPanel sim(1, sim::PanelComm{5, 0, 2});
    link.settings.frameFormatIndex = 0;
    link.settings.baudIndex = 2;
    link.settings.slaveAddress = 5;
    Choose(2, 4, QStringLiteral("7"));
    QTest::mouseClick(form.changeButton, Qt::LeftButton);

    // The question, the closing message, then the offer to take the new address (answered No).
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[1],
              (test::ShownMessage{QStringLiteral("Enviar configurción comunicaciones"), QString(),
                                  MessageIcon::Information}));
    EXPECT_EQ(messages.questions, 1);
    EXPECT_TRUE(messages.shown[2].text.contains(QStringLiteral("dirección 7")));
    // The read-back at the new settings from the new address confirmed the change.
    EXPECT_TRUE(form.ResultLabel->text().startsWith(QStringLiteral("El panel responde")))
        << form.ResultLabel->text().toStdString();
    ASSERT_TRUE(sim.line->WaitForExchanges(3, 1s));
    const auto exchanges = sim.line->Exchanges();
    EXPECT_EQ(exchanges[2].request[0], 7);
    EXPECT_EQ(exchanges[2].request[1], 3);
    const sim::Bytes values = {0x00, 0x07, 0x00, 0x02, 0x00, 0x04};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const sim::Bytes& request = exchanges[i].request;
        ASSERT_EQ(request.size(), 15u);
        EXPECT_EQ(request[0], 5);  // still to the PC's address
        EXPECT_EQ(request[1], 16);
        EXPECT_EQ(sim::Bytes(request.begin() + 2, request.begin() + 7),
                  (sim::Bytes{0x0F, 0xA0, 0x00, 0x03, 0x06}));
        EXPECT_EQ(sim::Bytes(request.begin() + 7, request.begin() + 13), values);
    }
    EXPECT_EQ(exchanges[0].baud, 9600u);
    EXPECT_FALSE(exchanges[0].reply.empty());  // the panel answered at its old settings
    EXPECT_EQ(exchanges[1].baud, 19200u);

    // The PC now runs at 19200 8e1 and still addresses 5; the panel follows to 7, 8e1, 19200.
    EXPECT_EQ(link.settings.frameFormatIndex, 2);
    EXPECT_EQ(link.settings.baudIndex, 4);
    EXPECT_EQ(link.settings.slaveAddress, 5);
    EXPECT_TRUE(link.portOpen());
    const sim::PanelComm comm = sim.panel.Comm();
    EXPECT_EQ(comm.address, 7);
    EXPECT_EQ(comm.frameFormat, 2);
    EXPECT_EQ(comm.speedCode, 4);

    // Had the operator said "Sí", the link would address 7; a read at the new settings succeeds.
    link.settings.slaveAddress = 7;
    link.image[4000] = 0;
    EXPECT_EQ(ReadBlock(link, {4000, 3, 200}), ReadResult::Stored);
    EXPECT_EQ(link.image[4000], 7u);
}

TEST_F(CommChange, SiTakesTheNewAddressIntoTheConnectionSettings) {
    test::SimulatedPanel sim(1, sim::PanelComm{5, 1, 2});
    link.settings.slaveAddress = 5;
    messages.yesNoAnswers = {true};
    Choose(1, 2, QStringLiteral("9"));
    QTest::mouseClick(form.changeButton, Qt::LeftButton);
    EXPECT_EQ(messages.questions, 1);
    EXPECT_EQ(link.settings.slaveAddress, 9);
    EXPECT_EQ(sim.panel.Comm().address, 9);
}

// Over a device server's raw TCP port the PC cannot move the server's line: a new format or speed
// is refused before the question is asked, pointing at the server's RFC 2217 port or a local
// one, and nothing is sent. A new address alone is asked for and sent as on a serial port.
TEST_F(CommChange, OverRawTcpANewLineIsRefusedBeforeTheQuestion) {
    if (!test::Ser2net::Installed()) GTEST_SKIP() << "ser2net is not installed";
    test::SimulatedPanel sim(2, sim::PanelComm{5, 1, 2});
    test::Ser2net server(sim.path(), "9600n82");
    const test::ScopedEnv com1("HB27_COM1", server.RawName());
    link.settings.frameFormatIndex = 1;
    link.settings.slaveAddress = 5;
    for (const auto& [format, speed] : {std::pair{1, 4}, std::pair{2, 2}}) {
        SCOPED_TRACE(format * 10 + speed);
        messages.shown.clear();
        Choose(format, speed, QStringLiteral("5"));
        QTest::mouseClick(form.changeButton, Qt::LeftButton);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Error"));
        EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("rfc2217://")))
            << messages.shown[0].text.toStdString();
        EXPECT_FALSE(messages.shown[0].text.contains(QStringLiteral("Ajuste primero")));
        EXPECT_EQ(link.settings.baudIndex, 2);
        EXPECT_FALSE(sim.line->WaitForExchanges(1, 100ms));
    }

    messages.shown.clear();
    Choose(1, 2, QStringLiteral("9"));
    QTest::mouseClick(form.changeButton, Qt::LeftButton);
    ASSERT_GE(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Enviar configuración?."));
    EXPECT_EQ(sim.panel.Comm().address, 9);
}

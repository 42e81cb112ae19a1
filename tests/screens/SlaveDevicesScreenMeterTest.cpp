// The slave devices screen's "Leer como el panel" against a simulated panel on COM1 and a
// simulated meter on a second pty (the measurement bus, COM2): the frames each side hears, the
// window of readings, a meter that does not answer, and the adapter moved to the bus.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>

#include <memory>

#include "lang/Language.h"
#include "link/modbus/Frames.h"
#include "screens/SlaveDevicesScreen.h"
#include "sim/Meter.h"
#include "tests/common/ScreenTestSupport.h"

namespace hb27 {
namespace {

using sim::Bytes;
using test::Body;

class SlaveDevicesMeterRead : public test::ScreenAgainstPanel<SlaveDevicesScreen> {
protected:
    void SetUp() override {
        ScreenAgainstPanel::SetUp();
        // As the program starts: in Spanish, the job's words, written in English, too.
        InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
        // The bus at 8n2 9600 with a 1 s time-out; record 1 a float meter at address 5, values
        // 0 and 1; record 2 a meter at address 9 that is not there.
        sim.panel.SetRegister(4003, 10);
        sim.panel.SetRegister(4004, 1);
        sim.panel.SetRegister(4005, 2);
        SetRecord(0, {5, 0, 2, kFloat, 1});
        SetRecord(1, {9, 0, 2, kFloat, 1});
        meter.Set(0, 230.5);
        meter.Set(1, -12.25);
        sim::MeterOptions o;
        o.linkPath = dir / "bus";
        o.comm = {5, 1, 2};
        meterLine = std::make_unique<sim::MeterLine>(meter, o);
        com2 = std::make_unique<test::ScopedEnv>("HB27_COM2", meterLine->Path());
    }
    void SetRecord(int k, std::array<int, 5> r) {
        for (int i = 0; i < 5; ++i)
            sim.panel.SetRegister(4300 + 5 * k + i, static_cast<std::uint32_t>(r[i]));
    }
    void Select(int slave) {
        auto* tree = Control<QTreeWidget>("TreeView1");
        tree->setCurrentItem(tree->topLevelItem(slave));
    }
    // The row of the readings window whose first two cells begin so.
    QStringList Row(const QString& kind, const QString& words) {
        auto* table = form.findChild<QTableWidget*>(QStringLiteral("MeterReadings"));
        if (!table) return {};
        for (int r = 0; r < table->rowCount(); ++r) {
            if (!table->item(r, 0)->text().startsWith(kind) || table->item(r, 1)->text() != words)
                continue;
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells << table->item(r, c)->text();
            return cells;
        }
        return {};
    }

    test::TempDir dir;
    sim::Meter meter{5, kFloat};
    std::unique_ptr<sim::MeterLine> meterLine;
    std::unique_ptr<test::ScopedEnv> com2;
};

TEST_F(SlaveDevicesMeterRead, ReadsTheRecordsThenTheMeterOnTheBusPortAndShowsEveryReading) {
    Select(0);
    List("BusPort")->setCurrentIndex(2);  // COM 2
    Click("ReadAsPanel");

    EXPECT_TRUE(messages.shown.empty());
    // The panel was read (bus and records), never written; the meter asked once.
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(Body(exchanges[0].request), Bytes({0x01, 0x03, 0x0F, 0xA3, 0x00, 0x03}));
    EXPECT_EQ(Body(exchanges[1].request), Bytes({0x01, 0x03, 0x10, 0xCC, 0x00, 0x32}));
    EXPECT_EQ(meter.Answered(), 1u);
    // What was read shows in the fields.
    EXPECT_EQ(Text("Edit2"), "5");
    EXPECT_EQ(Text("Edit1"), "1000");

    auto* window = form.findChild<QDialog*>(QStringLiteral("MeterReading"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("MeterBytes"))->text(),
              "Bytes: 43 66 80 00 C1 44 00 00");
    EXPECT_EQ(Row("6 - float", "como llegan"), (QStringList{"6 - float (como lo lee el panel)",
                                                            "como llegan", "230.5 -12.25", "sí"}));
    EXPECT_EQ(Row("6 - float", "intercambiadas"),
              (QStringList{"6 - float", "intercambiadas", "-2.4178e-41? 6.933e-41?", "no"}));
    EXPECT_EQ(Row("4 - long", "como llegan")[2], QString("1130790912? -1052508160?"));
    // The panel's line is the link's again.
    EXPECT_EQ(link.settings.portIndex, 0);
    EXPECT_EQ(link.settings.slaveAddress, 1);
    EXPECT_EQ(link.settings.baudIndex, 2);
}

TEST_F(SlaveDevicesMeterRead, AMeterThatDoesNotAnswerIsNamedWithWhatWasAsked) {
    Select(1);
    List("BusPort")->setCurrentIndex(2);
    Click("ReadAsPanel");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Medidor 2 (dirección 9, 2 valores de 6 - float desde el registro 0) en " +
                  QString::fromStdString(meterLine->Path()) +
                  " a 9600 8n2, espera 1000 ms: sin respuesta; no se escribió nada.");
    EXPECT_EQ(meter.Answered(), 0u);
    EXPECT_EQ(form.findChild<QDialog*>(QStringLiteral("MeterReading")), nullptr);
}

// The records already read in this run; the adapter moved to the bus, the panel's port is the
// bus's: the request to the meter goes out there at the bus's line.
TEST_F(SlaveDevicesMeterRead, WithTheRecordsKnownTheMeterIsAskedOnThePanelsOwnPort) {
    link.image[4003] = 10;
    link.image[4004] = 1;
    link.image[4005] = 2;
    for (int i = 0; const int v : {7, 100, 3, 2, 1})  // 3 ints from 100 at 7
        link.image[4300 + i++] = static_cast<std::uint32_t>(v);
    link.journal.MarkKnown(4003, 3);
    link.journal.MarkKnown(4300, 50);
    form.FormShow();
    Select(0);
    Click("ReadAsPanel");
    ASSERT_EQ(messages.shown.size(), 1u);  // nobody at address 7 on this line
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(Body(exchanges[0].request), Bytes({0x07, 0x03, 0x00, 0x64, 0x00, 0x03}));
}

TEST_F(SlaveDevicesMeterRead, TheButtonWaitsForASlaveAndTheListsHaveTheirLabels) {
    form.FormShow();
    EXPECT_FALSE(Button("ReadAsPanel")->isEnabled());
    Select(0);
    EXPECT_TRUE(Button("ReadAsPanel")->isEnabled());
    EXPECT_EQ(Button("ReadAsPanel")->text(), "Leer como el panel");
    EXPECT_EQ(Control<QLabel>("BusPortLabel")->buddy(), List("BusPort"));
    EXPECT_EQ(List("BusPort")->count(), 9);
}

}  // namespace
}  // namespace hb27

// The slave devices screen without a panel: its window and lists, how records and bus settings
// show, the bounds of the record fields and the time-out, the list's selection, and a port that
// cannot be opened.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>

#include "screens/SlaveDevicesScreen.h"
#include "tests/common/ScreenTestSupport.h"

namespace hb27 {
namespace {

using test::kCommunicationError;
using test::ShownMessage;

// Checks the slave devices screen with every port open failing, so a result can come only from the
// controls, the register image in link and the boxes kept in messages.shown. ShowSlave,
// ShowBusSettings and a showing of the window carry values from the image to the controls.
// StoreShownSlave and StoreBusSettings check what was typed and carry it back. Tests call these
// directly or work the tree and the buttons as an operator would. Boxes pile up within a test, so
// loops and later steps clear the list, then compare it whole: an extra box fails as surely as a
// missing one.
ShownMessage ErrorBox(const char* text) {
    return {QString::fromUtf8(text), "Error", MessageIcon::Error};
}

// One box covers the range faults of address, count and period alike, without naming the field,
// while a text that is no number gets a box of its own for each field.
const ShownMessage kRangeError =
    ErrorBox("Parámetros erróneos en los dispositivos esclavos anadidos.");
const ShownMessage kTimeOutError = ErrorBox("Error: Time Out");

// Adds shortcuts for the three places a record lives: the tree that selects it, the fields that
// show it and the image registers that hold it. Type changes only the fields and SetRecord only
// the image, so a test decides when one is carried to the other.
class SlaveDevicesWindow : public test::ScreenTest<SlaveDevicesScreen> {
protected:
    // This is the speed of the link to the panel, not that of the slaves' bus, which is a register
    // in the image. With index 2 set here, the first showing still gives 2400 as the bus speed.
    void SetUp() override { link.settings.baudIndex = 2; }

    test::Com1LeadsNowhere nowhere;  // every open fails

    QTreeWidget* Tree() { return Control<QTreeWidget>("TreeView1"); }

    // Goes through the tree's current item, so the screen reacts as to an operator's choice: it
    // stores the record shown before and then shows the new one. ShowSlave, called directly by
    // other tests, skips that store.
    void Select(int slave) { Tree()->setCurrentItem(Tree()->topLevelItem(slave)); }

    // The record fields as the operator would type them.
    void Type(const char* address, const char* base, const char* count, int type,
              const char* period) {
        Edit("Edit2")->setText(QString::fromUtf8(address));
        Edit("Edit3")->setText(QString::fromUtf8(base));
        Edit("Edit4")->setText(QString::fromUtf8(count));
        // An index of -1 leaves the list with nothing selected, which
        // NoTypeSelectedIsStoredAs65535 relies on.
        List("ComboBox3")->setCurrentIndex(type);
        Edit("Edit5")->setText(QString::fromUtf8(period));
    }

    // Reads the image, never the controls, so a typed value appears here only once the screen has
    // stored it.
    std::uint32_t Field(int slave, SlaveDevicesScreen::RecordField field) const {
        return link.image[SlaveDevicesScreen::RecordRegister(slave, field)];
    }

    // Writes the five registers of one record straight into the image. Fields already on display
    // do not follow; the record has to be shown again.
    void SetRecord(int slave, std::uint32_t address, std::uint32_t base, std::uint32_t count,
                   std::uint32_t type, std::uint32_t period) {
        link.image[SlaveDevicesScreen::RecordRegister(slave, SlaveDevicesScreen::kDeviceAddress)] =
            address;
        link.image[SlaveDevicesScreen::RecordRegister(slave, SlaveDevicesScreen::kBaseAddress)] =
            base;
        link.image[SlaveDevicesScreen::RecordRegister(slave, SlaveDevicesScreen::kRegisterCount)] =
            count;
        link.image[SlaveDevicesScreen::RecordRegister(slave, SlaveDevicesScreen::kRegisterType)] =
            type;
        link.image[SlaveDevicesScreen::RecordRegister(slave, SlaveDevicesScreen::kReadPeriod)] =
            period;
    }
};

// Gives the texts in list order. The order matters because the image holds the index and not the
// text: 8e1 is stored as 2 and 57600 as 7.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

TEST_F(SlaveDevicesWindow, WindowHoldsBusSettingsNoteButtonsAndTheSlaveList) {
    EXPECT_EQ(form.objectName(), "Form8");
    EXPECT_EQ(form.windowTitle(), "Configurar dispositivos esclavos");
    form.show();
    EXPECT_EQ(Control<QGroupBox>("GroupBox1")->title(), "Configuración comunicaciones");
    EXPECT_EQ(Control<QGroupBox>("GroupBox2")->title(), "Configurar esclavos");
    EXPECT_EQ(Control<QPushButton>("SpeedButton1")->text(), "Leer configuración");
    EXPECT_EQ(Control<QPushButton>("SpeedButton2")->text(), "Enviar configuración");
    EXPECT_EQ(Control<QPlainTextEdit>("Memo1")->toPlainText(),
              "Para anular comunicaciones con un\nequipo esclavo, poner en la dirección\n"
              "el valor 0.");
    EXPECT_EQ(Edit("Edit1")->toolTip(),
              "Czas oczekiwania na odpowiedź urządzenia podrzędnego w milisekundach");

    // The bus settings on the left, the slaves on the right.
    EXPECT_LT(Control<QGroupBox>("GroupBox1")->x(), Control<QGroupBox>("GroupBox2")->x());

    const struct {
        const char* label;
        const char* text;
        const char* buddy;
    } labels[] = {
        {"Label1", "Tipo", "ComboBox1"},
        {"Label2", "Velocidad", "ComboBox2"},
        {"Label3", "Time out ", "Edit1"},
        {"Label4", "Direccion del dispositivo", "Edit2"},
        {"Label5", "Dirección base", "Edit3"},
        {"Label6", "Numero de Registros", "Edit4"},
        {"Label7", "Tipo de Registro", "ComboBox3"},
        {"Label8", "Frecuencia de lectura", "Edit5"},
        {"Label9", "en seg.", "Edit5"},
    };
    // The frequency field has two labels, its caption and its unit, so both Label8 and Label9 must
    // name Edit5 as their buddy.
    for (const auto& l : labels) {
        SCOPED_TRACE(l.label);
        auto* label = Control<QLabel>(l.label);
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
        EXPECT_EQ(label->buddy(), form.findChild<QWidget*>(QLatin1String(l.buddy)));
    }
    // Equal minimum and maximum sizes mean that the operator cannot resize the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    form.close();
}

TEST_F(SlaveDevicesWindow, ListsHoldFrameTypesTenSpeedsValueKindsAndTenDevices) {
    EXPECT_EQ(Items(List("ComboBox1")), QStringList({"8n1", "8n2", "8e1", "8o1"}));
    EXPECT_EQ(Items(List("ComboBox2")),
              QStringList({"2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600",
                           "76800", "115200"}));
    EXPECT_EQ(Items(List("ComboBox3")),
              QStringList({"0 - char", "1 - unsigned char", "2 - int", "3 - unsigned int",
                           "4 - long", "5 - unsigned long", "6 - float"}));
    // Must stop the test on a wrong count, since topLevelItem gives null past the end and the loop
    // below dereferences it.
    ASSERT_EQ(Tree()->topLevelItemCount(), 10);
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(Tree()->topLevelItem(n)->text(0),
                  QStringLiteral("Dispositivo no. %1").arg(n + 1));
        EXPECT_EQ(Tree()->topLevelItem(n)->childCount(), 0);
    }
    // Nothing is selected before the first showing.
    EXPECT_EQ(List("ComboBox1")->currentIndex(), -1);
    // Qt selects the first item when an empty combo box is filled, so -1 holds only if the screen
    // clears the selection afterwards.
    EXPECT_EQ(List("ComboBox3")->currentIndex(), -1);
    EXPECT_TRUE(Tree()->selectedItems().isEmpty());
    EXPECT_EQ(Control<QLabel>("Label10")->text(), "Sin lectura");
    // Kept by name only: the waits block the thread its tick would run on, so it never runs.
    auto* timer = Control<QTimer>("Timer1");
    EXPECT_FALSE(timer->isActive());
}

TEST_F(SlaveDevicesWindow, FirstShowingBlanksTheRecordAndASendStopsAtTheTimeOut) {
    // The image is still all zeros here. The showing turns that into a time-out of 0 and the first
    // item of both bus lists, while the record fields stay blank because no slave is selected.
    form.show();
    EXPECT_EQ(form.selectedSlave(), -1);
    for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Edit(name)->text().isEmpty());
        EXPECT_FALSE(Edit(name)->isEnabled());
    }
    EXPECT_FALSE(List("ComboBox3")->isEnabled());
    // Seven spaces, neither on nor off: without a selected slave there is no address to judge by.
    EXPECT_EQ(Control<QLabel>("Label10")->text(), "       ");
    EXPECT_EQ(Edit("Edit1")->text(), "0");
    EXPECT_EQ(List("ComboBox1")->currentText(), "8n1");
    EXPECT_EQ(List("ComboBox2")->currentText(), "2400");

    QTest::mouseClick(Control<QPushButton>("SpeedButton2"), Qt::LeftButton);
    // With no slave selected there is no record to check, so the send gets as far as the time-out,
    // where 0 is below the 100 ms minimum. The absence of a port failure shows that the check
    // comes before the port is opened.
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kTimeOutError});
    form.close();
}

TEST_F(SlaveDevicesWindow, ShowSlaveFillsTheFieldsFromTheRecord) {
    SetRecord(3, 17, 65535, 4, 6, 60);
    SetRecord(4, 0, 100, 1, 9, 5);  // a type no item stands for
    form.ShowSlave(3);
    EXPECT_EQ(Edit("Edit2")->text(), "17");
    EXPECT_EQ(Edit("Edit3")->text(), "65535");
    EXPECT_EQ(Edit("Edit4")->text(), "4");
    EXPECT_EQ(List("ComboBox3")->currentText(), "6 - float");
    EXPECT_EQ(Edit("Edit5")->text(), "60");
    // The label follows the device address alone: 17 gives on, and the 0 of slave 4 below gives
    // off although its other fields are filled.
    EXPECT_EQ(Control<QLabel>("Label10")->text(), "Sin lectura on");
    EXPECT_TRUE(Edit("Edit2")->isEnabled());

    form.ShowSlave(4);
    // The list has items 0 to 6, so type 9 selects nothing instead of keeping the float of slave
    // 3.
    EXPECT_EQ(List("ComboBox3")->currentIndex(), -1);
    EXPECT_EQ(Control<QLabel>("Label10")->text(), "Sin lectura off");

    // Slaves count from 0 to 9, so 10 is the first index past the end. It blanks and disables the
    // text fields as if no slave were selected.
    form.ShowSlave(10);
    EXPECT_TRUE(Edit("Edit2")->text().isEmpty());
    EXPECT_FALSE(Edit("Edit5")->isEnabled());
    EXPECT_EQ(List("ComboBox3")->currentIndex(), -1);  // left as it was
}

// Each row types one record over a known one and states what becomes of it. All the texts are
// converted before any range is checked: the row with address 999 and count 1.5 reports the count,
// not the address. Among texts that fail to convert, the first field in order is the one reported,
// as with x and y.
TEST_F(SlaveDevicesWindow, RecordFieldsAreCheckedInOrderAndInRange) {
    enum Outcome { Stored, OutOfRange, NotANumber };
    const struct {
        const char* address;
        const char* base;
        const char* count;
        const char* period;
        Outcome outcome;
        // The full text of the expected box, closing full stop included, which the frequency
        // message does not have.
        const char* message;           // for NotANumber
        std::uint32_t stored[4] = {};  // for Stored: address, base, count, period
    } cases[] = {
        {"0", "0", "1", "1", Stored, nullptr, {0, 0, 1, 1}},
        {"247", "65535", "10", "60", Stored, nullptr, {247, 65535, 10, 60}},
        {" 12 ", "-1", "5", "30", Stored, nullptr, {12, 65535, 5, 30}},  // -1 goes out as 65535
        {"1", "70000", "1", "1", Stored, nullptr, {1, 70000 - 65536, 1, 1}},  // low 16 bits
        {"248", "0", "1", "1", OutOfRange, nullptr},
        {"-1", "0", "1", "1", OutOfRange, nullptr},
        {"1", "0", "0", "1", OutOfRange, nullptr},
        {"1", "0", "11", "1", OutOfRange, nullptr},
        {"1", "0", "-3", "1", OutOfRange, nullptr},
        {"1", "0", "1", "0", OutOfRange, nullptr},
        {"1", "0", "1", "61", OutOfRange, nullptr},
        {"x", "y", "1", "1", NotANumber, "Error: Direccion del dispositivo."},
        {"", "0", "1", "1", NotANumber, "Error: Direccion del dispositivo."},
        {"1", "0x10", "1", "1", NotANumber, "Error: Dirección base."},
        {"999", "0", "1.5", "1", NotANumber, "Error: Numero de Registros."},
        {"1", "0", "1", "", NotANumber, "Error: Frecuencia de lectura"},
        {"1", "0", "1", "99999999999", NotANumber, "Error: Frecuencia de lectura"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + "|" + c.base + "|" + c.count + "|" + c.period);
        // No row stores a 9, so a 9 found afterwards proves that the register was left alone.
        SetRecord(2, 9, 9, 9, 9, 9);
        messages.shown.clear();
        form.ShowSlave(2);
        Type(c.address, c.base, c.count, 2, c.period);
        // The two kinds of bad input part here. Out of range returns true and a non-number returns
        // false, though neither changes the record.
        const bool result = form.StoreShownSlave(2);
        switch (c.outcome) {
            case Stored:
                EXPECT_TRUE(result);
                EXPECT_TRUE(messages.shown.empty());
                EXPECT_EQ(Field(2, SlaveDevicesScreen::kDeviceAddress), c.stored[0]);
                EXPECT_EQ(Field(2, SlaveDevicesScreen::kBaseAddress), c.stored[1]);
                EXPECT_EQ(Field(2, SlaveDevicesScreen::kRegisterCount), c.stored[2]);
                // The type comes from the list, index 2 in every row, and is stored together with
                // the four typed fields.
                EXPECT_EQ(Field(2, SlaveDevicesScreen::kRegisterType), 2u);
                EXPECT_EQ(Field(2, SlaveDevicesScreen::kReadPeriod), c.stored[3]);
                break;
            case OutOfRange:
                EXPECT_TRUE(result);  // told, but a send still goes ahead
                EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kRangeError});
                EXPECT_EQ(Field(2, SlaveDevicesScreen::kDeviceAddress), 9u);
                // The type picked was valid, yet it is not stored either: a record goes into the
                // image whole or not at all.
                EXPECT_EQ(Field(2, SlaveDevicesScreen::kRegisterType), 9u);
                break;
            case NotANumber:
                EXPECT_FALSE(result);
                EXPECT_EQ(messages.shown, std::vector<ShownMessage>{ErrorBox(c.message)});
                EXPECT_EQ(Field(2, SlaveDevicesScreen::kDeviceAddress), 9u);
                break;
        }
    }
}

// The list's index of -1 is stored by its low 16 bits, 65535, and counts as success. Slave numbers
// outside 0 to 9 are refused with false, on both sides of the range.
TEST_F(SlaveDevicesWindow, NoTypeSelectedIsStoredAs65535) {
    form.ShowSlave(0);
    Type("1", "0", "1", -1, "1");
    EXPECT_TRUE(form.StoreShownSlave(0));
    EXPECT_EQ(Field(0, SlaveDevicesScreen::kRegisterType), 65535u);
    EXPECT_FALSE(form.StoreShownSlave(10));
    EXPECT_FALSE(form.StoreShownSlave(-1));
}

// The register holds hundreds of milliseconds and the remainder is dropped: 250 gives 2, and 5099
// gives 50, the highest allowed. 99 would give 0 and 5100 would give 51, so both are refused.
// 4294967296 is 2 to the 32nd, which must be refused as too large and not wrap round to 0.
TEST_F(SlaveDevicesWindow, TimeOutIsTakenInWholeHundredsFrom100To5099) {
    const struct {
        const char* text;
        int stored;  // hundreds, or -1 for "Error: Time Out"
    } cases[] = {
        {"100", 1},  {"199", 1}, {"250", 2},   {"5000", 50}, {"5099", 50},
        {"99", -1},  {"0", -1},  {"5100", -1}, {"-100", -1}, {"-5000", -1},
        {"1e3", -1}, {"", -1},   {"abc", -1},  {" 300 ", 3}, {"4294967296", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting values that no row produces: 7 for the time-out, and 0 for the lists, which are
        // then set to 3 and 8. A register that was not written can thus be told from one that was.
        link.image[SlaveDevicesScreen::kTimeOut] = 7;
        link.image[SlaveDevicesScreen::kFrameType] = 0;
        link.image[SlaveDevicesScreen::kSpeed] = 0;
        messages.shown.clear();
        List("ComboBox1")->setCurrentIndex(3);
        List("ComboBox2")->setCurrentIndex(8);
        Edit("Edit1")->setText(QString::fromUtf8(c.text));
        const bool result = form.StoreBusSettings();
        // The two lists are stored whatever the time-out says.
        EXPECT_EQ(link.image[SlaveDevicesScreen::kFrameType], 3u);
        EXPECT_EQ(link.image[SlaveDevicesScreen::kSpeed], 8u);
        if (c.stored >= 0) {
            EXPECT_TRUE(result);
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(link.image[SlaveDevicesScreen::kTimeOut],
                      static_cast<std::uint32_t>(c.stored));
        } else {
            EXPECT_FALSE(result);
            EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kTimeOutError});
            // A refused time-out keeps its old register value although the two lists beside it
            // have already changed.
            EXPECT_EQ(link.image[SlaveDevicesScreen::kTimeOut], 7u);
        }
    }
}

TEST_F(SlaveDevicesWindow, BusSettingsShowInMillisecondsAndListIndices) {
    link.image[SlaveDevicesScreen::kTimeOut] = 50;
    link.image[SlaveDevicesScreen::kFrameType] = 2;
    link.image[SlaveDevicesScreen::kSpeed] = 9;
    form.ShowBusSettings();
    EXPECT_EQ(Edit("Edit1")->text(), "5000");
    EXPECT_EQ(List("ComboBox1")->currentText(), "8e1");
    EXPECT_EQ(List("ComboBox2")->currentText(), "115200");

    // The frame list ends at index 3 and the speed list at 9, so both codes select nothing.
    link.image[SlaveDevicesScreen::kFrameType] = 4;
    link.image[SlaveDevicesScreen::kSpeed] = 65535;
    form.ShowBusSettings();
    EXPECT_EQ(List("ComboBox1")->currentIndex(), -1);
    EXPECT_EQ(List("ComboBox2")->currentIndex(), -1);
    // Nothing selected goes back as 65535, and the time-out shown is stored again.
    EXPECT_TRUE(form.StoreBusSettings());
    // The image held 4 before the store, so showing and storing a code the list does not know
    // replaces it with 65535. The time-out survives the round trip: 50 shows as 5000 and comes
    // back as 50.
    EXPECT_EQ(link.image[SlaveDevicesScreen::kFrameType], 65535u);
    EXPECT_EQ(link.image[SlaveDevicesScreen::kTimeOut], 50u);
}

// Follows one selected slave through a good edit, a bad edit and a closing of the window. The
// order on a change of selection is what counts: the old record is stored while its texts are
// still in the fields, and only then does the new record overwrite them.
TEST_F(SlaveDevicesWindow, ChangingTheSelectionStoresTheShownRecordFirst) {
    SetRecord(1, 5, 10, 2, 3, 20);
    SetRecord(4, 0, 0, 1, 0, 1);
    form.show();
    Select(1);
    EXPECT_EQ(form.selectedSlave(), 1);
    EXPECT_EQ(Edit("Edit2")->text(), "5");
    // All five values differ from the record set above, so the registers read below can only have
    // come from these fields.
    Type("6", "11", "3", 4, "21");

    Select(4);
    EXPECT_EQ(form.selectedSlave(), 4);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Field(1, SlaveDevicesScreen::kDeviceAddress), 6u);
    EXPECT_EQ(Field(1, SlaveDevicesScreen::kRegisterType), 4u);
    EXPECT_EQ(Field(1, SlaveDevicesScreen::kReadPeriod), 21u);
    EXPECT_EQ(Edit("Edit2")->text(), "0");
    EXPECT_EQ(Control<QLabel>("Label10")->text(), "Sin lectura off");

    // A text that is no number is reported, then lost to the other slave's record.
    Edit("Edit2")->setText("abc");
    // The failed conversion does not hold the selection back: slave 1 is shown, with the 6 stored
    // earlier, and the record of slave 4 keeps its address 0.
    Select(1);
    EXPECT_EQ(messages.shown,
              std::vector<ShownMessage>{ErrorBox("Error: Direccion del dispositivo.")});
    EXPECT_EQ(Field(4, SlaveDevicesScreen::kDeviceAddress), 0u);
    EXPECT_EQ(Edit("Edit2")->text(), "6");

    // The selection and the slave outlive a closing; the next showing shows the record again.
    form.close();
    // Changes the image while the window is closed and the address field still holds 6. The 33
    // expected below means that a showing reads the image and does not store the old texts first.
    SetRecord(1, 33, 0, 1, 0, 1);
    form.show();
    EXPECT_EQ(form.selectedSlave(), 1);
    EXPECT_EQ(Tree()->currentItem(), Tree()->topLevelItem(1));
    EXPECT_EQ(Edit("Edit2")->text(), "33");
    form.close();
}

TEST_F(SlaveDevicesWindow, DoubleClickOnTheSlaveGroupShowsTheNote) {
    form.show();
    auto* group = Control<QGroupBox>("GroupBox2");
    // Aims at the middle of the group's top edge, 5 pixels down, so that the group itself gets the
    // double click and not a control inside it.
    QTest::mouseDClick(group, Qt::LeftButton, {}, QPoint(group->width() / 2, 5));
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>({{"PX was created for BRASK by PQN",
                                                          "Information", MessageIcon::None}}));
    form.close();
}

// Read, send and a send with a bad field are tried in turn on the same screen. The read leaves the
// typed texts in place, and the send after it depends on them.
TEST_F(SlaveDevicesWindow, PortThatCannotBeOpenedIsReportedByReadAndBySend) {
    link.image[SlaveDevicesScreen::kTimeOut] = 5;
    SetRecord(0, 0, 0, 1, 0, 1);
    form.show();
    Select(0);
    Edit("Edit1")->setText("400");
    Edit("Edit2")->setText("12");

    QTest::mouseClick(Control<QPushButton>("SpeedButton1"), Qt::LeftButton);
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{test::PortFailure(link)});
    EXPECT_EQ(Edit("Edit1")->text(), "400");  // controls left as they are
    EXPECT_FALSE(link.portOpen());

    // The send stores what it checked, then sends nothing and says why.
    messages.shown.clear();
    QTest::mouseClick(Control<QPushButton>("SpeedButton2"), Qt::LeftButton);
    // One box for the whole send, although on an open port each write that fails reports its own.
    // The question about records never read does not appear either.
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{test::PortFailure(link)});
    EXPECT_EQ(Field(0, SlaveDevicesScreen::kDeviceAddress), 12u);
    // The 400 typed before the failed read, in hundreds. Checked values stay in the image even
    // though nothing was sent.
    EXPECT_EQ(link.image[SlaveDevicesScreen::kTimeOut], 4u);
    EXPECT_FALSE(link.portOpen());

    // A field that does not convert stops the send before the port matters.
    messages.shown.clear();
    Edit("Edit4")->setText("many");
    QTest::mouseClick(Control<QPushButton>("SpeedButton2"), Qt::LeftButton);
    // The port still cannot be opened, so getting this box alone, without the port failure, shows
    // that the field is checked first.
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{ErrorBox("Error: Numero de Registros.")});
    form.close();
}

}  // namespace
}  // namespace hb27

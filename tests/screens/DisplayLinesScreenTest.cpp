// The display lines screen without a panel: its lists, how the register image shows, how the
// fields are validated and stored, and a port that cannot be opened.

#include <gtest/gtest.h>

#include <QAbstractItemView>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <bit>
#include <cstdlib>
#include <limits>

#include "screens/DisplayLinesScreen.h"
#include "tests/common/ScreenTestSupport.h"

namespace hb27 {
namespace {

using test::ShownMessage;

const ShownMessage kDigitsError{"Error en el número de digitos", "Error", MessageIcon::Information};
const ShownMessage kAlarmError{"Error en el alarma valor", "Error", MessageIcon::Information};

// Controls of one line, by the names the screen gives them.
struct LineNames {
    const char* digits;
    const char* format;
    const char* shownRegister;
    const char* alarm;
    const char* firstValue;
    const char* secondValue;
};
constexpr LineNames kLines[4] = {
    {"Edit1", "ComboBox1", "ComboBox2", "CheckBox1", "Edit7", "Edit8"},
    {"Edit2", "ComboBox3", "ComboBox4", "CheckBox2", "Edit5", "Edit6"},
    {"Edit3", "ComboBox5", "ComboBox6", "CheckBox3", "Edit9", "Edit10"},
    {"Edit4", "ComboBox7", "ComboBox8", "CheckBox4", "Edit11", "Edit12"},
};

class DisplayLinesWindow : public test::ScreenTest<DisplayLinesScreen> {
protected:
    test::Com1LeadsNowhere nowhere;  // every open fails

    // Every field of every line valid: digits n+1, format n, register 7500+10n, alarm on for
    // odd lines, values n and n+0.5.
    void FillValid() {
        for (int n = 0; n < 4; ++n) {
            Edit(kLines[n].digits)->setText(QString::number(n + 1));
            List(kLines[n].format)->setCurrentIndex(n);
            List(kLines[n].shownRegister)->setCurrentIndex(10 * n);
            Control<QCheckBox>(kLines[n].alarm)->setChecked(n % 2 == 1);
            Edit(kLines[n].firstValue)->setText(QString::number(n));
            Edit(kLines[n].secondValue)->setText(QString::number(n) + ".5");
        }
    }
};

TEST_F(DisplayLinesWindow, WindowHoldsFourLinesInTwoColumnsAndThreeButtons) {
    EXPECT_EQ(form.objectName(), "Form4");
    EXPECT_EQ(form.windowTitle(), "Configurar Visualización");
    form.show();
    auto* line1 = Control<QGroupBox>("GroupBox1");
    auto* line2 = Control<QGroupBox>("GroupBox2");
    auto* line3 = Control<QGroupBox>("GroupBox3");
    auto* line4 = Control<QGroupBox>("GroupBox4");
    EXPECT_EQ(line1->title(), "Linea I");
    EXPECT_EQ(line2->title(), "Linea II");
    EXPECT_EQ(line3->title(), "Linea III");
    EXPECT_EQ(line4->title(), "Linea IV");
    // I above II on the left, III above IV on the right.
    EXPECT_EQ(line1->x(), line2->x());
    EXPECT_LT(line1->y(), line2->y());
    EXPECT_EQ(line1->y(), line3->y());
    EXPECT_LT(line1->x(), line3->x());
    EXPECT_EQ(line3->x(), line4->x());
    EXPECT_EQ(line2->y(), line4->y());

    EXPECT_EQ(Control<QPushButton>("SpeedButton1")->text(), "Enviar configuración");
    EXPECT_EQ(Control<QPushButton>("SpeedButton2")->text(), "Leer configuración");
    EXPECT_EQ(Control<QPushButton>("SpeedButton3")->text(), "Cerrar");

    // Labels lead to their fields: Label4..6 belong to line II.
    EXPECT_EQ(Control<QLabel>("Label4")->text(), "Numero de digitos");
    EXPECT_EQ(Control<QLabel>("Label4")->buddy(), Edit("Edit2"));
    EXPECT_EQ(Control<QLabel>("Label5")->buddy(), List("ComboBox3"));
    EXPECT_EQ(Control<QLabel>("Label12")->buddy(), List("ComboBox8"));
    EXPECT_EQ(Control<QLabel>("Label16")->text(), "<=>");

    // Fixed size: the window cannot be resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    form.close();
}

TEST_F(DisplayLinesWindow, ListsHoldTheFormatsAndTheRegisters7500To7649) {
    for (const LineNames& line : kLines) {
        SCOPED_TRACE(line.format);
        QComboBox* format = List(line.format);
        QStringList formats;
        for (int i = 0; i < format->count(); ++i)
            formats << format->itemText(i);
        EXPECT_EQ(formats, QStringList({"0", "0.0", "0.00", "0.000"}));

        QComboBox* shown = List(line.shownRegister);
        ASSERT_EQ(shown->count(), 150);
        for (int p = 0; p < shown->count(); ++p) {
            ASSERT_EQ(shown->itemText(p), QString::number(7500 + p)) << p;
        }
    }
}

TEST_F(DisplayLinesWindow, ShowsEachLineFromItsOwnCells) {
    // Line n: digits 4006+4n, format 4007+4n, register 4008+4n, alarm 4009+4n, values 7610+2n.
    const struct {
        std::uint32_t digits, format, shown, alarm;
        float first, second;
        const char* format_text;  // nullptr: no selection
        const char* shown_text;
        bool checked;
    } cases[4] = {
        {8, 3, 149, 1, 25.75f, -100.5f, "0.000", "7649", true},
        {0, 4, 150, 0, 0.0f, 1.0f, nullptr, nullptr, false},
        {20, 0, 0, 7, 1.0f, 0.0f, "0", "7500", true},
        {65535, 0xFFFFFFFF, 0xFFFFFFFF, 0, -2.5f, 3.0f, nullptr, nullptr, false},
    };
    for (int n = 0; n < 4; ++n) {
        link.image[4006 + 4 * n] = cases[n].digits;
        link.image[4007 + 4 * n] = cases[n].format;
        link.image[4008 + 4 * n] = cases[n].shown;
        link.image[4009 + 4 * n] = cases[n].alarm;
        link.image.SetFloat(7610 + 2 * n, cases[n].first);
        link.image.SetFloat(7611 + 2 * n, cases[n].second);
    }
    // Stale selections must go where the image has no item.
    for (const LineNames& line : kLines) {
        List(line.format)->setCurrentIndex(1);
        List(line.shownRegister)->setCurrentIndex(1);
    }
    form.show();  // every showing refills the controls
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const auto& c = cases[n];
        EXPECT_EQ(Edit(kLines[n].digits)->text(), QString::number(c.digits));
        EXPECT_EQ(List(kLines[n].format)->currentIndex() < 0, c.format_text == nullptr);
        EXPECT_EQ(List(kLines[n].format)->currentText(), c.format_text ? c.format_text : "");
        EXPECT_EQ(List(kLines[n].shownRegister)->currentIndex() < 0, c.shown_text == nullptr);
        EXPECT_EQ(List(kLines[n].shownRegister)->currentText(), c.shown_text ? c.shown_text : "");
        EXPECT_EQ(Control<QCheckBox>(kLines[n].alarm)->isChecked(), c.checked);
        EXPECT_EQ(Edit(kLines[n].firstValue)->text().toDouble(), c.first);
        EXPECT_EQ(Edit(kLines[n].secondValue)->text().toDouble(), c.second);
    }
    form.close();
}

TEST_F(DisplayLinesWindow, AlarmValuesShowWithFifteenSignificantDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {25.75f, "25.75"},
        {100.5f, "100.5"},
        {-2.5f, "-2.5"},
        {12.3f, "12.3000001907349"},                   // single precision widened unchanged
        {123456789.0f, "123456792"},                   // nearest single-precision value
        {562949953421312.0f, "562949953421312"},       // 2^49: 15 digits, still plain
        {1125899906842624.0f, "1.12589990684262E15"},  // 2^50: 16 digits, scientific
        {1.0e16f, "1.00000002725642E16"},
        {0.0001220703125f, "0.0001220703125"},  // 2^-13, above 0.0001: plain
        {0.0001f, "9.99999974737875E-5"},       // just below 0.0001: scientific
        {6.103515625e-05f, "6.103515625E-5"},
        {-std::numeric_limits<float>::max(), "-3.40282346638529E38"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        link.image.SetFloat(7616, c.value);
        form.ShowLineSettings();
        EXPECT_EQ(Edit("Edit11")->text(), c.text);
    }
}

TEST_F(DisplayLinesWindow, DigitsAcceptedPerLine) {
    const struct {
        int line;
        const char* text;
        bool accepted;
    } cases[] = {
        {0, "0", false}, {0, "1", true},    {0, "20", true},   {0, "21", false},  {0, "-1", false},
        {0, "", false},  {0, "abc", false}, {0, "1.5", false}, {0, "1e1", false}, {1, "0", true},
        {1, "20", true}, {1, "21", false},  {1, "-1", false},  {2, "0", true},    {2, "x", false},
        {3, "0", true},  {3, "20", true},   {3, "21", false},  {3, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " '" << c.text << "'");
        FillValid();
        messages.shown.clear();
        link.image[4006 + 4 * c.line] = 99;
        Edit(kLines[c.line].digits)->setText(c.text);

        EXPECT_EQ(form.StoreLineSettings(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(link.image[4006 + 4 * c.line], QString(c.text).toUInt());
        } else {
            EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kDigitsError});
            EXPECT_EQ(link.image[4006 + 4 * c.line], 99u);
        }
    }
}

TEST_F(DisplayLinesWindow, AlarmValueTextsBecomeSinglePrecisionValues) {
    const struct {
        const char* text;
        bool accepted;
        std::uint32_t bits;  // of the single-precision value stored
    } cases[] = {
        {"12.3", true, 0x4144CCCD},
        {"1e3", true, std::bit_cast<std::uint32_t>(1000.0f)},
        {"1E3", true, std::bit_cast<std::uint32_t>(1000.0f)},
        {"-0.5", true, std::bit_cast<std::uint32_t>(-0.5f)},
        {".5", true, std::bit_cast<std::uint32_t>(0.5f)},
        {"+7", true, std::bit_cast<std::uint32_t>(7.0f)},
        {"3.4028234e38", true, 0x7F7FFFFF},  // the largest single-precision value
        {"-3.4028234e38", true, 0xFF7FFFFF},
        {"1e-50", true, 0},  // underflows to zero
        {"1,5", false, 0},   // a comma is no decimal point
        {"", false, 0},
        {"abc", false, 0},
        {"1e39", false, 0},  // beyond single precision
        {"-1e39", false, 0},
        {"3.5e38", false, 0},
        {"1e400", false, 0},  // beyond double precision
        {"inf", false, 0},
        {"nan", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FillValid();
        messages.shown.clear();
        link.image[7610] = 0xDEADBEEF;
        Edit("Edit7")->setText(c.text);

        EXPECT_EQ(form.StoreLineSettings(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(link.image[7610], c.bits);
        } else {
            EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kAlarmError});
            EXPECT_EQ(link.image[7610], 0xDEADBEEFu);
        }
    }
}

TEST_F(DisplayLinesWindow, NonFiniteValueFromThePanelIsNotStoredBack) {
    // A panel that holds infinity or NaN: shown, but a store refuses it instead of sending it back.
    for (const std::uint32_t bits : {0x7F800000u, 0xFF800000u, 0x7FC00000u}) {
        SCOPED_TRACE(bits);
        FillValid();
        form.StoreLineSettings();
        link.image[7617] = bits;
        form.ShowLineSettings();
        messages.shown.clear();

        EXPECT_FALSE(form.StoreLineSettings());
        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kAlarmError});
        EXPECT_EQ(link.image[7617], bits);
    }
}

TEST_F(DisplayLinesWindow, StoresTheControlsIntoTheLineCells) {
    FillValid();
    List("ComboBox5")->setCurrentIndex(-1);  // line III: no format
    List("ComboBox8")->setCurrentIndex(-1);  // line IV: no register
    Edit("Edit6")->setText("-3");            // line II second value below the first: allowed
    ASSERT_TRUE(form.StoreLineSettings());
    EXPECT_TRUE(messages.shown.empty());

    const std::uint32_t expected16[16] = {1, 0,          0,  0, 2, 1, 10,         1,
                                          3, 0xFFFFFFFF, 20, 0, 4, 3, 0xFFFFFFFF, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(link.image[4006 + i], expected16[i]) << 4006 + i;
    const float expected32[8] = {0.0f, 0.5f, 1.0f, -3.0f, 2.0f, 2.5f, 3.0f, 3.5f};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(link.image.Float(7610 + i), expected32[i]) << 7610 + i;
}

TEST_F(DisplayLinesWindow, FaultInLineThreeKeepsLinesOneAndTwoStoredAndSendsNothing) {
    form.show();  // all cells 0
    FillValid();
    Edit("Edit3")->setText("21");
    QTest::mouseClick(Control<QPushButton>("SpeedButton1"), Qt::LeftButton);

    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kDigitsError});
    EXPECT_FALSE(link.portOpen());  // the port was not even tried
    EXPECT_EQ(link.image[4006], 1u);
    EXPECT_EQ(link.image[4010], 2u);
    EXPECT_EQ(link.image.Float(7613), 1.5f);
    EXPECT_EQ(link.image[4014], 0u);
    EXPECT_EQ(link.image[4018], 0u);

    // Closing and showing again: lines I and II new, III and IV as they were.
    QTest::mouseClick(Control<QPushButton>("SpeedButton3"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    form.show();
    EXPECT_EQ(Edit("Edit1")->text(), "1");
    EXPECT_EQ(Edit("Edit2")->text(), "2");
    EXPECT_EQ(Edit("Edit6")->text(), "1.5");
    EXPECT_EQ(Edit("Edit3")->text(), "0");
    EXPECT_EQ(Edit("Edit4")->text(), "0");
    EXPECT_EQ(List("ComboBox5")->currentText(), "0");
    form.close();
}

TEST_F(DisplayLinesWindow, FirstShowingAfterStartCannotBeSentUntilLineOneHasDigits) {
    form.show();
    QTest::mouseClick(Control<QPushButton>("SpeedButton1"), Qt::LeftButton);
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kDigitsError});
    form.close();
}

TEST_F(DisplayLinesWindow, RegisterListOpensAboutTwentyRowsHighAndTypingJumps) {
    form.show();
    QComboBox* list = List("ComboBox2");
    list->showPopup();
    auto* view = list->view();
    ASSERT_NE(view, nullptr);
    const int row = view->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    const int rows = view->viewport()->height() / row;
    EXPECT_GE(rows, 15);
    EXPECT_LE(rows, 21) << "the list fills " << view->height() << " pixels";
    list->hidePopup();

    // Typing a register's digits selects it.
    list->setFocus();
    list->setCurrentIndex(0);
    QTest::keyClicks(list, "7610");
    EXPECT_EQ(list->currentText(), "7610");
    form.close();
}

TEST_F(DisplayLinesWindow, AfterAFieldErrorTheKeyboardIsBackInTheField) {
    form.show();
    FillValid();
    Edit("Edit9")->setText("x");  // line III's first alarm value
    Button("SpeedButton1")->setFocus();
    QTest::mouseClick(Button("SpeedButton1"), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(form.focusWidget(), Edit("Edit9"));
    EXPECT_EQ(Edit("Edit9")->selectedText(), "x");
    form.close();
}

TEST_F(DisplayLinesWindow, PortThatCannotBeOpenedIsReportedByWriteAndRead) {
    form.show();
    FillValid();
    QTest::mouseClick(Control<QPushButton>("SpeedButton1"), Qt::LeftButton);
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{test::PortFailure(link)});
    messages.shown.clear();
    EXPECT_EQ(link.image[4018], 4u);  // the write stored the fields before the port failed
    EXPECT_FALSE(link.portOpen());

    const RegisterImage before = link.image;
    Edit("Edit1")->setText("17");  // an edit not sent
    QTest::mouseClick(Control<QPushButton>("SpeedButton2"), Qt::LeftButton);
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{test::PortFailure(link)});
    EXPECT_EQ(link.image.Bank4000, before.Bank4000);
    EXPECT_EQ(link.image.Bank7500, before.Bank7500);
    EXPECT_EQ(Edit("Edit1")->text(), "1");  // refilled from the image
    form.close();
}

}  // namespace
}  // namespace hb27

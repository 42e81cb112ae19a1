#include "screens/DisplayLinesScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "link/exchange/Link.h"
#include "link/panel/PanelMap.h"
#include "ui/Messages.h"
#include "ui/Texts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct DisplayLinesScreenWords {
    Q_DECLARE_TR_FUNCTIONS(DisplayLinesScreenWords)
};
}  // namespace
namespace {

// Registers of the screen: four 16-bit and two 32-bit ones per line.
constexpr RegisterRange kLineRange = FindBlock("lines")->read[0];
constexpr RegisterRange kAlarmRange = FindBlock("lines")->read[1];
constexpr int kFirstLineRegister = kLineRange.first;
constexpr int kFirstAlarmRegister = kAlarmRange.first;
constexpr int kLineRegisters = kPanelLineRegisters;
constexpr int kAlarmRegisters = 2;
static_assert(DisplayLinesScreen::kLines == kPanelDisplayLines &&
              DisplayLinesScreen::kLines * kLineRegisters == kLineRange.count &&
              DisplayLinesScreen::kLines * kAlarmRegisters == kAlarmRange.count);
constexpr int kShownRegisterBase = ShownRegisters.first;
constexpr int kShownRegisterCount = ShownRegisters.count;

constexpr Block kLineBlock = screen_exchanges::kLineSettings;
constexpr Block kAlarmBlock = screen_exchanges::kAlarmValues;

int DigitsRegister(int line) {
    return kFirstLineRegister + kLineRegisters * line;
}
int FormatRegister(int line) {
    return DigitsRegister(line) + 1;
}
int ShownRegister(int line) {
    return DigitsRegister(line) + 2;
}
int AlarmOnRegister(int line) {
    return DigitsRegister(line) + 3;
}
int FirstAlarmRegister(int line) {
    return kFirstAlarmRegister + kAlarmRegisters * line;
}
int SecondAlarmRegister(int line) {
    return FirstAlarmRegister(line) + 1;
}

QString CommunicationErrorText() {
    return DisplayLinesScreenWords::tr("Error de Comunicaciones");
}
QString DigitsErrorText() {
    return DisplayLinesScreenWords::tr("Error en el número de digitos");
}
QString AlarmValueErrorText() {
    return DisplayLinesScreenWords::tr("Error en el alarma valor");
}

// Object names of each line's controls, in the order I, II, III, IV.
struct LineNames {
    const char* group;
    const char* caption;
    const char* digits;
    const char* format;
    const char* shownRegister;
    const char* alarm;
    const char* firstValue;
    const char* secondValue;
    const char* between;
    int firstLabel;
};

constexpr std::array<LineNames, DisplayLinesScreen::kLines> kLineNames = {{
    {"GroupBox1", QT_TRANSLATE_NOOP("DisplayLinesScreenWords", "Linea I"), "Edit1", "ComboBox1",
     "ComboBox2", "CheckBox1", "Edit7", "Edit8", "Label13", 1},
    {"GroupBox2", QT_TRANSLATE_NOOP("DisplayLinesScreenWords", "Linea II"), "Edit2", "ComboBox3",
     "ComboBox4", "CheckBox2", "Edit5", "Edit6", "Label14", 4},
    {"GroupBox3", QT_TRANSLATE_NOOP("DisplayLinesScreenWords", "Linea III"), "Edit3", "ComboBox5",
     "ComboBox6", "CheckBox3", "Edit9", "Edit10", "Label15", 7},
    {"GroupBox4", QT_TRANSLATE_NOOP("DisplayLinesScreenWords", "Linea IV"), "Edit4", "ComboBox7",
     "ComboBox8", "CheckBox4", "Edit11", "Edit12", "Label16", 10},
}};

// Where each line's group box sits: lines I and II on the left, III and IV on the right.
constexpr std::array<std::array<int, 2>, DisplayLinesScreen::kLines> kGridPlace = {
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}}};

QString LabelName(int number) {
    return QStringLiteral("Label%1").arg(number);
}

// A list position kept in a cell: the cell's 32 bits read as a signed number, so a stored "no
// selection" (-1) stays -1; a position the list does not have selects nothing.
void SelectPosition(QComboBox* list, std::uint32_t cell) {
    const auto position = static_cast<std::int32_t>(cell);
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

}  // namespace

std::optional<float> AlarmValueFromText(const QString& text) {
    // The same rule as every single-precision field of the program.
    return TryStrToSingle(text);
}

bool DigitsAccepted(int line, int digits) {
    const FieldInfo* f =
        FindField(*FindBlock("lines"), "line" + std::to_string(line + 1) + ".digits");
    return f && digits >= f->min && digits <= f->max;
}

QGroupBox* DisplayLinesScreen::BuildLineGroup(int n) {
    const LineNames& names = kLineNames[n];
    LineControls& line = lines[n];
    line.group = new QGroupBox(DisplayLinesScreenWords::tr(names.caption), this);
    line.group->setObjectName(QLatin1String(names.group));

    line.digits = MakeEdit(line.group, names.digits);
    line.format = MakeList(line.group, names.format);
    line.shownRegister = MakeList(line.group, names.shownRegister);
    // 150 registers: a list of about twenty rows that scrolls, not one filling the screen;
    // typing a register's digits jumps to it.
    // (The style that makes such a list is set when the screen is first shown.)
    line.shownRegister->setMaxVisibleItems(20);
    line.alarm = new QCheckBox(DisplayLinesScreenWords::tr("Activar alarma"), line.group);
    line.alarm->setObjectName(QLatin1String(names.alarm));
    line.firstValue = MakeEdit(line.group, names.firstValue);
    line.secondValue = MakeEdit(line.group, names.secondValue);
    // The two values have no label of their own; the sign between them says what they are.
    line.firstValue->setAccessibleName(DisplayLinesScreenWords::tr("Alarma valor 1"));
    line.secondValue->setAccessibleName(DisplayLinesScreenWords::tr("Alarma valor 2"));

    auto* between = MakeLabel(line.group, QLatin1String(names.between), QStringLiteral("<=>"));
    QFont bigger = between->font();
    bigger.setPixelSize(QFontInfo(bigger).pixelSize() * 16 / 11);
    between->setFont(bigger);
    between->setAlignment(Qt::AlignCenter);

    auto* form = new QGridLayout(line.group);
    form->addWidget(MakeLabel(line.group, LabelName(names.firstLabel),
                              DisplayLinesScreenWords::tr("Numero de digitos"), line.digits),
                    0, 0);
    form->addWidget(line.digits, 0, 1);
    form->addWidget(MakeLabel(line.group, LabelName(names.firstLabel + 1),
                              DisplayLinesScreenWords::tr("Formato"), line.format),
                    1, 0);
    form->addWidget(line.format, 1, 1);
    form->addWidget(
        MakeLabel(line.group, LabelName(names.firstLabel + 2),
                  DisplayLinesScreenWords::tr("Registro visualizado"), line.shownRegister),
        2, 0);
    form->addWidget(line.shownRegister, 2, 1);
    form->addWidget(line.alarm, 3, 0, 1, 2);
    auto* values = new QHBoxLayout;
    values->addWidget(line.firstValue, 1);
    values->addWidget(between);
    values->addWidget(line.secondValue, 1);
    form->addLayout(values, 4, 0, 1, 2);
    form->setColumnStretch(1, 1);
    return line.group;
}

DisplayLinesScreen::DisplayLinesScreen(Link& linkContext, Messages& messageBoxes, QWidget* parent)
    : QDialog(parent), link(linkContext), messages(messageBoxes) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(DisplayLinesScreenWords::tr("Configurar Visualización"));
    SetFixedDialogBorder(this);

    auto* grid = new QGridLayout;
    for (int n = 0; n < kLines; ++n)
        grid->addWidget(BuildLineGroup(n), kGridPlace[n][0], kGridPlace[n][1]);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    auto* send = MakeSpeedButton(this, QStringLiteral("SpeedButton1"),
                                 DisplayLinesScreenWords::tr("Enviar configuración"),
                                 ButtonIcon(QStringLiteral("document-send"), QStyle::SP_ArrowUp));
    auto* read = MakeSpeedButton(
        this, QStringLiteral("SpeedButton2"), DisplayLinesScreenWords::tr("Leer configuración"),
        ButtonIcon(QStringLiteral("document-import"), QStyle::SP_ArrowDown));
    auto* close =
        MakeSpeedButton(this, QStringLiteral("SpeedButton3"), DisplayLinesScreenWords::tr("Cerrar"),
                        ButtonIcon(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton));
    connect(send, &QPushButton::clicked, this, &DisplayLinesScreen::Send);
    connect(read, &QPushButton::clicked, this, &DisplayLinesScreen::Read);
    connect(close, &QPushButton::clicked, this, &DisplayLinesScreen::Close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addWidget(read);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    waitTimer = new QTimer(this);
    waitTimer->setObjectName(QStringLiteral("Timer1"));
    connect(waitTimer, &QTimer::timeout, this, &DisplayLinesScreen::WaitTimerTick);

    // The screen opens at a place of its own rather than over the main menu.
    move(396, 293);

    FormCreate();
}

void DisplayLinesScreen::FormCreate() {
    const QStringList formats = {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                                 QStringLiteral("0.000")};
    QStringList registers;
    for (int p = 0; p < kShownRegisterCount; ++p) {
        registers << QString::number(kShownRegisterBase + p);
    }
    for (LineControls& line : lines) {
        line.format->addItems(formats);
        line.format->setCurrentIndex(-1);
        line.shownRegister->addItems(registers);
        line.shownRegister->setCurrentIndex(-1);
    }
}

void DisplayLinesScreen::showEvent(QShowEvent* event) {
    // A scrolling list rather than a menu as long as the screen. Set here, not when the screen is
    // built at start-up: restyling the four lists is the dearest step of building it.
    for (LineControls& line : lines) {
        if (line.shownRegister->styleSheet().isEmpty())
            line.shownRegister->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    }
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void DisplayLinesScreen::FormShow() {
    ShowLineSettings();
}

void DisplayLinesScreen::ShowLineSettings() {
    const RegisterImage& image = link.image;
    for (int n = 0; n < kLines; ++n) {
        LineControls& line = lines[n];
        line.digits->setText(QString::number(image[DigitsRegister(n)]));
        SelectPosition(line.format, image[FormatRegister(n)]);
        SelectPosition(line.shownRegister, image[ShownRegister(n)]);
        line.alarm->setChecked(image[AlarmOnRegister(n)] != 0);
        line.firstValue->setText(FloatToStr(image.Float(FirstAlarmRegister(n))));
        line.secondValue->setText(FloatToStr(image.Float(SecondAlarmRegister(n))));
    }
}

bool DisplayLinesScreen::StoreLineSettings() {
    RegisterImage& image = link.image;
    for (int n = 0; n < kLines; ++n) {
        const LineControls& line = lines[n];

        const std::optional<int> digits = TryStrToInt(line.digits->text());
        if (!digits || !DigitsAccepted(n, *digits)) {
            FieldError(messages, line.digits, DigitsErrorText(), MessageIcon::Information);
            return false;
        }
        image[DigitsRegister(n)] = static_cast<std::uint32_t>(*digits);
        // No selection is kept as -1 and goes to the panel as 65535.
        image[FormatRegister(n)] = static_cast<std::uint32_t>(line.format->currentIndex());
        image[ShownRegister(n)] = static_cast<std::uint32_t>(line.shownRegister->currentIndex());
        image[AlarmOnRegister(n)] = line.alarm->isChecked() ? 1 : 0;

        const std::optional<float> first = AlarmValueFromText(line.firstValue->text());
        if (!first) {
            FieldError(messages, line.firstValue, AlarmValueErrorText(), MessageIcon::Information);
            return false;
        }
        image.SetFloat(FirstAlarmRegister(n), *first);

        const std::optional<float> second = AlarmValueFromText(line.secondValue->text());
        if (!second) {
            FieldError(messages, line.secondValue, AlarmValueErrorText(), MessageIcon::Information);
            return false;
        }
        image.SetFloat(SecondAlarmRegister(n), *second);
    }
    return true;
}

void DisplayLinesScreen::WriteLineSettings() {
    if (!StoreLineSettings()) return;

    // Always a fresh open, so the write goes out with the settings chosen last.
    const LinkSettings& s = link.settings;
    if (OpenPort(link, s.portIndex, s.frameFormatIndex, s.baudIndex) < 0) {
        RecordOutcome(link, Outcome::NoPort);
        CommunicationError(messages, link);
        return;
    }
    // A block the panel does not answer well ends the write; the second block is not sent.
    replyMissing = false;
    WriteBlocks(link, {kLineBlock, kAlarmBlock}, WriteCheck::Function16,
                [this](const Block&, WriteResult) {
                    CommunicationFailed(messages, CommunicationErrorText());
                    return false;
                });
}

bool DisplayLinesScreen::ReadLineRegisters() {
    // A reply that arrived but is not the panel's good answer counts as missing: the read stops.
    replyMissing = ReadBlocks(link, {kLineBlock, kAlarmBlock}) != ReadResult::Stored;
    return !replyMissing;
}

bool DisplayLinesScreen::ReadLineSettings() {
    if (!EnsurePortOpen(link)) {
        CommunicationError(messages, link);
        return false;
    }
    const bool read = ReadLineRegisters();
    if (!read) CommunicationFailed(messages, CommunicationErrorText());
    ClosePort(link);
    return read;
}

void DisplayLinesScreen::Send() {
    WriteLineSettings();
}

void DisplayLinesScreen::Read() {
    ReadLineSettings();
    // Whatever the outcome the controls show the image again, so unsent edits are replaced.
    ShowLineSettings();
}

void DisplayLinesScreen::Close() {
    close();
}

void DisplayLinesScreen::WaitTimerTick() {
    waitTimer->stop();
    replyMissing = true;
}

}  // namespace hb27

#include "screens/RecalibrationScreen.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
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
struct RecalibrationScreenWords {
    Q_DECLARE_TR_FUNCTIONS(RecalibrationScreenWords)
};
}  // namespace
namespace {

QString CoefficientErrorText() {
    return RecalibrationScreenWords::tr("Error of the recalibration coefficient");
}
QString TransmissionErrorText() {
    return RecalibrationScreenWords::tr("Transmision error");
}
QString FunctionCaptionText() {
    return RecalibrationScreenWords::tr("Function: y(x) = ax+b");
}
// The property in which a point field keeps the text the last showing gave it.
constexpr const char* kShownText = "hb27ShownText";

// Registers 7643..7648 in one read; 7645 and 7646 come along and are only kept. Each input's
// pair is written on its own.
constexpr const BlockInfo& kRecalibration = *FindBlock("recalibration");
constexpr Block kReadBlock = screen_exchanges::kRecalibrationRead;
constexpr Block kInput1Block = screen_exchanges::kInput1Write;
constexpr Block kInput2Block = screen_exchanges::kInput2Write;
static_assert(kInput1Block.first == RecalibrationScreen::kSlope1 &&
              kInput2Block.first == RecalibrationScreen::kSlope2 &&
              kRecalibration.Writes(RecalibrationScreen::kOffset1) &&
              kRecalibration.Writes(RecalibrationScreen::kOffset2));

// One point of an input: its indicated and its expected value.
QGroupBox* MakePoint(QWidget* parent, const QString& objectName, const QString& title,
                     const QString& indicatedLabel, QLineEdit* indicated,
                     const QString& expectedLabel, QLineEdit* expected) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(objectName);
    indicated->setParent(box);
    expected->setParent(box);
    auto* grid = new QGridLayout(box);
    grid->addWidget(
        MakeLabel(box, indicatedLabel, RecalibrationScreenWords::tr("Indicated value"), indicated),
        0, 0);
    grid->addWidget(indicated, 0, 1);
    grid->addWidget(
        MakeLabel(box, expectedLabel, RecalibrationScreenWords::tr("Expected value"), expected), 1,
        0);
    grid->addWidget(expected, 1, 1);
    return box;
}

QLabel* MakeHeading(QWidget* parent, const QString& objectName, const QString& text) {
    QLabel* heading = MakeLabel(parent, objectName, text);
    QFont font = heading->font();
    font.setPixelSize(21);
    heading->setFont(font);
    return heading;
}

}  // namespace

RecalibrationScreen::RecalibrationScreen(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(RecalibrationScreenWords::tr("Recalibration coefficient"));
    SetFixedDialogBorder(this);

    input1X1 = MakeEdit(this, QStringLiteral("Edit1"));
    input1Y1 = MakeEdit(this, QStringLiteral("Edit2"));
    input1X2 = MakeEdit(this, QStringLiteral("Edit3"));
    input1Y2 = MakeEdit(this, QStringLiteral("Edit4"));
    input2X1 = MakeEdit(this, QStringLiteral("Edit5"));
    input2Y1 = MakeEdit(this, QStringLiteral("Edit6"));
    input2X2 = MakeEdit(this, QStringLiteral("Edit7"));
    input2Y2 = MakeEdit(this, QStringLiteral("Edit8"));

    // Input I on the left.
    auto* input1 = new QVBoxLayout;
    input1->addWidget(
        MakeHeading(this, QStringLiteral("Label5"), RecalibrationScreenWords::tr("Input I")), 0,
        Qt::AlignHCenter);
    input1->addWidget(MakePoint(this, QStringLiteral("GroupBox1"),
                                RecalibrationScreenWords::tr("Point I"), QStringLiteral("Label1"),
                                input1X1, QStringLiteral("Label2"), input1Y1));
    input1->addWidget(MakePoint(this, QStringLiteral("GroupBox2"),
                                RecalibrationScreenWords::tr("Point II"), QStringLiteral("Label3"),
                                input1X2, QStringLiteral("Label4"), input1Y2));
    formula1 = MakeLabel(this, QStringLiteral("Label11"), FunctionCaptionText());
    input1->addWidget(formula1);

    // Input II on the right.
    auto* input2 = new QVBoxLayout;
    input2->addWidget(
        MakeHeading(this, QStringLiteral("Label10"), RecalibrationScreenWords::tr("Input II")), 0,
        Qt::AlignHCenter);
    input2->addWidget(MakePoint(this, QStringLiteral("GroupBox3"),
                                RecalibrationScreenWords::tr("Point I"), QStringLiteral("Label6"),
                                input2X1, QStringLiteral("Label7"), input2Y1));
    input2->addWidget(MakePoint(this, QStringLiteral("GroupBox4"),
                                RecalibrationScreenWords::tr("Point II"), QStringLiteral("Label8"),
                                input2X2, QStringLiteral("Label9"), input2Y2));
    formula2 = MakeLabel(this, QStringLiteral("Label12"), FunctionCaptionText());
    input2->addWidget(formula2);

    readButton = MakeSpeedButton(
        this, QStringLiteral("SpeedButton1"), RecalibrationScreenWords::tr("Read out"),
        ButtonIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
    writeButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton2"), RecalibrationScreenWords::tr("Write"),
                        ButtonIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton));

    auto* halves = new QHBoxLayout;
    halves->addLayout(input1, 1);
    halves->addSpacing(12);
    halves->addLayout(input2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(readButton, 1);
    buttons->addWidget(writeButton, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(halves);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The formula labels change width with their text; give them room for a typical formula so
    // the window keeps its size.
    const int formulaWidth =
        formula1->fontMetrics().horizontalAdvance(QStringLiteral("y = -0000.00 * x + -0000.00"));
    formula1->setMinimumWidth(formulaWidth);
    formula2->setMinimumWidth(formulaWidth);

    connect(readButton, &QPushButton::clicked, this, &RecalibrationScreen::Read);
    connect(writeButton, &QPushButton::clicked, this, &RecalibrationScreen::Write);
}

void RecalibrationScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void RecalibrationScreen::FormShow() {
    ShowCoefficients();
}

void RecalibrationScreen::ShowInput(const Input& input) {
    const float a = link_.image.Float(input.slopeRegister);
    const float b = link_.image.Float(input.offsetRegister);
    const auto expected = [&](float x) {
        return RoundToSingle(static_cast<double>(a) * x + static_cast<double>(b));
    };
    input.x1->setText(FloatToFixed2(kPointX1));
    input.x2->setText(FloatToFixed2(kPointX2));
    input.y1->setText(FloatToFixed2(expected(kPointX1)));
    input.y2->setText(FloatToFixed2(expected(kPointX2)));
    input.formula->setText(LineFormulaText(a, b));
    for (QLineEdit* field : {input.x1, input.y1, input.x2, input.y2})
        field->setProperty(kShownText, field->text());
}

bool RecalibrationScreen::Edited(const Input& input) {
    for (QLineEdit* field : {input.x1, input.y1, input.x2, input.y2})
        if (field->text() != field->property(kShownText).toString()) return true;
    return false;
}

RecalibrationScreen::Input RecalibrationScreen::Input1() {
    return {input1X1, input1Y1, input1X2, input1Y2,
            formula1, kSlope1,  kOffset1, RecalibrationScreenWords::tr("Input I")};
}

RecalibrationScreen::Input RecalibrationScreen::Input2() {
    return {input2X1, input2Y1, input2X2, input2Y2,
            formula2, kSlope2,  kOffset2, RecalibrationScreenWords::tr("Input II")};
}

void RecalibrationScreen::ShowCoefficients() {
    ShowInput(Input1());
    ShowInput(Input2());
}

RecalibrationScreen::Computed RecalibrationScreen::ComputeInput(const Input& input) {
    // Not edited: the coefficients stay bit for bit, unless they are no finite numbers (read from
    // a panel), which are never written back: the fields then go through the checks below.
    if (!Edited(input) && std::isfinite(link_.image.Float(input.slopeRegister)) &&
        std::isfinite(link_.image.Float(input.offsetRegister))) {
        return Computed::Kept;
    }
    float values[4];
    QLineEdit* const fields[] = {input.x1, input.x2, input.y1, input.y2};
    for (int i = 0; i < 4; ++i) {
        const auto value = TryStrToSingle(fields[i]->text());
        if (!value) {
            FieldError(messages_, fields[i], CoefficientErrorText());
            return Computed::Refused;
        }
        values[i] = *value;
    }
    const double x1 = values[0], x2 = values[1], y1 = values[2], y2 = values[3];

    // Two equal indicated values give no line, and neither does one steeper or further off than
    // single precision holds: the input keeps its coefficients.
    if (x2 - x1 == 0) {
        messages_.Error(CoefficientErrorText());
        return Computed::Kept;
    }
    const float a = RoundToSingle((y2 - y1) / (x2 - x1));
    const float b = RoundToSingle(y1 - static_cast<double>(a) * x1);
    if (!std::isfinite(a) || !std::isfinite(b)) {
        messages_.Error(CoefficientErrorText());
        return Computed::Kept;
    }
    link_.image.SetFloat(input.slopeRegister, a);
    link_.image.SetFloat(input.offsetRegister, b);
    return Computed::FromPoints;
}

bool RecalibrationScreen::ComputeInputs(Computed (&computed)[2]) {
    computed[0] = ComputeInput(Input1());
    if (computed[0] == Computed::Refused) return false;
    computed[1] = ComputeInput(Input2());
    return computed[1] != Computed::Refused;
}

bool RecalibrationScreen::ComputeCoefficients() {
    Computed computed[2];
    return ComputeInputs(computed);
}

bool RecalibrationScreen::Known(const Input& input) const {
    return link_.journal.Known(input.slopeRegister, 1) &&
           link_.journal.Known(input.offsetRegister, 1);
}

bool RecalibrationScreen::ConfirmUnreadWrite(const std::vector<Input>& unread,
                                             const std::vector<Input>& going) {
    QStringList lines;
    for (const Input& input : unread) {
        lines << QStringLiteral("%1: %2").arg(
            input.name, LineFormulaText(link_.image.Float(input.slopeRegister),
                                        link_.image.Float(input.offsetRegister)));
    }
    QString text = RecalibrationScreenWords::tr(
                       "Estos coeficientes no se han leído del panel en esta sesión ni salen de "
                       "puntos editados aquí:\n%1\nAl escribirlos se sobrescribirán los que tiene "
                       "el panel.\n\n¿Escribirlos de todos modos?")
                       .arg(lines.join(QLatin1Char('\n')));
    if (!going.empty()) {
        text +=
            QLatin1Char(' ') +
            RecalibrationScreenWords::tr("Con «No» solo se escribe %1.").arg(going.front().name);
    }
    return messages_.AskYesNo(text, RecalibrationScreenWords::tr("Write"), MessageIcon::Warning);
}

void RecalibrationScreen::WriteCoefficients() {
    Computed computed[2];
    if (!ComputeInputs(computed)) return;
    // A port that cannot be opened sends nothing; the computed coefficients stay in the image.
    if (!EnsurePortOpen(link_)) {
        CommunicationError(messages_, link_);
        return;
    }
    // Coefficients that are neither the panel's nor worked out from points now are start values
    // (or kept after a refused line): they overwrite the panel's only when the operator says so.
    const Input inputs[] = {Input1(), Input2()};
    const Block blocks[] = {kInput1Block, kInput2Block};
    bool send[2];
    std::vector<Input> unread, going;
    for (int i = 0; i < 2; ++i) {
        send[i] = computed[i] == Computed::FromPoints || Known(inputs[i]);
        (send[i] ? going : unread).push_back(inputs[i]);
    }
    if (!unread.empty() && ConfirmUnreadWrite(unread, going)) send[0] = send[1] = true;

    // Each input is written whatever the other answered; one message for both. A written input
    // holds the panel's coefficients from then on.
    bool written = true;
    for (int i = 0; i < 2; ++i) {
        if (!send[i]) continue;
        if (WriteBlocks(link_, {blocks[i]}, WriteCheck::Function16,
                        [](const Block&, WriteResult) { return true; })) {
            link_.journal.MarkKnown(blocks[i].first, blocks[i].count);
        } else {
            written = false;
        }
    }
    if (!written) messages_.Error(TransmissionErrorText());
}

void RecalibrationScreen::Write() {
    WriteCoefficients();
}

void RecalibrationScreen::Read() {
    if (!EnsurePortOpen(link_)) {
        CommunicationError(messages_, link_);
        return;
    }
    // A reply that arrived but is not the panel's good answer counts as missing: the controls
    // keep what they show.
    if (ReadBlock(link_, kReadBlock) != ReadResult::Stored) {
        messages_.Error(TransmissionErrorText());
        return;
    }
    ShowCoefficients();
}

}  // namespace hb27

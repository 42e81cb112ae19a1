/*
 * Lets the operator read, edit and send the panel's day and night brightness and the times at
 * which each begins. The link's register image stands between the controls and the panel: Read
 * fills it from the panel and then shows it, while Send checks the controls, stores them in it and
 * writes the block. Opening the window shows what the image already holds, without an exchange,
 * and closing it stores the controls back. A failed exchange or a refused field is reported
 * through the messages.
 */
#include "screens/BrightnessScreen.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "link/exchange/Link.h"
#include "link/panel/PanelMap.h"
#include "ui/Application.h"
#include "ui/Messages.h"
#include "ui/Texts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct BrightnessScreenWords {
    // The struct's name is the context its translations are filed under, so renaming it would
    // leave the texts of this window untranslated.
    Q_DECLARE_TR_FUNCTIONS(BrightnessScreenWords)
};
}  // namespace
namespace {

// Looked up while compiling: if the panel map had no block of this name, the build would stop here
// rather than the program fail later.
constexpr RegisterRange kBrightnessRange = FindBlock("brightness")->read[0];
constexpr Block kBrightnessBlock = screen_exchanges::kBrightness;
// Ties the screen's register constants to the panel map: the block has to start at the day
// brightness and reach the night start, or the build stops.
static_assert(kBrightnessRange.first == BrightnessScreen::kDayBrightness &&
              kBrightnessRange.Contains(BrightnessScreen::kNightStart));

// A brightness is a whole number within the panel's range (0 to 100 per cent), both included.
std::optional<std::uint32_t> Brightness(const QString& text) {
    // The limits come from the panel map and are looked up on the first call only. Those of the
    // "day" field serve for the night value too.
    static const FieldInfo& range = *FindField(*FindBlock("brightness"), "day");
    const auto value = TryStrToInt(text);
    // Text that is no whole number is refused in the same way as one out of range, so the caller
    // has a single case to report: 0 and 100 pass, -1 and 101 do not.
    if (!value || *value < range.min || *value > range.max) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

QTimeEdit* MakeTimePicker(QWidget* parent, const QString& objectName) {
    auto* picker = new QTimeEdit(parent);
    picker->setObjectName(objectName);
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // Midnight is only a starting value; ShowBrightness replaces it when the window is shown.
    picker->setTime(QTime(0, 0));
    return picker;
}

QLineEdit* MakeBrightnessEdit(QWidget* parent, const QString& objectName, const QString& hint) {
    QLineEdit* edit = MakeEdit(parent, objectName);
    edit->setToolTip(hint);
    // The tooltip needs a mouse resting on the field, so the same hint is also given to screen
    // readers.
    edit->setAccessibleDescription(hint);
    return edit;
}

// A field's caption with the note under it, as one cell of the grid.
QVBoxLayout* Stacked(QWidget* first, QWidget* second) {
    // Made without a parent: the grid takes ownership when the box is added to it, so each box
    // returned has to be put into a layout.
    auto* box = new QVBoxLayout;
    box->setSpacing(0);
    box->addWidget(first);
    box->addWidget(second);
    return box;
}

}  // namespace

// Builds the controls and touches neither the panel nor the register image; the values arrive when
// the window is shown.
BrightnessScreen::BrightnessScreen(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(BrightnessScreenWords::tr("Brillo"));
    SetFixedDialogBorder(this);

    dayStart = MakeTimePicker(this, QStringLiteral("DateTimePicker1"));
    nightStart = MakeTimePicker(this, QStringLiteral("DateTimePicker2"));
    dayBrightness = MakeBrightnessEdit(
        this, QStringLiteral("Edit1"),
        BrightnessScreenWords::tr("Dla wyświetlaczy PX określa poziom jasności dla "
                                  "dnia. Dla wyświetlaczy QM9 oznacza maksymalną "
                                  "jasność."));
    nightBrightness = MakeBrightnessEdit(
        this, QStringLiteral("Edit2"),
        BrightnessScreenWords::tr("Dla wyświetlaczy PX określa poziom jasności dla "
                                  "nocy. Dla wyświetlaczy QM9 oznacza minimalną "
                                  "jasność."));

    auto* label1 = MakeLabel(this, QStringLiteral("Label1"),
                             BrightnessScreenWords::tr("Inicio del dia"), dayStart);
    auto* label3 = MakeLabel(this, QStringLiteral("Label3"),
                             BrightnessScreenWords::tr("Brillo para dia"), dayBrightness);
    auto* label5 = MakeLabel(this, QStringLiteral("Label5"),
                             BrightnessScreenWords::tr("(valor máx.)"), dayBrightness);
    auto* label2 = MakeLabel(this, QStringLiteral("Label2"),
                             BrightnessScreenWords::tr("Inicio de la noche"), nightStart);
    auto* label4 = MakeLabel(this, QStringLiteral("Label4"),
                             BrightnessScreenWords::tr("Brillo para noche"), nightBrightness);
    auto* label6 = MakeLabel(this, QStringLiteral("Label6"),
                             BrightnessScreenWords::tr("(valor min)"), nightBrightness);

    sendButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"), BrightnessScreenWords::tr("Enviar"),
                        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_ArrowUp));
    readButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton2"), BrightnessScreenWords::tr("Leer"),
                        ButtonIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    // Both clicks go through RunReported, as showing the window does, so that a failure such as a
    // time register holding no time of day ends in the standard report.
    connect(sendButton, &QPushButton::clicked, this, [this] { RunReported([this] { Send(); }); });
    connect(readButton, &QPushButton::clicked, this, [this] { RunReported([this] { Read(); }); });

    auto* fields = new QGridLayout;
    fields->setColumnStretch(0, 1);
    fields->addWidget(label1, 0, 0);
    fields->addWidget(dayStart, 0, 1);
    fields->addLayout(Stacked(label3, label5), 1, 0);
    fields->addWidget(dayBrightness, 1, 1);
    fields->addWidget(label2, 2, 0);
    fields->addWidget(nightStart, 2, 1);
    fields->addLayout(Stacked(label4, label6), 3, 0);
    fields->addWidget(nightBrightness, 3, 1);
    // The casts give the list one element type; without them the loop would not compile, as
    // QTimeEdit* and QLineEdit* differ.
    for (QWidget* field :
         {static_cast<QWidget*>(dayStart), static_cast<QWidget*>(dayBrightness),
          static_cast<QWidget*>(nightStart), static_cast<QWidget*>(nightBrightness)}) {
        field->setFixedWidth(97);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 4);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->setSpacing(2);
    layout->addWidget(sendButton);
    layout->addWidget(readButton);
    // The window takes exactly the size its contents ask for, so longer translated captions widen
    // it and the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each call carries on from the widget the last one ended with, so the chain has to stay in
    // this order: down the fields, then the two buttons.
    setTabOrder(dayStart, dayBrightness);
    setTabOrder(dayBrightness, nightStart);
    setTabOrder(nightStart, nightBrightness);
    setTabOrder(nightBrightness, sendButton);
    setTabOrder(sendButton, readButton);
}

// Copies the image into the controls from top to bottom. If PanelTime fails on the night start,
// the two day fields already show the new values.
void BrightnessScreen::ShowBrightness() {
    const RegisterImage& image = link_.image;
    dayStart->setTime(PanelTime(image[kDayStart]));
    dayBrightness->setText(QString::number(image[kDayBrightness]));
    nightStart->setTime(PanelTime(image[kNightStart]));
    nightBrightness->setText(QString::number(image[kNightBrightness]));
}

// Returns true only when all four registers are stored. A refused field is reported here, so the
// callers add no message of their own.
bool BrightnessScreen::StoreBrightness() {
    RegisterImage& image = link_.image;
    const auto day = Brightness(dayBrightness->text());
    if (!day) {
        FieldError(messages_, dayBrightness, BrightnessScreenWords::tr("Error: Brillo para dia"));
        return false;
    }
    // Stored before the night value is looked at, so a bad night value leaves the new day
    // brightness in the image while the other three registers keep their old content.
    image[kDayBrightness] = *day;
    const auto night = Brightness(nightBrightness->text());
    if (!night) {
        FieldError(messages_, nightBrightness,
                   BrightnessScreenWords::tr("Error: Brillo para noche"));
        return false;
    }
    image[kNightBrightness] = *night;
    // The times need no check: a QTimeEdit does not let go of a valid time, whatever is typed.
    image[kDayStart] = PanelTimeCell(dayStart->time());
    image[kNightStart] = PanelTimeCell(nightStart->time());
    return true;
}

void BrightnessScreen::FormShow() {
    ShowBrightness();
}

void BrightnessScreen::FormClose() {
    // The result is left unused: a bad value is reported, but the window closes all the same.
    StoreBrightness();
}

void BrightnessScreen::Send() {
    if (!EnsurePortOpen(link_)) {
        CommunicationError(messages_, link_);
        return;
    }
    // Nothing is sent unless every field is good; the message has been given by then.
    if (!StoreBrightness()) return;
    // A reply that came too late for the test is drained, not left to spoil the next exchange.
    WriteBlocks(link_, {kBrightnessBlock}, WriteCheck::Function16, [this](const Block&, auto) {
        CommunicationError(messages_, link_);
        return false;
    });
}

void BrightnessScreen::Read() {
    if (!EnsurePortOpen(link_)) {
        CommunicationError(messages_, link_);
        return;
    }
    // A reply that arrived but is not the panel's good answer counts as none: the controls keep
    // what they show.
    if (ReadBlock(link_, kBrightnessBlock) != ReadResult::Stored) {
        CommunicationError(messages_, link_);
        return;
    }
    // Reached only after a good reply, and replaces whatever the operator had typed but not sent.
    ShowBrightness();
}

void BrightnessScreen::done(int result) {
    // Has to come before QDialog::done(), which hides the window and would make this test false.
    // OK, Escape and the close button all end up here; a call on a window that is already hidden
    // stores nothing.
    if (isVisible()) FormClose();
    QDialog::done(result);
}

void BrightnessScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only when the program shows the window: a window-system show (restored from minimised, back
    // from another desktop) keeps what the operator typed.
    if (event->spontaneous()) return;
    // A time register that holds no time of day goes to the standard report and the window opens
    // all the same, so the operator can read the panel again or enter and send valid times.
    RunReported([this] { FormShow(); });
}

}  // namespace hb27

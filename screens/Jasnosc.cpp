/*
 * Edits the panel's brightness registers through the register image in the link, which is the only
 * data the controls and the line share. Showing the window copies the image into four controls;
 * "Leer" first refreshes the image from the panel and then copies it the same way. "Enviar" goes
 * the other way: port, checks, image, then one write of the block. Closing the window also stores
 * the controls into the image but sends nothing. Times that cannot be shown raise an exception,
 * which the button connections and the show event turn into the standard report.
 */
#include "screens/Jasnosc.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "link/Modbus.h"
#include "link/PanelMap.h"
#include "ui/Application.h"
#include "ui/Messages.h"
#include "ui/Texts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct JasnoscWords {
    Q_DECLARE_TR_FUNCTIONS(JasnoscWords)
};
}  // namespace
namespace {

// Register numbers and count come from the panel map at compile time, so a map without a
// "brightness" block stops the build.
constexpr RegisterRange kBrightnessRange = FindBlock("brightness")->read[0];
constexpr Block kBrightnessBlock{
    .first = kBrightnessRange.first, .count = kBrightnessRange.count, .waitMs = 500};
// Ties the map to the screen's own register numbers: a block that starts at 4025 and contains 4028
// covers the four cells that are shown and stored. If the map moved, the screen would otherwise
// edit cells that the exchange does not carry.
static_assert(kBrightnessRange.first == TForm6::kDayBrightness &&
              kBrightnessRange.Contains(TForm6::kNightStart));

// A brightness is a whole number within the panel's range (0 to 100 per cent), both included.
std::optional<std::uint32_t> Brightness(const QString& text) {
    // The limits of the "day" field serve for both brightness fields, and the lookup runs once, on
    // the first call. With limits 0 and 100, "100" gives 100, while "101", "-1" and an empty field
    // give no value.
    static const FieldInfo& range = *FindField(*FindBlock("brightness"), "day");
    const auto value = TryStrToInt(text);
    if (!value || *value < range.min || *value > range.max) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

// The picker shows seconds, but a panel time cell holds hour × 100 + minute: 06:30:45 is stored as
// 630 and comes back as 06:30:00. Midnight is only the starting value until the image is shown.
QTimeEdit* MakeTimePicker(QWidget* parent, const QString& objectName) {
    auto* picker = new QTimeEdit(parent);
    picker->setObjectName(objectName);
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    picker->setTime(QTime(0, 0));
    return picker;
}

// The hint is set twice because a tooltip needs the mouse, while the accessible description
// reaches screen readers.
QLineEdit* MakeBrightnessEdit(QWidget* parent, const QString& objectName, const QString& hint) {
    QLineEdit* edit = MakeEdit(parent, objectName);
    edit->setToolTip(hint);
    edit->setAccessibleDescription(hint);
    return edit;
}

// A field's caption with the note under it, as one cell of the grid.
QVBoxLayout* Stacked(QWidget* first, QWidget* second) {
    // Created without a parent: the grid takes ownership when the layout is added to it.
    auto* box = new QVBoxLayout;
    box->setSpacing(0);
    box->addWidget(first);
    box->addWidget(second);
    return box;
}

}  // namespace

// Builds the controls only; the image is not read here, so the fields have no panel values until
// the window is shown.
TForm6::TForm6(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(JasnoscWords::tr("Brillo"));
    SetFixedDialogBorder(this);

    DateTimePicker1 = MakeTimePicker(this, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = MakeTimePicker(this, QStringLiteral("DateTimePicker2"));
    Edit1 = MakeBrightnessEdit(this, QStringLiteral("Edit1"),
                               JasnoscWords::tr("Dla wyświetlaczy PX określa poziom jasności dla "
                                                "dnia. Dla wyświetlaczy QM9 oznacza maksymalną "
                                                "jasność."));
    Edit2 = MakeBrightnessEdit(this, QStringLiteral("Edit2"),
                               JasnoscWords::tr("Dla wyświetlaczy PX określa poziom jasności dla "
                                                "nocy. Dla wyświetlaczy QM9 oznacza minimalną "
                                                "jasność."));

    auto* label1 = MakeLabel(this, QStringLiteral("Label1"), JasnoscWords::tr("Inicio del dia"),
                             DateTimePicker1);
    auto* label3 =
        MakeLabel(this, QStringLiteral("Label3"), JasnoscWords::tr("Brillo para dia"), Edit1);
    auto* label5 =
        MakeLabel(this, QStringLiteral("Label5"), JasnoscWords::tr("(valor máx.)"), Edit1);
    auto* label2 = MakeLabel(this, QStringLiteral("Label2"), JasnoscWords::tr("Inicio de la noche"),
                             DateTimePicker2);
    auto* label4 =
        MakeLabel(this, QStringLiteral("Label4"), JasnoscWords::tr("Brillo para noche"), Edit2);
    auto* label6 =
        MakeLabel(this, QStringLiteral("Label6"), JasnoscWords::tr("(valor min)"), Edit2);

    SpeedButton1 = MakeSpeedButton(this, QStringLiteral("SpeedButton1"), JasnoscWords::tr("Enviar"),
                                   ButtonIcon(QStringLiteral("document-send"), QStyle::SP_ArrowUp));
    SpeedButton2 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton2"), JasnoscWords::tr("Leer"),
                        ButtonIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    // The handlers run inside RunReported because a time cell that is no time of day throws, and
    // an exception must not travel out through Qt's event loop. Code that calls the slots directly
    // has to deal with it itself.
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { RunReported([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { RunReported([this] { SpeedButton2Click(); }); });

    auto* fields = new QGridLayout;
    fields->setColumnStretch(0, 1);
    fields->addWidget(label1, 0, 0);
    fields->addWidget(DateTimePicker1, 0, 1);
    fields->addLayout(Stacked(label3, label5), 1, 0);
    fields->addWidget(Edit1, 1, 1);
    fields->addWidget(label2, 2, 0);
    fields->addWidget(DateTimePicker2, 2, 1);
    fields->addLayout(Stacked(label4, label6), 3, 0);
    fields->addWidget(Edit2, 3, 1);
    // The casts give the braced list one element type, which the loop cannot deduce from two
    // different pointer types.
    for (QWidget* field : {static_cast<QWidget*>(DateTimePicker1), static_cast<QWidget*>(Edit1),
                           static_cast<QWidget*>(DateTimePicker2), static_cast<QWidget*>(Edit2)}) {
        field->setFixedWidth(97);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 4);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->setSpacing(2);
    layout->addWidget(SpeedButton1);
    layout->addWidget(SpeedButton2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Follows the grid row by row. Without these calls, focus would follow creation order: both
    // pickers first, then both brightness fields.
    setTabOrder(DateTimePicker1, Edit1);
    setTabOrder(Edit1, DateTimePicker2);
    setTabOrder(DateTimePicker2, Edit2);
    setTabOrder(Edit2, SpeedButton1);
    setTabOrder(SpeedButton1, SpeedButton2);
}

// Brightness cells are shown as they are, without a range check: a cell of 250 appears as "250",
// and StoreBrightness refuses it until it is corrected.
void TForm6::ShowBrightness() {
    const RegisterImage& image = link_.image;
    DateTimePicker1->setTime(PanelTime(image[kDayStart]));
    Edit1->setText(QString::number(image[kDayBrightness]));
    DateTimePicker2->setTime(PanelTime(image[kNightStart]));
    Edit2->setText(QString::number(image[kNightBrightness]));
}

// Works in steps, so a refusal can leave the image partly updated. A bad day value changes
// nothing; with day 80 and a bad night value, 4025 becomes 80 while 4026 to 4028 keep their old
// contents.
bool TForm6::StoreBrightness() {
    RegisterImage& image = link_.image;
    const auto day = Brightness(Edit1->text());
    if (!day) {
        FieldError(messages_, Edit1, JasnoscWords::tr("Error: Brillo para dia"));
        return false;
    }
    image[kDayBrightness] = *day;
    const auto night = Brightness(Edit2->text());
    if (!night) {
        FieldError(messages_, Edit2, JasnoscWords::tr("Error: Brillo para noche"));
        return false;
    }
    image[kNightBrightness] = *night;
    // The times need no check, as a picker can only hold a valid time of day. They come last, so
    // they are stored only when both brightness values are good.
    image[kDayStart] = PanelTimeCell(DateTimePicker1->time());
    image[kNightStart] = PanelTimeCell(DateTimePicker2->time());
    return true;
}

void TForm6::FormShow() {
    ShowBrightness();
}

// The result is ignored: a bad brightness gets its message, but the window still closes and the
// cells not yet stored keep their values.
void TForm6::FormClose() {
    StoreBrightness();
}

// The port comes before the fields, so when it cannot be opened this click leaves the image alone.
// After a failed write the stored values stay in the image; they are not put back.
void TForm6::SpeedButton1Click() {
    if (!EnsurePortOpen(link_)) {
        CommunicationError(messages_, link_);
        return;
    }
    // The message has already been shown, so nothing more is reported and nothing is sent.
    if (!StoreBrightness()) return;
    // A reply that came too late for the test is drained, not left to spoil the next exchange.
    WriteBlocks(link_, {kBrightnessBlock}, WriteCheck::Function16, [this](const Block&, auto) {
        CommunicationError(messages_, link_);
        return false;
    });
}

// A good read replaces what the four controls show, including typed values that were not sent.
void TForm6::SpeedButton2Click() {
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
    // May throw after the block has been stored: the image then holds the new values although some
    // controls still show old ones.
    ShowBrightness();
}

// Visibility has to be tested before QDialog::done, which hides the window. Without the test,
// closing a window that is not on screen would write leftover control contents over the image, or
// complain about fields that were never filled.
void TForm6::done(int result) {
    if (isVisible()) FormClose();
    QDialog::done(result);
}

void TForm6::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only when the program shows the window: a window-system show (restored from minimised, back
    // from another desktop) keeps what the operator typed.
    if (event->spontaneous()) return;
    // A time register that holds no time of day goes to the standard report and the window opens
    // all the same, so the operator can read the panel again or enter and send valid times.
    RunReported([this] { FormShow(); });
}

}  // namespace hb27

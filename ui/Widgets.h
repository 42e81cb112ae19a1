#pragma once
// Small builders shared by the windows: flat buttons with pictures and labels tied to their fields.

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>

namespace hb27 {

// A picture from the desktop's icon theme, or Qt's own standard picture where the theme has none,
// looked up when it is first drawn.
QIcon ButtonIcon(const QString& themeName, QStyle::StandardPixmap fallback);

// The program's style: its base style in every respect, except that a standard picture asked for
// without a style option (the calendar's arrows, message boxes' symbols) is looked up only when
// first drawn, so building windows at start-up reads no icon theme.
class DeferredIconStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// A flat push button with a picture, named for tests and for the accessibility tree. It is marked
// with a frame while it has the keyboard, and Return or Enter presses it.
QPushButton* MakeSpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                             const QIcon& icon);

// A select-only drop-down list and a one-line edit box, named for tests and screen readers.
QComboBox* MakeList(QWidget* parent, const QString& objectName, int minimumWidth = 0);
QLineEdit* MakeEdit(QWidget* parent, const QString& objectName, int minimumWidth = 0);

// The fixed dialog border: title and close box, no resizing, no minimise or maximise.
void SetFixedDialogBorder(QWidget* window);

// A label whose buddy is the field it names, so keyboard users and screen readers find the field
// by its label.
QLabel* MakeLabel(QWidget* parent, const QString& objectName, const QString& text,
                  QWidget* buddy = nullptr);

}  // namespace hb27

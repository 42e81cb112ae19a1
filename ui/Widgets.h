#pragma once
// Small builders shared by the windows: flat buttons with pictures and labels tied to their fields.

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace hb27 {

// A picture from the desktop's icon theme, or Qt's own standard picture where the theme has none.
QIcon ButtonIcon(const QString& themeName, QStyle::StandardPixmap fallback);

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

#include "Widgets.h"

#include <QApplication>

namespace hb27 {

QIcon ButtonIcon(const QString& themeName, QStyle::StandardPixmap fallback) {
    QIcon icon = QIcon::fromTheme(themeName);
    if (icon.isNull() || icon.availableSizes().isEmpty())
        icon = qApp->style()->standardIcon(fallback);
    return icon;
}

QPushButton* MakeSpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                             const QIcon& icon) {
    auto* button = new QPushButton(icon, caption, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setIconSize(QSize(16, 16));
    button->setAccessibleName(caption.trimmed());
    return button;
}

QComboBox* MakeList(QWidget* parent, const QString& objectName, int minimumWidth) {
    auto* list = new QComboBox(parent);
    list->setObjectName(objectName);
    list->setEditable(false);
    if (minimumWidth > 0) list->setMinimumWidth(minimumWidth);
    return list;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& objectName, int minimumWidth) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    if (minimumWidth > 0) edit->setMinimumWidth(minimumWidth);
    return edit;
}

void SetFixedDialogBorder(QWidget* window) {
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QLabel* MakeLabel(QWidget* parent, const QString& objectName, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    if (buddy) label->setBuddy(buddy);
    return label;
}

}  // namespace hb27

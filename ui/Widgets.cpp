#include "ui/Widgets.h"

#include <QApplication>
#include <QIconEngine>
#include <functional>

#include <QKeyEvent>
#include <QPainter>

namespace hb27 {
namespace {

// Looks the picture up only when it is first drawn or measured: most buttons belong to screens
// that are built at start-up but not shown yet, and a theme look-up (reading the theme's index
// and decoding image files) for each of them would hold up the first window.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> lookUp) : lookUp_(std::move(lookUp)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    QString key() const override { return QStringLiteral("hb27-deferred"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& Icon() {
        if (!looked_) {
            looked_ = true;
            icon_ = lookUp_();
        }
        return icon_;
    }

    std::function<QIcon()> lookUp_;
    bool looked_ = false;
    QIcon icon_;
};

// A flat button that shows when it has the keyboard (a flat button's style draws no focus of
// its own) and that Return or Enter presses, as Space does.
class SpeedButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Highlight), 2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

}  // namespace

QIcon ButtonIcon(const QString& themeName, QStyle::StandardPixmap fallback) {
    return QIcon(new DeferredIconEngine([themeName, fallback] {
        QIcon icon = QIcon::fromTheme(themeName);
        if (icon.isNull() || icon.availableSizes().isEmpty())
            icon = QApplication::style()->standardIcon(fallback);
        return icon;
    }));
}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // A picture that depends on the option's state is taken now, as it stands.
    if (option) return QProxyStyle::standardIcon(standardIcon, option, widget);
    const QStyle* base = baseStyle();
    return QIcon(
        new DeferredIconEngine([base, standardIcon] { return base->standardIcon(standardIcon); }));
}

QPushButton* MakeSpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                             const QIcon& icon) {
    auto* button = new SpeedButton(icon, caption, parent);
    button->setFocusPolicy(Qt::StrongFocus);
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

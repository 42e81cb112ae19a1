// The program's style with standard pictures looked up when first drawn, and the buttons' pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

#include "ui/Widgets.h"

using namespace hb27;

namespace {

// A style that counts how often its standard pictures are asked for.
class CountingStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        ++asked;
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    // Mutable because standardIcon is const and still has to count.
    mutable int asked = 0;
};

// Asking for the pixmap is what makes an icon draw itself. The fixed format lets two images be
// compared by their pixels, whatever format each pixmap came in.
QImage Picture(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// The count goes from 0 to 1 at the first drawing and to 2 with the direct request used for
// comparison. Drawing the same icon again must leave it at 2.
TEST(DeferredIconStyle, AStandardPictureIsLookedUpWhenFirstDrawnAndLooksTheSame) {
    auto* counting = new CountingStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    DeferredIconStyle deferred(counting);  // takes the counting style over

    const QIcon icon = deferred.standardIcon(QStyle::SP_ArrowLeft);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(counting->asked, 0) << "nothing is looked up before the picture is needed";

    const QImage drawn = Picture(icon);
    EXPECT_EQ(counting->asked, 1);
    EXPECT_EQ(drawn, Picture(counting->standardIcon(QStyle::SP_ArrowLeft, nullptr, nullptr)));
    Picture(icon);
    EXPECT_EQ(counting->asked, 2) << "looked up once, and once more only for the comparison";
}

// The option belongs to the caller and may be gone by the time an icon is drawn, so a request that
// carries one cannot be put off. The returned icon is not needed; the count alone shows the
// lookup.
TEST(DeferredIconStyle, APictureThatDependsOnAStyleOptionIsTakenAtOnce) {
    auto* counting = new CountingStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    DeferredIconStyle deferred(counting);
    QStyleOption option;
    deferred.standardIcon(QStyle::SP_MessageBoxWarning, &option);
    EXPECT_EQ(counting->asked, 1);
}

TEST(DeferredIconStyle, TheApplicationsOwnStyleCanBeTakenOverAndWidgetsStillDrawPictures) {
    // As the program does at start-up: the style chosen becomes the proxy's base.
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
    // ASSERT rather than EXPECT, since the checks below say nothing about DeferredIconStyle unless
    // it really is the application's style.
    ASSERT_NE(dynamic_cast<DeferredIconStyle*>(QApplication::style()), nullptr);
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DialogOkButton);
    EXPECT_FALSE(icon.pixmap(QSize(16, 16)).isNull());
    QPushButton* button = MakeSpeedButton(
        nullptr, QStringLiteral("b"), QStringLiteral("Cerrar"),
        ButtonIcon(QStringLiteral("no-such-picture-anywhere"), QStyle::SP_DialogCloseButton));
    EXPECT_FALSE(button->icon().pixmap(QSize(16, 16)).isNull()) << "the standard picture stands in";
    // Made without a parent, so no other widget deletes it.
    delete button;
}

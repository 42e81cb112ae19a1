// The yardstick of the start-up benchmark: a bare Qt window with six buttons, as small as a Qt
// program that shows a window of the main menu's size can be.

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 1; i <= 6; ++i)
        layout->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i), &window));
    window.show();
    return app.exec();
}

// hb27: configures PX7 and QM9 display panels over Modbus RTU.

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "Application.h"
#include "BusyWaiter.h"
#include "Main.h"
#include "PortDirectory.h"
#include "Uart.h"

int main(int argc, char** argv) {
    hb27::Application app(argc, argv);
    hb27::BoxMessages messages;
    app.setReporter(&messages);
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("hb27"),
                                       app.style()->standardIcon(QStyle::SP_ComputerIcon)));
    try {
        // The devices present and the ones the operator chose, for the link to open.
        hb27::SystemDevices devices;
        hb27::PortBindings bindings(hb27::PortBindings::DefaultFile());
        hb27::PortDirectory directory(devices, bindings);
        // The fixed waits keep the windows painting and drop the operator's input.
        hb27::BusyWaiter waiter;
        hb27::Link link;
        link.waiter = &waiter;
        hb27::TForm1 form1(link, messages);
        form1.Form2->SetPortDirectory(&directory);
        waiter.KeepRunningDuringWaits(form1.Form10->Timer1);  // the about screen's colours
        form1.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form1.sizeHint(),
                                              app.primaryScreen()->availableGeometry()));
        QObject::connect(&form1, &hb27::TForm1::closed, &app, &QCoreApplication::quit);
        form1.show();
        app.exec();
    } catch (...) {
        // An error escaping start-up or the loop itself: reported, then the program ends.
        app.reportCurrentException();
    }
    return 0;
}

#include "ui/Application.h"

#include <exception>

namespace hb27 {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("HB27"));
    // An empty display name: the window system's title bar shows each caption exactly as the
    // window gives it. Left unset, Qt would add " — HB27" to every caption and show "HB27" for a
    // box that has none.
    setApplicationDisplayName(QStringLiteral(""));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

void Application::reportCurrentException() {
    QString text;
    try {
        throw;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        // Anything that is not an exception object is reported with an empty text.
    }
    if (reporter_) ReportError(*reporter_, text);
}

}  // namespace hb27

#pragma once
// The application object: an error that escapes any event handler ends up in the standard report
// instead of ending the program.

#include <QApplication>

#include "ui/Messages.h"

namespace hb27 {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    // Where escaped errors are reported; nothing is reported while none is set.
    void setReporter(Messages* reporter) { reporter_ = reporter; }
    Messages* reporter() const { return reporter_; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Reports the exception being handled (call from a catch block).
    void reportCurrentException();

private:
    Messages* reporter_ = nullptr;
};

// Runs an event handler and sends an error it throws to the standard report right here, rather
// than letting it unwind through Qt's event code, which is not built for that (it would leak the
// event and skip Qt's bookkeeping). Without an hb27::Application the error goes on.
template <class Handler>
void RunReported(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        auto* app = dynamic_cast<Application*>(QCoreApplication::instance());
        if (!app) throw;
        app->reportCurrentException();
    }
}

}  // namespace hb27

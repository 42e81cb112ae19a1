#pragma once
// The application object: an error that escapes any event handler ends up in the standard report
// instead of ending the program.

#include <QApplication>

#include "Messages.h"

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

}  // namespace hb27

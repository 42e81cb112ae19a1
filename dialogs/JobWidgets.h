#pragma once
// The parts the dialogs that work at the speed of the wire (find, save, load) share: the progress
// bar and the state line under it, the row of buttons with "Cancelar" and "Cerrar", and a dialog
// that runs its job on a thread of its own.

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <initializer_list>
#include <string>

#include "dialogs/Worker.h"
#include "jobs/PanelJobs.h"
#include "link/exchange/Engine.h"
#include "link/exchange/Link.h"

namespace hb27 {

// A progress bar of the given number of steps, at none, with no text of its own.
QProgressBar* MakeJobProgress(QWidget* parent, int steps, int minimumWidth = 0);

// The line under the progress bar that says what is going on.
QLabel* MakeStateLabel(QWidget* parent, const QString& text = {});

// "&Cancelar", which stops a job, and "Cerrar".
QPushButton* MakeCancelButton(QWidget* parent);
QPushButton* MakeCloseButton(QWidget* parent);

// The buttons in a row: the first ones at the left, the others at the right.
QHBoxLayout* MakeButtonRow(std::initializer_list<QPushButton*> left,
                           std::initializer_list<QPushButton*> right);

// "Espera de respuesta: [1000] ms": what a panel may take to answer the job's requests (the
// link's answer budget, which the program remembers). Its label ("Es&pera de respuesta" unless
// another caption is given) is the spin box's buddy.
QHBoxLayout* MakeAnswerBudgetRow(QWidget* parent, Link& link, const QString& caption = {});

// A dialog whose job (reading or writing the panel) runs on a thread of its own: "Cancelar" asks
// the job to stop, and the dialog cannot be closed while it runs. A dialog built on it makes the
// four widgets below and calls StopJob() in its destructor, before its own members go.
class JobDialog : public QDialog {
    Q_OBJECT
public:
    bool Working() const { return worker_.Running(); }
    // Asks a running job to stop and waits until it has (the main window closing).
    void StopJob() { worker_.Stop(); }

    // For the job's engine: the line held under the dialog's title, and a wait for another
    // holder (the clock's full-minute write) said on the state line. Called on the job's thread.
    void ShareLine(EngineOptions& options);
    // A job's engine: "Cancelar" stops it, and it shares the line under the dialog's name.
    void Prepare(EngineOptions& options);
    // A job's control: "Cancelar" stops it, and each step shows on the progress bar, in the
    // words `format` gives it.
    jobs::Control ShownSteps(std::function<QString(const jobs::Step&)> format);

    QProgressBar* progress = nullptr;
    QLabel* stateLabel = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* closeButton = nullptr;

public slots:
    void Cancel();

signals:
    // The job has ended.
    void ended();

protected:
    explicit JobDialog(QWidget* parent) : QDialog(parent) {}
    void reject() override;
    void changeEvent(QEvent* event) override;

    Worker worker_{this};

private:
    std::string title_;  // the window title, for the job's thread
};

}  // namespace hb27

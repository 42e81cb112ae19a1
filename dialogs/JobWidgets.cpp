/*
 * Builds the widgets the job dialogs have in common and joins JobDialog to the job it runs.
 * Control goes to the job through one flag, worker_.cancel, which Prepare gives to the engine and
 * ShownSteps to the step control. News comes back the other way: the functions called on the job's
 * thread make their text there and hand the change of the label or bar to worker_.Post. A dialog's
 * job calls Prepare and ShownSteps before its first request, so that cancelling works from the
 * start.
 */
#include "dialogs/JobWidgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSpinBox>

#include "lang/Language.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct JobWidgetsWords {
    Q_DECLARE_TR_FUNCTIONS(JobWidgetsWords)
};
}  // namespace

QProgressBar* MakeJobProgress(QWidget* parent, int steps, int minimumWidth) {
    auto* progress = new QProgressBar(parent);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setRange(0, steps);
    progress->setValue(0);
    // An empty format keeps the bar from showing Qt's own percentage before a job has given it any
    // text.
    progress->setFormat(QString());
    if (minimumWidth > 0) progress->setMinimumWidth(minimumWidth);
    return progress;
}

QHBoxLayout* MakeAnswerBudgetRow(QWidget* parent, Link& link, const QString& given) {
    const QString caption = given.isEmpty() ? JobWidgetsWords::tr("Es&pera de respuesta") : given;
    auto* box = new QSpinBox(parent);
    box->setObjectName(QStringLiteral("answerBudgetBox"));
    box->setRange(20, 60000);
    box->setSingleStep(100);
    box->setSuffix(QStringLiteral(" ms"));
    // Set before the signal is connected, so building the row writes nothing back to the link.
    box->setValue(static_cast<int>(link.answerBudget.count()));
    box->setToolTip(JobWidgetsWords::tr(
        "Lo que el panel puede tardar en responder, además del tiempo de la trama en la línea. "
        "La espera termina en cuanto llega la respuesta entera. La búsqueda de paneles usa su "
        "propio tiempo, más corto."));
    // The link is held by reference and must outlive the parent, whose destruction ends the
    // connection.
    QObject::connect(box, &QSpinBox::valueChanged, parent,
                     [&link](int ms) { link.answerBudget = std::chrono::milliseconds(ms); });
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QStringLiteral("answerBudgetLabel"));
    label->setBuddy(box);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(box);
    row->addStretch(1);
    return row;
}

QLabel* MakeStateLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("stateLabel"));
    label->setWordWrap(true);
    return label;
}

QPushButton* MakeCancelButton(QWidget* parent) {
    return MakeSpeedButton(parent, QStringLiteral("cancelButton"), JobWidgetsWords::tr("&Cancelar"),
                           ButtonIcon(QStringLiteral("process-stop"), QStyle::SP_BrowserStop));
}

QPushButton* MakeCloseButton(QWidget* parent) {
    return MakeSpeedButton(
        parent, QStringLiteral("closeButton"), JobWidgetsWords::tr("Cerrar"),
        ButtonIcon(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton));
}

QHBoxLayout* MakeButtonRow(std::initializer_list<QPushButton*> left,
                           std::initializer_list<QPushButton*> right) {
    auto* row = new QHBoxLayout;
    for (QPushButton* button : left)
        row->addWidget(button);
    row->addStretch(1);
    for (QPushButton* button : right)
        row->addWidget(button);
    return row;
}

void JobDialog::Cancel() {
    if (Working()) {
        // This only raises the flag and returns; the job is still running afterwards, so the
        // buttons stay as they are until its ending function runs.
        worker_.cancel = true;
        stateLabel->setText(JobWidgetsWords::tr("Cancelando…"));
    }
}

void JobDialog::changeEvent(QEvent* event) {
    // Kept as a std::string so that the job can name itself as the line's holder without asking
    // the widget for its title from another thread.
    if (event->type() == QEvent::WindowTitleChange) title_ = windowTitle().toStdString();
    QDialog::changeEvent(event);
}

void JobDialog::ShareLine(EngineOptions& options) {
    options.owner = title_;
    options.lineWaiting = [this](const std::string& holder) {
        const QString text =
            JobWidgetsWords::tr(
                "Esperando a «%1»: la línea está ocupada; el trabajo sigue después…")
                .arg(HolderText(holder));
        worker_.Post([this, text] { stateLabel->setText(text); });
    };
}

void JobDialog::Prepare(EngineOptions& options) {
    options.cancel = &worker_.cancel;
    ShareLine(options);
}

jobs::Control JobDialog::ShownSteps(std::function<QString(const jobs::Step&)> format) {
    // The control keeps pointers to the flag and to the dialog, so it must not outlive the dialog.
    // The format function runs on the job's thread and should only make text.
    return {&worker_.cancel, [this, format = std::move(format)](const jobs::Step& step) {
                const QString text = format(step);
                worker_.Post([this, step, text] {
                    progress->setValue(step.index);
                    progress->setFormat(text);
                });
            }};
}

void JobDialog::reject() {
    // Escape and the window's own close button arrive here too, not just "Cerrar".
    if (Working()) return;  // "Cancelar" first; the job ends within one transaction
    QDialog::reject();
}

}  // namespace hb27

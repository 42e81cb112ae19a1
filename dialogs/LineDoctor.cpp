/*
 * Runs a line diagnosis on a worker thread and shows its progress, findings and verdict as they
 * come in. Diagnose() hands the worker a job that fills a shared report; what the job tells on the
 * way is posted back to the window, where OnProgress moves the bar and each finding is appended to
 * findings_, and OnEnded then replaces that list with the finished report. rows_ is rebuilt from
 * findings_ by ShowFindings after each change, so an index means the same finding in both, and
 * ApplyFix relies on that. The link is shared with the job, so fixes are refused while it runs.
 */
#include "dialogs/LineDoctor.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QStyle>
#include <cmath>
#include <memory>

#include "dialogs/EngineTexts.h"
#include "lang/Language.h"
#include "ui/Texts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct LineDoctorWords {
    // Gives this plain struct a static tr(), so the free functions here, which belong to no
    // QObject, and the dialog's methods look their words up under one translation context.
    Q_DECLARE_TR_FUNCTIONS(LineDoctorWords)
};

// The progress bar counts in thousandths of the run.
constexpr int kProgressSteps = 1000;

// A finding's words in the run's language, the settings named as this program's windows do
// (the echo as the connection settings' check box, the answer budget as the dialogs' label),
// quoted.
QString Words(const jobs::DoctorText& text) {
    // No words give an empty string, which callers test: OnProgress then keeps the state line as
    // it is, and AddRow leaves out the evidence or action line.
    if (text.empty()) return {};
    const FrameWords words = InstalledFrameWords();
    const jobs::SettingNames names = [&words](jobs::DoctorSetting setting) {
        QString name;
        // The echo and the answer budget are named here; the other settings get their name from
        // WindowSettingName.
        if (setting == jobs::DoctorSetting::Echo)
            name = LineDoctorWords::tr("Suprimir eco del adaptador");
        else if (setting == jobs::DoctorSetting::AnswerBudget)
            name = LineDoctorWords::tr("Espera de respuesta");
        else
            name = QString::fromStdString(jobs::WindowSettingName(setting, words));
        return LineDoctorWords::tr("«%1»").arg(name).toStdString();
    };
    return QString::fromStdString(jobs::DoctorWords(text, words, names));
}

QString StepName(jobs::DoctorStep step) {
    switch (step) {
        case jobs::DoctorStep::Port:
            return LineDoctorWords::tr("Puerto");
        case jobs::DoctorStep::Listen:
            return LineDoctorWords::tr("Escuchar el bus");
        case jobs::DoctorStep::Ask:
            return LineDoctorWords::tr("Preguntar al panel");
        case jobs::DoctorStep::Search:
            return LineDoctorWords::tr("Buscar el panel con otros ajustes");
        // Done has no case text of its own: it breaks out to the return below the switch, which
        // also spares the compiler a path without a value.
        case jobs::DoctorStep::Done:
            break;
    }
    return LineDoctorWords::tr("Terminado");
}

QString VerdictText(const jobs::DoctorReport& report) {
    QString text;
    switch (report.verdict) {
        case jobs::DoctorVerdict::Healthy:
            text = LineDoctorWords::tr("El panel responde bien con los ajustes actuales.");
            break;
        case jobs::DoctorVerdict::FoundCause:
            text = LineDoctorWords::tr("Diagnóstico terminado: lo que más importa va primero.");
            break;
        case jobs::DoctorVerdict::NothingHeard:
            text = LineDoctorWords::tr("No se ha oído nada en la línea con ningún ajuste.");
            break;
        case jobs::DoctorVerdict::Cancelled:
            text = LineDoctorWords::tr("Diagnóstico cancelado: lo encontrado hasta aquí.");
            break;
    }
    // The verdict is followed by how long the run took, whichever way it ended, a cancelled one
    // included.
    return text + LineDoctorWords::tr(" (%1)").arg(DurationText(report.seconds));
}

// A finding's picture: a good line, a note beside a good answer, or something in the way.
QStyle::StandardPixmap FindingPixmap(const jobs::DoctorFinding& f) {
    // The cause is tested before the advisory flag, so a healthy finding gets the tick even if it
    // is also marked as advisory.
    if (f.cause == jobs::DoctorCause::Healthy) return QStyle::SP_DialogApplyButton;
    if (f.advisory) return QStyle::SP_MessageBoxInformation;
    return QStyle::SP_MessageBoxWarning;
}

QString Seconds(std::chrono::milliseconds ms) {
    // Rounds to tenths of a second: 1250 ms gives 12.5, rounded to 13, so 1.3; 2000 ms gives 20,
    // so 2.
    return FloatToStr(std::round(static_cast<double>(ms.count()) / 100.0) / 10.0);
}

}  // namespace

LineDoctorDialog::LineDoctorDialog(Link& link, QWidget* parent) : JobDialog(parent), link_(link) {
    setObjectName(QStringLiteral("LineDoctor"));
    setWindowTitle(LineDoctorWords::tr("Diagnóstico de la línea"));
    introLabel = MakeStateLabel(this);
    introLabel->setObjectName(QStringLiteral("introLabel"));
    introLabel->setText(LineDoctorWords::tr(
        "Comprueba el puerto, escucha el bus sin enviar nada, pregunta al panel varias veces con "
        "los ajustes actuales y, si no responde, lo busca con otros formatos, velocidades y "
        "direcciones. Cada hallazgo dice la causa, en qué se nota y qué hacer; el monitor muestra "
        "cada byte."));
    connectionLabel = MakeStateLabel(this);
    connectionLabel->setObjectName(QStringLiteral("connectionLabel"));
    connectionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    progress = MakeJobProgress(this, kProgressSteps, 520);
    progress->setTextVisible(true);
    stateLabel = MakeStateLabel(this, LineDoctorWords::tr("Pulse «Diagnosticar» para empezar."));

    // Made without a parent because setWidget below hands it to the scroll area, which owns it
    // from then on.
    findingsBox_ = new QWidget;
    findingsBox_->setObjectName(QStringLiteral("findingsBox"));
    findingsLayout_ = new QVBoxLayout(findingsBox_);
    findingsLayout_->setContentsMargins(4, 4, 4, 4);
    // This stretch stays the last item of the layout and keeps the findings packed at the top;
    // AddRow counts on it when it picks the place for a new row.
    findingsLayout_->addStretch(1);
    findingsArea = new QScrollArea(this);
    findingsArea->setObjectName(QStringLiteral("findingsArea"));
    findingsArea->setWidgetResizable(true);
    findingsArea->setWidget(findingsBox_);
    findingsArea->setMinimumHeight(240);
    findingsLabel = MakeLabel(this, QStringLiteral("findingsLabel"),
                              LineDoctorWords::tr("Hallazgos"), findingsArea);
    findingsArea->setAccessibleName(findingsLabel->text());

    diagnoseButton = MakeSpeedButton(
        this, QStringLiteral("diagnoseButton"), LineDoctorWords::tr("&Diagnosticar"),
        ButtonIcon(QStringLiteral("system-run"), QStyle::SP_MediaPlay));
    cancelButton = MakeCancelButton(this);
    closeButton = MakeCloseButton(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(introLabel);
    layout->addWidget(connectionLabel);
    layout->addWidget(progress);
    layout->addWidget(stateLabel);
    layout->addWidget(findingsLabel);
    layout->addWidget(findingsArea, 1);
    layout->addLayout(MakeButtonRow({diagnoseButton, cancelButton}, {closeButton}));
    setMinimumWidth(600);

    // Single shot with no delay: the timer fires once, when control is back in the event loop,
    // which is what DiagnoseSoon needs.
    startSoon_.setSingleShot(true);
    startSoon_.setInterval(0);
    connect(&startSoon_, &QTimer::timeout, this, &LineDoctorDialog::Diagnose);
    connect(diagnoseButton, &QPushButton::clicked, this, &LineDoctorDialog::Diagnose);
    connect(cancelButton, &QPushButton::clicked, this, &JobDialog::Cancel);
    connect(closeButton, &QPushButton::clicked, this, &LineDoctorDialog::reject);
    // Needs the buttons made above; rows_ is still empty here, so only "Diagnosticar" and
    // "Cancelar" are set.
    SetRunning(false);
    ShowConnection();
}

LineDoctorDialog::~LineDoctorDialog() {
    // The job uses this dialog and its link, so it must have stopped before the members are
    // destroyed; the base class's destructor would run too late for that.
    StopJob();
}

void LineDoctorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The settings may have changed on another screen while the window was hidden. During a run
    // the line keeps what Diagnose wrote, as the job is using the link.
    if (!Diagnosing()) ShowConnection();
}

void LineDoctorDialog::ShowConnection() {
    const LinkSettings& s = link_.settings;
    QString text = LineDoctorWords::tr("%1 (%2) · %3 · dirección %4 · «Espera de respuesta» %5 ms")
                       .arg(PortText(s.portIndex))
                       .arg(QString::fromStdString(ResolvePortPath(link_, s.portIndex)))
                       .arg(LineText(s.frameFormatIndex, s.baudIndex))
                       .arg(s.slaveAddress)
                       .arg(link_.answerBudget.count());
    if (s.dropEcho) text += LineDoctorWords::tr(" · eco del adaptador suprimido");
    connectionLabel->setText(text);
}

void LineDoctorDialog::SetRunning(bool running) {
    // "Cerrar" stays: closing the window cancels a run first.
    diagnoseButton->setEnabled(!running);
    cancelButton->setEnabled(running);
    // A fix can be pressed only between runs and only once: its note, shown by ApplyFix, marks it
    // as made. isHidden() tells whether the note itself was hidden, so the test also holds while
    // the whole window is not on screen, where isVisible() would be false for every note.
    for (const Row& row : rows_)
        if (row.fix) row.fix->setEnabled(!running && row.fixed->isHidden());
}

void LineDoctorDialog::DiagnoseSoon() {
    // Starting a timer that is already pending restarts it, so several calls before the event loop
    // returns still give one run.
    startSoon_.start();
}

void LineDoctorDialog::Diagnose() {
    if (Diagnosing()) return;
    // A start still pending from DiagnoseSoon is dropped, since this run answers it.
    startSoon_.stop();
    findings_.clear();
    // Cancelled stands until OnEnded stores the real verdict, which keeps FindingsInWords empty
    // for a run that never gets that far.
    verdict_ = jobs::DoctorVerdict::Cancelled;
    ShowFindings();
    ShowConnection();
    progress->setValue(0);
    progress->setFormat(QString());
    stateLabel->setText(LineDoctorWords::tr("Diagnosticando…"));

    // The doctor drives the program's own link (its port, settings and observer, so the monitor
    // sees each byte) and holds its line for the run: nothing else sends meanwhile.
    auto report = std::make_shared<jobs::DoctorReport>();
    // The job works on its own copy, so changing `options` during a run affects only the next one.
    jobs::DoctorOptions run = options;
    run.owner = kLineDoctorHolder;
    // Both functions hold the shared report: the first fills it on the job's thread, and the
    // second reads it once the job is over, so it lives as long as either needs it.
    worker_.Start(
        [this, run, report] {
            jobs::DoctorControl control;
            // The same flag that reject() sets, so the doctor sees the request while it runs.
            control.cancel = &worker_.cancel;
            control.progress = [this](const jobs::DoctorProgress& p) {
                // Called on the job's thread, where widgets must not be touched, so the progress
                // is copied and posted to the window. The finding below goes the same way.
                worker_.Post([this, p] { OnProgress(p); });
            };
            control.found = [this](const jobs::DoctorFinding& f) {
                worker_.Post([this, f] {
                    // A finding may still be waiting in the queue when reject() has already
                    // stopped the run; it is dropped then instead of being added to a finished
                    // list.
                    if (!Diagnosing()) return;
                    findings_.push_back(f);
                    ShowFindings();
                });
            };
            *report = jobs::RunDoctor(link_, run, control);
        },
        [this, report] { OnEnded(*report); });
    // Comes after Start because ShowFindings above set the buttons while no run was going yet.
    SetRunning(true);
}

void LineDoctorDialog::OnProgress(const jobs::DoctorProgress& p) {
    // Drops progress that was posted before the run stopped but is delivered afterwards, so it
    // cannot overwrite the final texts.
    if (!Diagnosing()) return;
    // The fraction runs from 0 to 1 over the whole run: 0.3337 becomes 333.7 and is shown as step
    // 334 of 1000.
    progress->setValue(static_cast<int>(std::lround(p.fraction * kProgressSteps)));
    // stepIndex counts from 0, so the first step reads as "Paso 1"; the minimum keeps the number
    // from passing the total. Done is shown by its name alone.
    progress->setFormat(p.step == jobs::DoctorStep::Done
                            ? StepName(p.step)
                            : LineDoctorWords::tr("Paso %1 de %2: %3")
                                  .arg(std::min(p.stepIndex + 1, jobs::kDoctorSteps))
                                  .arg(jobs::kDoctorSteps)
                                  .arg(StepName(p.step)));
    const QString words = Words(p.words);
    if (!words.isEmpty()) stateLabel->setText(words);
}

void LineDoctorDialog::OnEnded(const jobs::DoctorReport& report) {
    // The report's order, the cause that matters first.
    findings_ = report.findings;
    verdict_ = report.verdict;
    SetRunning(false);
    ShowFindings();
    if (report.verdict == jobs::DoctorVerdict::Cancelled) {
        // The bar stays where the run stopped and shows that as a percentage: 400 of 1000 steps
        // reads "40 %".
        progress->setFormat(QStringLiteral("%p %"));
    } else {
        progress->setValue(kProgressSteps);
        progress->setFormat(StepName(jobs::DoctorStep::Done));
    }
    stateLabel->setText(VerdictText(report));
    ShowConnection();
    // Sent last, so a receiver already finds the final findings, verdict and texts in place.
    emit ended();
}

// Rebuilds the list from scratch. Deleting a box also deletes its labels and button and takes it
// out of the layout, so Row pointers kept from before are dead, and the notes of fixes made are
// gone. ApplyFix must not call this: it runs from a click on a button that lives in one of these
// boxes.
void LineDoctorDialog::ShowFindings() {
    for (const Row& row : rows_)
        delete row.box;
    rows_.clear();
    for (std::size_t i = 0; i < findings_.size(); ++i)
        rows_.push_back(AddRow(findings_[i], static_cast<int>(i)));
    // New fix buttons start enabled, so they are set here to match whether a run is going.
    SetRunning(Diagnosing());
}

LineDoctorDialog::Row LineDoctorDialog::AddRow(const jobs::DoctorFinding& f, int index) {
    // The object names are built from the cause, so two findings with the same cause carry the
    // same names.
    const QString key = QString::fromLatin1(jobs::CauseKey(f.cause));
    Row row;
    row.box = new QFrame(findingsBox_);
    row.box->setObjectName(QStringLiteral("finding_") + key);
    static_cast<QFrame*>(row.box)->setFrameShape(QFrame::StyledPanel);

    auto* picture = new QLabel(row.box);
    picture->setObjectName(QStringLiteral("picture_") + key);
    picture->setPixmap(style()->standardIcon(FindingPixmap(f)).pixmap(24, 24));
    picture->setAlignment(Qt::AlignTop);

    // A port problem that brings no evidence of its own shows the port's name instead, so the
    // operator still sees which port is meant.
    QString evidence = Words(f.evidence);
    if (evidence.isEmpty() && f.cause == jobs::DoctorCause::PortProblem)
        evidence = PortText(f.port);
    // The label is rich text, so the words are escaped; a "<" or "&" in them would otherwise be
    // read as markup.
    QString html = QStringLiteral("<b>%1</b>").arg(Words(f.line).toHtmlEscaped());
    if (!evidence.isEmpty()) html += QStringLiteral("<br>") + evidence.toHtmlEscaped();
    const QString action = Words(f.action);
    if (!action.isEmpty())
        html += QStringLiteral("<br>") +
                LineDoctorWords::tr("Qué hacer: %1").arg(action.toHtmlEscaped());
    row.text = new QLabel(html, row.box);
    row.text->setObjectName(QStringLiteral("text_") + key);
    row.text->setTextFormat(Qt::RichText);
    row.text->setWordWrap(true);
    row.text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row.fixed = new QLabel(row.box);
    row.fixed->setObjectName(QStringLiteral("fixed_") + key);
    row.fixed->setWordWrap(true);
    // Hidden until the fix is made; SetRunning reads this state to decide whether the button may
    // be pressed.
    row.fixed->hide();

    auto* words = new QVBoxLayout;
    words->addWidget(row.text);
    words->addWidget(row.fixed);
    auto* line = new QHBoxLayout(row.box);
    line->addWidget(picture, 0, Qt::AlignTop);
    line->addLayout(words, 1);
    if (f.fix) {
        row.fix = new QPushButton(FixText(*f.fix), row.box);
        row.fix->setObjectName(QStringLiteral("fix_") + key);
        // Push buttons in a dialog are auto-default, so without this Enter could press a fix and
        // change the settings unasked.
        row.fix->setAutoDefault(false);
        // The index stays right because every change of findings_ is followed by ShowFindings,
        // which replaces the rows and these connections.
        connect(row.fix, &QPushButton::clicked, this, [this, index] { ApplyFix(index); });
        line->addWidget(row.fix, 0, Qt::AlignTop);
    }
    // Inserts before the closing stretch, so rows keep the order of the findings: with two rows
    // and the stretch the count is 3, and the new row goes in at 2.
    findingsLayout_->insertWidget(findingsLayout_->count() - 1, row.box);
    return row;
}

QString LineDoctorDialog::FixText(const jobs::DoctorFix& fix) {
    switch (fix.kind) {
        case jobs::DoctorFix::Kind::AnswerBudget:
            return LineDoctorWords::tr("Subir «Espera de respuesta» a %1 s")
                .arg(Seconds(fix.answerBudget));
        case jobs::DoctorFix::Kind::Settings:
            return LineDoctorWords::tr("Usar dirección %1, %2, %3")
                .arg(fix.address)
                .arg(QString::fromLatin1(FrameFormatText(fix.frameFormatIndex)))
                .arg(BaudOfIndex(fix.baudIndex));
        case jobs::DoctorFix::Kind::DropEcho:
            // dropEcho is the state the fix will set, so the button offers to turn the suppression
            // on or off accordingly.
            return fix.dropEcho ? LineDoctorWords::tr("Suprimir el eco del adaptador")
                                : LineDoctorWords::tr("Dejar de suprimir el eco del adaptador");
    }
    return {};
}

// The fix only chooses the sentence; the values are read from the link, so the note tells what is
// in force now. It has to be called after the fix is applied.
QString LineDoctorDialog::FixedText(const jobs::DoctorFix& fix) const {
    switch (fix.kind) {
        case jobs::DoctorFix::Kind::AnswerBudget:
            return LineDoctorWords::tr("Hecho: «Espera de respuesta» es ahora %1 ms.")
                .arg(link_.answerBudget.count());
        case jobs::DoctorFix::Kind::Settings:
            return LineDoctorWords::tr(
                       "Hecho: las comunicaciones usan ahora la dirección %1, %2 (Configuración "
                       "comunicaciones lo muestra).")
                .arg(link_.settings.slaveAddress)
                .arg(LineText(link_.settings.frameFormatIndex, link_.settings.baudIndex));
        case jobs::DoctorFix::Kind::DropEcho:
            return link_.settings.dropEcho
                       ? LineDoctorWords::tr(
                             "Hecho: se suprime el eco del adaptador («Suprimir eco del "
                             "adaptador», marcado en Configuración comunicaciones).")
                       : LineDoctorWords::tr("Hecho: ya no se suprime el eco del adaptador.");
    }
    return {};
}

void LineDoctorDialog::ApplyFix(int index) {
    // This is a public slot, so the index may come from anywhere; one out of range, or a finding
    // without a fix, is ignored.
    if (Diagnosing() || index < 0 || index >= static_cast<int>(rows_.size())) return;
    const jobs::DoctorFinding& finding = findings_[static_cast<std::size_t>(index)];
    if (!finding.fix) return;
    // A copy, because fixApplied passes it on at the end, and a receiver that starts a new run
    // clears findings_.
    const jobs::DoctorFix fix = *finding.fix;
    // As if entered on the connection settings screen: the port reopens at new settings when
    // it was open.
    const bool reopen = fix.kind == jobs::DoctorFix::Kind::Settings && link_.portOpen();
    jobs::ApplyFix(link_, fix);
    if (reopen) {
        ClosePort(link_);
        OpenPort(link_, link_.settings.portIndex, link_.settings.frameFormatIndex,
                 link_.settings.baudIndex);
    }
    const Row& row = rows_[static_cast<std::size_t>(index)];
    const QString done = FixedText(fix);
    row.fixed->setText(done);
    row.fixed->show();
    row.fix->setEnabled(false);
    stateLabel->setText(done + LineDoctorWords::tr(" Pulse «Diagnosticar» para comprobarlo."));
    ShowConnection();
    emit fixApplied(fix);
}

void LineDoctorDialog::reject() {
    if (Diagnosing()) {
        // Closing the window stops the run first; its end is told when the window's thread gets
        // to it.
        worker_.cancel = true;
        stateLabel->setText(LineDoctorWords::tr("Cancelando…"));
        StopJob();
        SetRunning(false);
    }
    // Keeps a start asked for by DiagnoseSoon from beginning a run in a window that has just
    // closed.
    startSoon_.stop();
    QDialog::reject();  // not JobDialog's, which waits for the job
}

QList<report::DoctorNote> LineDoctorDialog::FindingsInWords() const {
    QList<report::DoctorNote> notes;
    // Cancelled covers both a dialog that has not run yet and a run cut short, so partial findings
    // do not reach the report.
    if (Diagnosing() || verdict_ == jobs::DoctorVerdict::Cancelled) return notes;
    for (const jobs::DoctorFinding& f : findings_)
        notes.append({Words(f.line), Words(f.evidence), Words(f.action)});
    return notes;
}

}  // namespace hb27

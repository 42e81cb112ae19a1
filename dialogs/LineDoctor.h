#pragma once
// "Diagnóstico de la línea": the line doctor's window. It runs the doctor's steps on the
// program's own link, on a thread of its own (the job's), holding the line meanwhile, so the
// traffic monitor sees every byte it sends and hears; it shows the step running and a progress
// bar, lists each finding with its cause, its evidence and what to do, and offers the fix a
// finding has as one button that changes the connection settings every screen uses.

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "dialogs/JobWidgets.h"
#include "jobs/Doctor.h"
#include "link/exchange/Link.h"
#include "report/Report.h"

namespace hb27 {

// The name the line is held under while the doctor runs (the status line and the other
// holders' waits show it), marked for the translations.
inline constexpr const char* kLineDoctorHolder =
    QT_TRANSLATE_NOOP("hb27::LineHolders", "Diagnóstico de la línea");

class LineDoctorDialog : public JobDialog {
    Q_OBJECT
public:
    explicit LineDoctorDialog(Link& link, QWidget* parent = nullptr);
    ~LineDoctorDialog() override;  // stops a run and waits for it

    // The doctor's waits and counts (a test shortens them); the line is held under the window's
    // name whatever `owner` says.
    jobs::DoctorOptions options;

    bool Diagnosing() const { return Working(); }
    // The findings of the last run (those so far while it runs), in the order shown.
    const std::vector<jobs::DoctorFinding>& Findings() const { return findings_; }
    // The same in the run's language, as the commissioning report lists them; empty until a run
    // has ended.
    QList<report::DoctorNote> FindingsInWords() const;
    // How the last run ended (Cancelled before the first run and while one runs).
    jobs::DoctorVerdict Verdict() const { return verdict_; }

    // One finding as the window shows it: its words, its fix button and the note of what the
    // fix did. Named "finding_<cause>", "fix_<cause>" and "fixed_<cause>" (the cause's key).
    struct Row {
        QWidget* box = nullptr;
        QLabel* text = nullptr;
        QPushButton* fix = nullptr;  // none for a finding without a fix
        QLabel* fixed = nullptr;
    };
    const std::vector<Row>& Rows() const { return rows_; }

    QLabel* introLabel;
    QLabel* connectionLabel;  // the port, device, line and address the doctor checks
    QLabel* findingsLabel;
    QScrollArea* findingsArea;
    QPushButton* diagnoseButton;

    // The words of a fix's button: "Subir «Espera de respuesta» a 2 s", "Usar dirección 9, 8e1,
    // 19200", "Suprimir el eco del adaptador".
    static QString FixText(const jobs::DoctorFix& fix);

public slots:
    // Starts a run (nothing when one runs).
    void Diagnose();
    // Starts a run once the event loop is back (the box that offered the doctor has closed and
    // the exchange that failed has ended).
    void DiagnoseSoon();
    // Makes the fix of finding `row`, as the operator's click on its button does.
    void ApplyFix(int row);
    // Closes the window; during a run it cancels the run first and waits for it to stop.
    void reject() override;

signals:
    // A fix changed the link's settings (the main window remembers an echo choice).
    void fixApplied(const jobs::DoctorFix& fix);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnProgress(const jobs::DoctorProgress& progress);
    void OnEnded(const jobs::DoctorReport& report);
    void ShowFindings();
    Row AddRow(const jobs::DoctorFinding& finding, int index);
    void SetRunning(bool running);
    void ShowConnection();
    QString FixedText(const jobs::DoctorFix& fix) const;

    Link& link_;
    QWidget* findingsBox_;
    QVBoxLayout* findingsLayout_;
    QTimer startSoon_;
    std::vector<jobs::DoctorFinding> findings_;
    std::vector<Row> rows_;
    jobs::DoctorVerdict verdict_ = jobs::DoctorVerdict::Cancelled;
};

}  // namespace hb27

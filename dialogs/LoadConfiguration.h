#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <optional>

#include "backup/Backup.h"
#include "dialogs/JobWidgets.h"
#include "jobs/PanelJobs.h"
#include "link/exchange/Link.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

namespace hb27 {

// "Cargar configuración": checks a saved configuration as the command line's restore does, reads
// the panel, shows every field that would change, and only after "Enviar" writes the ticked
// blocks (the communication block only when ticked, after the question the communication change
// screen asks, and last; never the clock or the status flags), reads them back and shows what
// differs still, also in the blocks left unsent. The register image takes a value from the file
// only once the panel has confirmed it, so the screens show what the panel holds.
class LoadConfigurationDialog : public JobDialog {
    Q_OBJECT
public:
    LoadConfigurationDialog(Link& link, Messages& messages, FileDialogs& files,
                            QWidget* parent = nullptr);
    ~LoadConfigurationDialog() override;

    // Loads and checks a file, then reads the panel and fills the table (what "Abrir…" does
    // after the file dialog). False when the file is refused.
    bool Open(const QString& path);

    QLineEdit* fileEdit;
    QPushButton* openButton;
    QMap<QString, QCheckBox*> blockBoxes;  // by block name, the blocks a restore may write
    QTableWidget* table;                   // block, field, on the panel, in the file
    QPushButton* sendButton;

public slots:
    void OpenClick();
    void Send();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadPanel();
    void ShowDifferences(const QList<backup::Difference>& diffs);
    void SetWorking(bool working);
    void SendEnded(const jobs::WriteOutcome& outcome, const std::vector<const BlockInfo*>& sent);
    void CommEnded(const jobs::CommOutcome& comm);
    QList<backup::Difference> DifferencesWith(
        const std::map<QString, backup::Registers>& panel) const;

    Link& link_;
    Messages& messages_;
    FileDialogs& files_;
    std::optional<backup::Backup> file_;
    std::map<QString, backup::Registers> panel_;  // what the panel holds, as last read
    QString folder_;
};

}  // namespace hb27

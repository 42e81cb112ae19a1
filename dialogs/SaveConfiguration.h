#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "backup/Backup.h"
#include "dialogs/JobWidgets.h"
#include "link/exchange/Link.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

namespace hb27 {

// "Guardar configuración": reads every block of the panel at the speed of the wire and saves
// them in one file, the same as the command line's backup. A block that cannot be read is named
// with the reason; a file with the blocks read so far is written only if the operator asks for it.
class SaveConfigurationDialog : public JobDialog {
    Q_OBJECT
public:
    SaveConfigurationDialog(Link& link, Messages& messages, FileDialogs& files,
                            QWidget* parent = nullptr);
    ~SaveConfigurationDialog() override;

    // The file last saved, empty when none.
    const QString& SavedPath() const { return savedPath_; }
    // The name the file dialog proposes: panel-<address>-<date>.json in the last folder used.
    QString ProposedPath() const;

    QLabel* panelLabel;
    QPushButton* saveButton;

public slots:
    void ReadAndSave();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Finish(const backup::Backup& read, const QString& failure, int blocksRead);
    void SetWorking(bool working);

    Link& link_;
    Messages& messages_;
    FileDialogs& files_;
    QString savedPath_;
    QString folder_;
};

}  // namespace hb27

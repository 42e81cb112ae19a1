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

#include "Backup.h"
#include "FileDialogs.h"
#include "JobWidgets.h"
#include "Messages.h"
#include "Modbus.h"

namespace hb27 {

// "Cargar configuración": checks a saved configuration as the command line's restore does, reads
// the panel, shows every field that would change, and only after "Enviar" writes the ticked
// blocks (the communication block only when ticked, and last; never the clock or the status
// flags), reads them back and shows what differs still. The register image then holds what was
// written, so the screens show it.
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
    QList<backup::Difference> DifferencesWith(
        const std::map<QString, backup::Registers>& panel) const;

    Link& link_;
    Messages& messages_;
    FileDialogs& files_;
    std::optional<backup::Backup> file_;
    QString folder_;
};

}  // namespace hb27

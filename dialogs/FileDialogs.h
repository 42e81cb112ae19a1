#pragma once
// The standard file dialogs behind a seam, so tests can answer them instead of blocking.

#include <QFileDialog>
#include <QString>

namespace hb27 {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The file chosen, or empty when the operator cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                 const QString& filter) = 0;
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
};

// The real thing: the desktop's standard dialogs.
class StandardFileDialogs final : public FileDialogs {
public:
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                         const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }
};

// What the configuration files are called in the dialogs.
inline QString ConfigurationFilter() {
    return QStringLiteral("Configuración de panel (*.json);;Todos los archivos (*)");
}

}  // namespace hb27

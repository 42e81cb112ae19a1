#pragma once
// The file dialogs behind a seam, so tests can answer them instead of blocking.

#include <QString>

class QWidget;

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

// The real thing: Qt's own file dialogs rather than the desktop's, so that they speak the
// language of the program's windows (the desktop's dialogs speak the desktop's).
class StandardFileDialogs final : public FileDialogs {
public:
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                         const QString& filter) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
};

// What the configuration files are called in the dialogs.
QString ConfigurationFilter();

}  // namespace hb27

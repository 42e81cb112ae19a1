/*
 * Asks for a file to save or open through Qt's modal dialogs and hands back the chosen path, with
 * the filter text supplied by the caller, for instance from ConfigurationFilter.
 */
#include "ui/FileDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace hb27 {
namespace {
// This file's words, for the translations.
struct FileDialogsWords {
    Q_DECLARE_TR_FUNCTIONS(FileDialogsWords)
};
}  // namespace

QString StandardFileDialogs::SaveFileName(QWidget* parent, const QString& caption,
                                          const QString& proposed, const QString& filter) {
    // The null drops the report of which filter was picked: the caller gets the path alone.
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString StandardFileDialogs::OpenFileName(QWidget* parent, const QString& caption,
                                          const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString ConfigurationFilter() {
    // The ";;" separates two filters, so a translation must keep it and the patterns in
    // parentheses.
    return FileDialogsWords::tr("Configuración de panel (*.json);;Todos los archivos (*)");
}

}  // namespace hb27

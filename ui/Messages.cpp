#include "ui/Messages.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "link/Modbus.h"
#include "ui/PortTexts.h"

namespace hb27 {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void BoxMessages::Show(const QString& text, const QString& caption, MessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok);
    box.exec();
}

bool BoxMessages::AskOkCancel(const QString& text, const QString& caption, MessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok | QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void BoxMessages::ShowDetailed(const QString& text, const QString& caption, MessageIcon icon,
                               const QString& detail) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok);
    box.setDetailedText(detail);
    box.exec();
}

bool BoxMessages::AskYesNo(const QString& text, const QString& caption, MessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void CommunicationError(Messages& messages, const Link& link, MessageIcon icon,
                        const QString& text) {
    // The port that would not open, or the line lost under the open port: said with the first
    // failure, not only with the next attempt's.
    const JournalEntry last = link.journal.Last();
    std::string reason = PortDiagnosisText(last.port);
    if (reason.empty() && last.outcome == Outcome::NoPort) reason = PortFailureReason(link.port);
    if (reason.empty()) {
        messages.Show(text, QStringLiteral("Error"), icon);
    } else {
        messages.ShowDetailed(text, QStringLiteral("Error"), icon, QString::fromStdString(reason));
    }
}

void FieldError(Messages& messages, QWidget* field, const QString& text, MessageIcon icon) {
    messages.Show(text, QStringLiteral("Error"), icon);
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

void ReportError(Messages& messages, const QString& text) {
    messages.Show(text, QStringLiteral("HB27"), MessageIcon::Error);
}

}  // namespace hb27

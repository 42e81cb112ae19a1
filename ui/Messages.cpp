/*
 * Shows the program's messages in modal boxes and decides what a failed communication tells the
 * operator. CommunicationError takes the reason from the link's last journal entry and hands it to
 * CommunicationFailed, which chooses between a plain box, one with a detail, and one that also
 * offers a diagnosis. That choice depends on whether the Messages object holds a lineDoctor. The
 * free functions speak through the Messages interface, so an implementation that shows no boxes
 * can take the place of BoxMessages.
 */
#include "ui/Messages.h"

#include <cmath>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "link/exchange/Link.h"
#include "ui/PortTexts.h"
#include "ui/Texts.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct MessagesWords {
    // The macro gives the struct a tr() whose translation context is the name written here, so
    // renaming it detaches the existing translations of these texts.
    Q_DECLARE_TR_FUNCTIONS(MessagesWords)
};
}  // namespace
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
        // None leaves the switch for the return below. With no default case, a compiler can warn
        // when a new icon is not handled.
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
    // Esc or closing the box counts as Cancel, so the answer is then false.
    return box.exec() == QMessageBox::Ok;
}

void BoxMessages::ShowDetailed(const QString& text, const QString& caption, MessageIcon icon,
                               const QString& detail) {
    // The reason stands under the text, where it is read at once, not behind a button.
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok);
    box.setInformativeText(detail);
    box.exec();
}

bool BoxMessages::AskYesNo(const QString& text, const QString& caption, MessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No);
    // Our own words, without Qt's accelerators: "Sí" and "No" in Spanish.
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("hb27::Messages", "Sí"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("hb27::Messages", "No"));
    // No is both the default and the escape button, so a stray Enter, Esc or closing the box never
    // agrees to the question.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool BoxMessages::ShowOffering(const QString& text, const QString& caption, MessageIcon icon,
                               const QString& detail, const QString& offer) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok);
    if (!detail.isEmpty()) box.setInformativeText(detail);
    // The box owns this button; the pointer is compared below while the box still exists.
    QPushButton* offered = box.addButton(offer, QMessageBox::ActionRole);
    offered->setObjectName(QStringLiteral("offerButton"));
    // OK takes Enter, Esc and the close box, so the offer is accepted only by choosing its own
    // button.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    // exec() returns no standard button value for an added button, so the clicked button itself is
    // compared.
    return box.clickedButton() == offered;
}

QString LateAnswerText(int answeredMs, int waitedMs) {
    // Rounds to tenths of a second: 1234 ms gives 12.34, then 12, then 1.2. Halves round up, so
    // 1250 ms gives 1.3, and anything under 50 ms gives 0.
    const auto seconds = [](int ms) { return FloatToStr(std::round(ms / 100.0) / 10.0); };
    return MessagesWords::tr("el panel respondió tarde: a los %1 s; esta pantalla espera %2 s")
        .arg(seconds(answeredMs), seconds(waitedMs));
}

void CommunicationError(Messages& messages, const Link& link, MessageIcon icon,
                        const QString& given) {
    const QString text = given.isEmpty() ? MessagesWords::tr("Error de Comunicaciones") : given;
    // The port that would not open, or the line lost under the open port: said with the first
    // failure, not only with the next attempt's.
    const JournalEntry last = link.journal.Last();
    // The reasons are tried in order and the first that is not empty stands: the diagnosis stored
    // with the entry, then the port's failure if it did not open, then a late answer. If none
    // applies the reason stays empty and no detail is shown.
    std::string reason = PortDiagnosisText(last.port);
    if (reason.empty() && last.outcome == Outcome::NoPort) reason = PortFailureReason(link.port);
    if (reason.empty() && last.outcome == Outcome::Missing && last.lateAnswerMs > 0)
        reason = LateAnswerText(last.lateAnswerMs, last.waitedMs).toStdString();
    CommunicationFailed(messages, text, icon, QString::fromStdString(reason));
}

QString DiagnoseOfferText() {
    return MessagesWords::tr("Diagnosticar…");
}

void CommunicationFailed(Messages& messages, const QString& text, MessageIcon icon,
                         const QString& detail) {
    // Without a doctor there is nothing to offer, so the box has just OK, with the detail under
    // the text if there is one.
    if (!messages.lineDoctor) {
        if (detail.isEmpty()) {
            messages.Show(text, Messages::ErrorCaption(), icon);
        } else {
            messages.ShowDetailed(text, Messages::ErrorCaption(), icon, detail);
        }
        return;
    }
    // Copied first: opening the doctor may change what the messages hold.
    const std::function<void()> doctor = messages.lineDoctor;
    // The doctor runs after the box has closed, and only if the offer was taken.
    if (messages.ShowOffering(text, Messages::ErrorCaption(), icon, detail, DiagnoseOfferText()))
        doctor();
}

void FieldError(Messages& messages, QWidget* field, const QString& text, MessageIcon icon) {
    // The message comes first: a modal box holds the focus while it is open, so the field is given
    // it afterwards. A null field gets the message alone.
    messages.Show(text, Messages::ErrorCaption(), icon);
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the next key typed replaces the rejected value. Other kinds of
    // widget just get the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

void ReportError(Messages& messages, const QString& text) {
    // The text may be empty: Application::reportCurrentException passes none for a thrown value
    // that is not a std::exception.
    messages.Show(text, QStringLiteral("HB27"), MessageIcon::Error);
}

}  // namespace hb27

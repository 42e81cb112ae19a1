#pragma once
// Every message box of the program goes through this, so tests can record them instead of
// blocking on a modal box.

#include <QCoreApplication>
#include <QString>
#include <functional>

class QWidget;

namespace hb27 {

struct Link;

enum class MessageIcon { None, Information, Warning, Error, Question };

class Messages {
public:
    virtual ~Messages() = default;
    // A modal box with no owner window and one OK button.
    virtual void Show(const QString& text, const QString& caption, MessageIcon icon) = 0;
    // A modal box with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const QString& text, const QString& caption, MessageIcon icon) = 0;
    // As Show, with a further text (the reason) shown under the text.
    virtual void ShowDetailed(const QString& text, const QString& caption, MessageIcon icon,
                              const QString& detail) {
        (void)detail;
        Show(text, caption, icon);
    }
    // A modal box with "Sí" and "No", "No" the default; true for "Sí".
    virtual bool AskYesNo(const QString& text, const QString& caption, MessageIcon icon) {
        (void)text, (void)caption, (void)icon;
        return false;
    }

    // As ShowDetailed (as Show when `detail` is empty), with one further button, `offer`, beside
    // OK; OK stays the default and the answer to Esc. True when the operator pressed `offer`.
    virtual bool ShowOffering(const QString& text, const QString& caption, MessageIcon icon,
                              const QString& detail, const QString& offer) {
        (void)offer;
        if (detail.isEmpty()) {
            Show(text, caption, icon);
        } else {
            ShowDetailed(text, caption, icon, detail);
        }
        return false;
    }

    // Opens the line doctor ("Diagnóstico de la línea"): set by the window that has one (the
    // main window) and cleared when it goes. While it is set, the boxes of a failed exchange
    // offer it ("Diagnosticar…"); it is called after the box has closed and only starts the
    // doctor, so the failed exchange's handler ends first.
    std::function<void()> lineDoctor;

    void Error(const QString& text) { Show(text, ErrorCaption(), MessageIcon::Error); }
    void Information(const QString& text, const QString& caption = ErrorCaption()) {
        Show(text, caption, MessageIcon::Information);
    }
    // "Error", the caption of the program's error boxes.
    static QString ErrorCaption() { return QCoreApplication::translate("hb27::Messages", "Error"); }
};

// The real thing: QMessageBox.
class BoxMessages final : public Messages {
public:
    void Show(const QString& text, const QString& caption, MessageIcon icon) override;
    bool AskOkCancel(const QString& text, const QString& caption, MessageIcon icon) override;
    void ShowDetailed(const QString& text, const QString& caption, MessageIcon icon,
                      const QString& detail) override;
    bool AskYesNo(const QString& text, const QString& caption, MessageIcon icon) override;
    bool ShowOffering(const QString& text, const QString& caption, MessageIcon icon,
                      const QString& detail, const QString& offer) override;
};

// A reply that came after the exchange's wait, in words: "el panel respondió tarde: a los 1.5 s;
// esta pantalla espera 0.5 s".
QString LateAnswerText(int answeredMs, int waitedMs);

// A failed exchange: `text` ("Error de Comunicaciones" when none is given) with caption "Error"
// and `icon`; when the port could not be opened or
// the line was lost under it, the reason (no such device, permission, busy, adapter gone) goes
// along, shown under the text.
void CommunicationError(Messages& messages, const Link& link, MessageIcon icon = MessageIcon::Error,
                        const QString& text = {});

// The box of a failed exchange as the screens show it: `text` ("Error de Comunicaciones"), caption
// "Error", `icon`, and `detail` under the text when given; while the line doctor can be opened
// (Messages::lineDoctor), the box also offers it, "Diagnosticar…", and opens it when chosen.
void CommunicationFailed(Messages& messages, const QString& text,
                         MessageIcon icon = MessageIcon::Error, const QString& detail = {});
// "Diagnosticar…", the button that offers the line doctor.
QString DiagnoseOfferText();

// A box about a field's contents; afterwards the keyboard is back in that field, its text
// selected, so the operator can type the correction at once.
void FieldError(Messages& messages, QWidget* field, const QString& text,
                MessageIcon icon = MessageIcon::Error);

// The standard report of an error nobody handled: caption "HB27", error icon, the error's text.
void ReportError(Messages& messages, const QString& text);

}  // namespace hb27

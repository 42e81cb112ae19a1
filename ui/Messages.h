#pragma once
// Every message box of the program goes through this, so tests can record them instead of
// blocking on a modal box.

#include <QString>

namespace hb27 {

enum class MessageIcon { None, Information, Warning, Error, Question };

class Messages {
public:
    virtual ~Messages() = default;
    // A modal box with no owner window and one OK button.
    virtual void Show(const QString& text, const QString& caption, MessageIcon icon) = 0;
    // A modal box with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const QString& text, const QString& caption, MessageIcon icon) = 0;

    void Error(const QString& text) { Show(text, QStringLiteral("Error"), MessageIcon::Error); }
    void Information(const QString& text, const QString& caption = QStringLiteral("Error")) {
        Show(text, caption, MessageIcon::Information);
    }
};

// The real thing: QMessageBox.
class BoxMessages final : public Messages {
public:
    void Show(const QString& text, const QString& caption, MessageIcon icon) override;
    bool AskOkCancel(const QString& text, const QString& caption, MessageIcon icon) override;
};

// The standard report of an error nobody handled: caption "HB27", error icon, the error's text.
void ReportError(Messages& messages, const QString& text);

}  // namespace hb27

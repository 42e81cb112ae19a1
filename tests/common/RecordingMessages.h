#pragma once
// Message boxes recorded instead of shown.

#include <QString>
#include <deque>
#include <ostream>
#include <vector>

#include "ui/Messages.h"

namespace hb27::test {

struct ShownMessage {
    QString text;
    QString caption;
    MessageIcon icon;
    QString detail = {};  // the detail text of a box that has one
    bool operator==(const ShownMessage&) const = default;
};

// How a box reads in a failed expectation.
inline void PrintTo(const ShownMessage& m, std::ostream* os) {
    *os << '"' << m.text.toStdString() << "\" / \"" << m.caption.toStdString() << "\" / icon "
        << static_cast<int>(m.icon);
    if (!m.detail.isEmpty()) *os << " / detail \"" << m.detail.toStdString() << '"';
}

class RecordingMessages final : public Messages {
public:
    void Show(const QString& text, const QString& caption, MessageIcon icon) override {
        shown.push_back({text, caption, icon});
    }
    bool AskOkCancel(const QString& text, const QString& caption, MessageIcon icon) override {
        shown.push_back({text, caption, icon});
        if (answers.empty()) return true;
        const bool ok = answers.front();
        answers.pop_front();
        return ok;
    }

    void ShowDetailed(const QString& text, const QString& caption, MessageIcon icon,
                      const QString& detail) override {
        shown.push_back({text, caption, icon, detail});
    }
    bool AskYesNo(const QString& text, const QString& caption, MessageIcon icon) override {
        shown.push_back({text, caption, icon});
        ++questions;
        if (yesNoAnswers.empty()) return false;
        const bool yes = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return yes;
    }

    std::vector<ShownMessage> shown;
    std::deque<bool> answers;       // for AskOkCancel, OK when empty
    std::deque<bool> yesNoAnswers;  // for AskYesNo, "No" (the default) when empty
    int questions = 0;              // AskYesNo boxes shown
};

}  // namespace hb27::test

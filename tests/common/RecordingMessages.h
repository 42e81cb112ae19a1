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

    // A box with a further button (the line doctor's "Diagnosticar…"): recorded as the others,
    // with the button in `offers`; the button is pressed as `offerAnswers` say (not when empty).
    bool ShowOffering(const QString& text, const QString& caption, MessageIcon icon,
                      const QString& detail, const QString& offer) override {
        shown.push_back({text, caption, icon, detail});
        offers.push_back({shown.size() - 1, offer});
        if (offerAnswers.empty()) return false;
        const bool taken = offerAnswers.front();
        offerAnswers.pop_front();
        return taken;
    }

    struct Offer {
        std::size_t box;  // its index in `shown`
        QString button;
    };

    std::vector<ShownMessage> shown;
    std::vector<Offer> offers;
    std::deque<bool> offerAnswers;  // for ShowOffering, the offer not taken when empty
    std::deque<bool> answers;       // for AskOkCancel, OK when empty
    std::deque<bool> yesNoAnswers;  // for AskYesNo, "No" (the default) when empty
    int questions = 0;              // AskYesNo boxes shown
};

}  // namespace hb27::test

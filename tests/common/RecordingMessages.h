#pragma once
// Message boxes recorded instead of shown.

#include <QString>
#include <deque>
#include <ostream>
#include <vector>

#include "Messages.h"

namespace hb27::test {

struct ShownMessage {
    QString text;
    QString caption;
    MessageIcon icon;
    bool operator==(const ShownMessage&) const = default;
};

// How a box reads in a failed expectation.
inline void PrintTo(const ShownMessage& m, std::ostream* os) {
    *os << '"' << m.text.toStdString() << "\" / \"" << m.caption.toStdString() << "\" / icon "
        << static_cast<int>(m.icon);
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

    std::vector<ShownMessage> shown;
    std::deque<bool> answers;  // for AskOkCancel, OK when empty
};

}  // namespace hb27::test

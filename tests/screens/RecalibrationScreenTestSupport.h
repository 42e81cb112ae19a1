#pragma once
// What the recalibration screen's tests share: typing an input's points and reading a formula.

#include <QLabel>

namespace hb27::test {

template <class Fixture>
class RecalibrationControls : public Fixture {
protected:
    QString Formula(const char* label) { return this->template Control<QLabel>(label)->text(); }

    // The points of input I (Edit1..4) or II (Edit5..8): x1, y1, x2, y2.
    void TypePoints(int input, const char* x1, const char* y1, const char* x2, const char* y2) {
        const char* const names[2][4] = {{"Edit1", "Edit2", "Edit3", "Edit4"},
                                         {"Edit5", "Edit6", "Edit7", "Edit8"}};
        const char* const texts[4] = {x1, y1, x2, y2};
        for (int i = 0; i < 4; ++i)
            this->SetText(names[input][i], texts[i]);
    }
};

}  // namespace hb27::test

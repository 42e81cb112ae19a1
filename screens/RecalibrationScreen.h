#pragma once

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace hb27 {

struct Link;
class Messages;

// Recalibration screen: the straight line y = a·x + b that the panel applies to each of its two
// inputs, set from two points per input (registers 7643, 7644 and 7647, 7648, single-precision).
class RecalibrationScreen : public QDialog {
    Q_OBJECT

public:
    static constexpr int kSlope1 = 7643;   // a of input I
    static constexpr int kOffset1 = 7644;  // b of input I
    static constexpr int kSlope2 = 7647;   // a of input II
    static constexpr int kOffset2 = 7648;  // b of input II

    // The indicated values at which a showing puts the two points of each input.
    static constexpr float kPointX1 = 4;
    static constexpr float kPointX2 = 20;

    RecalibrationScreen(Link& link, Messages& messages, QWidget* parent = nullptr);

    // The two points at x = 4 and x = 20 and the formula of each input, from the register image.
    void ShowCoefficients();
    // Turns both inputs' points into a and b and stores them into the register image. False
    // (after its message) when a field is no number of single-precision range; an input whose
    // points give no line (equal indicated values, a slope or offset beyond single precision)
    // only shows its message and keeps its coefficients.
    bool ComputeCoefficients();
    // ComputeCoefficients, then both inputs' coefficients to the panel. An input whose
    // coefficients were neither read from the panel (or loaded from a file) in this run nor worked
    // out from its points now would overwrite the panel's with values it never had: it goes only
    // when the operator says so (No by default), and the other input is written all the same.
    void WriteCoefficients();

public slots:
    void FormShow();
    void Read();   // "Read out"
    void Write();  // "Write"

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Input {
        QLineEdit* x1;
        QLineEdit* y1;
        QLineEdit* x2;
        QLineEdit* y2;
        QLabel* formula;
        int slopeRegister;
        int offsetRegister;
        QString name;  // "Input I", "Input II"
    };
    Input Input1();
    Input Input2();
    void ShowInput(const Input& input);
    // What became of an input's coefficients in ComputeInput.
    enum class Computed { Refused, Kept, FromPoints };
    // Refused when a field does not convert; Kept when the input keeps its line; FromPoints when
    // its points gave the line now in the image. An input whose points were not edited keeps its
    // coefficients exactly as they stand: the points are shown rounded to two decimals, and a
    // line recomputed from them would differ.
    Computed ComputeInput(const Input& input);
    // Both inputs, in their order; false (input II not looked at) when input I is refused.
    bool ComputeInputs(Computed (&computed)[2]);
    // True when the input's coefficients in the image are the panel's (read, or loaded from a
    // file, in this run).
    bool Known(const Input& input) const;
    // Asks whether the `unread` inputs may overwrite the panel's coefficients with the image's;
    // `going` are written whatever the answer.
    bool ConfirmUnreadWrite(const std::vector<Input>& unread, const std::vector<Input>& going);

    // True when a point field of the input holds other text than the last showing put there.
    static bool Edited(const Input& input);

    Link& link_;
    Messages& messages_;

    QLineEdit* input1X1;
    QLineEdit* input1Y1;
    QLineEdit* input1X2;
    QLineEdit* input1Y2;
    QLineEdit* input2X1;
    QLineEdit* input2Y1;
    QLineEdit* input2X2;
    QLineEdit* input2Y2;
    QLabel* formula1;
    QLabel* formula2;
    QPushButton* readButton;
    QPushButton* writeButton;
};

}  // namespace hb27

#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace hb27 {

struct Link;
class Messages;

// Brightness screen: the panel's day and night brightness and the times of day it switches
// between them (registers 4025..4028), shown from the register image, read and sent as one block.
class BrightnessScreen : public QDialog {
    Q_OBJECT

public:
    // The block this screen exchanges: day brightness, night brightness, day start, night start.
    static constexpr int kDayBrightness = 4025;
    static constexpr int kNightBrightness = 4026;
    static constexpr int kDayStart = 4027;
    static constexpr int kNightStart = 4028;

    BrightnessScreen(Link& link, Messages& messages, QWidget* parent = nullptr);

    // Fills the four controls from the register image. Throws ConvertError when a time register
    // holds no time of day; the controls after that one keep what they showed.
    void ShowBrightness();
    // Checks the two brightness fields and stores the four controls into the register image;
    // false (after its message) when a field is no whole number from 0 to 100.
    bool StoreBrightness();

public slots:
    void FormShow();
    void FormClose();
    void Send();  // "Enviar"
    void Read();  // "Leer"

public:
    // Every way of closing the window (button, Escape, the title bar) passes here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Link& link_;
    Messages& messages_;

    QTimeEdit* dayStart;
    QTimeEdit* nightStart;
    QLineEdit* dayBrightness;
    QLineEdit* nightBrightness;
    QPushButton* sendButton;
    QPushButton* readButton;
};

}  // namespace hb27

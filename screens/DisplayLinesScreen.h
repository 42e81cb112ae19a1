#pragma once
// The display lines screen.

#include <QDialog>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QShowEvent;
class QTimer;

namespace hb27 {

struct Block;
struct Link;
class Messages;

// An alarm value as the panel keeps it: the text's number rounded to the nearest single-precision
// value. Nothing for text that is no number and for numbers whose nearest single-precision value
// would be infinite.
std::optional<float> AlarmValueFromText(const QString& text);

// Whether a line (0 for line I up to 3 for line IV) accepts that number of digits: 1 to 20 on
// line I, 0 to 20 on the others.
bool DigitsAccepted(int line, int digits);

// Sets up the panel's four display lines: digits, number format, the register each line shows,
// and its alarm with two values; writes them to the panel and reads them back.
class DisplayLinesScreen : public QDialog {
    Q_OBJECT

public:
    static constexpr int kLines = 4;

    DisplayLinesScreen(Link& link, Messages& messages, QWidget* parent = nullptr);

    // Register image to controls.
    void ShowLineSettings();
    // Controls to register image, line by line; false after a validation message.
    bool StoreLineSettings();
    // Stores the controls and writes both register blocks to the panel.
    void WriteLineSettings();
    // Reads both register blocks into the image and closes the port; false when a reply was
    // missing or the port could not be opened.
    bool ReadLineSettings();
    // The two read transactions; false when a reply was missing.
    bool ReadLineRegisters();

    // Set when the last exchange got no good reply (too few bytes, or a reply that is not the
    // panel's good answer).
    bool ReplyMissing() const { return replyMissing; }

public slots:
    void FormShow();
    void Send();   // "Enviar configuración"
    void Read();   // "Leer configuración"
    void Close();  // "Cerrar"
    void WaitTimerTick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct LineControls {
        QGroupBox* group;
        QLineEdit* digits;
        QComboBox* format;
        QComboBox* shownRegister;
        QCheckBox* alarm;
        QLineEdit* firstValue;
        QLineEdit* secondValue;
    };

    void FormCreate();
    // The group box of display line n (0..3) with its controls laid out, kept in lines[n].
    QGroupBox* BuildLineGroup(int n);

    Link& link;
    Messages& messages;
    std::array<LineControls, kLines> lines{};
    // The 500 ms timer around the waits (object name Timer1): every wait blocks the thread that
    // would run its tick, so it is never started and cannot fire. replyMissing is set by the
    // exchanges themselves.
    QTimer* waitTimer = nullptr;
    bool replyMissing = false;
};

}  // namespace hb27

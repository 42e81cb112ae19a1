#pragma once
// The date and time screen.

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QTime>
#include <cstdint>
#include <functional>

class QCalendarWidget;
class QShowEvent;
class QTimeEdit;
class QTimer;

namespace hb27 {

struct Link;
class Messages;

// The panel's date from its registers 4022 (year) and 4023 (month × 100 + day). A year below 100
// lies in the 100 years that begin 50 years before currentYear. Throws ConvertError for a date
// that does not exist.
QDate PanelDate(std::uint32_t year, std::uint32_t monthDay, int currentYear);

// Milliseconds from a time of day to the next full minute, counting whole seconds only: 60000 at
// second 0, 1000 at second 59.
int MillisecondsToFullMinute(const QTime& now);

// Sets, reads and synchronises the panel's real-time clock from a calendar and a time picker.
class DateTimeScreen : public QDialog {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    DateTimeScreen(Link& link, Messages& messages, QWidget* parent = nullptr);

    // Where "now" comes from; the PC clock unless a test fixes it.
    void SetClock(Clock clock);

    // The calendar's date and the picker's hour and minute into the cells of 4022 to 4024.
    void StoreDateTime();

public slots:
    void FormShow();
    void Send();         // "Enviar"
    void Read();         // "Leer"
    void Synchronise();  // "Sincronizar"
    void WriteAtFullMinute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The clock block to the panel, its reply judged; a failure is reported and drained.
    void WriteClock();

    Link& link;
    Messages& messages;
    Clock clock;
    QCalendarWidget* calendar = nullptr;
    QTimeEdit* timePicker = nullptr;
    QTimer* fullMinuteTimer = nullptr;
};

}  // namespace hb27

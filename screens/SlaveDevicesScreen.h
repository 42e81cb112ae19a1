#pragma once

#include <QDialog>
#include <cstdint>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace hb27 {

struct Link;
class Messages;
class MeterReadingWindow;

// Slave devices screen: the panel's own measurement bus (frame type, speed, reply time-out in
// 4003..4005) and the ten records of the meters it polls on that bus (4300..4349).
class SlaveDevicesScreen : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTimeOut = 4003;    // in units of 100 ms, 1..50
    static constexpr int kFrameType = 4004;  // index into the frame types
    static constexpr int kSpeed = 4005;      // index into the ten speeds
    static constexpr int kFirstSlave = 4300;
    static constexpr int kSlaveCount = 10;
    static constexpr int kRecordLength = 5;  // address, base, count, type, period

    // Offsets of the fields of a slave record.
    enum RecordField {
        kDeviceAddress = 0,
        kBaseAddress = 1,
        kRegisterCount = 2,
        kRegisterType = 3,
        kReadPeriod = 4,
    };

    static int RecordRegister(int slave, RecordField field) {
        return kFirstSlave + kRecordLength * slave + field;
    }

    SlaveDevicesScreen(Link& link, Messages& messages, QWidget* parent = nullptr);

    // Fills the record fields from slave k's record, or blanks and disables them when k is not a
    // slave index.
    void ShowSlave(int k);
    // Checks the record fields and stores them into slave k's record. False when k is no slave
    // index or a field is no whole number (after its message); a record out of range only shows
    // its message, keeps its previous values and still gives true.
    bool StoreShownSlave(int k);
    // Frame type, speed and time-out from registers 4004, 4005, 4003.
    void ShowBusSettings();
    // Stores the two lists, then the time-out; false (after "Error: Time Out") when the time-out
    // is not 100..5099 ms.
    bool StoreBusSettings();
    // Reads 4003..4005 and 4300..4349 from the panel; false when the port cannot be opened or a
    // block's reply is short. A block whose reply fails its check is not stored, and the read
    // goes on.
    bool ReadSlaveConfiguration();

    int selectedSlave() const { return selectedSlave_; }

public slots:
    void FormShow();
    void SlaveChosen();
    void Read();  // "Leer configuración"
    void Send();  // "Enviar configuración"
    void ShowCredits();
    void ReplyTimedOut();
    // "Leer como el panel": the selected slave's meter read as the panel reads it, on the port
    // chosen beside the button (SlaveDevicesScreenMeter.cpp).
    void ReadAsPanel();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when both blocks about to be sent came from the panel (or a file) in this run, or when
    // the operator, asked what would be overwritten, answers "Sí".
    bool ConfirmUnreadSend();
    // The meter read's port list and button, from `row` of the record fields; the next free row.
    int AddMeterRead(QGridLayout* fields, int row);

    Link& link_;
    Messages& messages_;

    int selectedSlave_ = -1;
    bool replyMissing_ = false;

    QGroupBox* busGroup;
    QComboBox* frameTypeList;
    QComboBox* speedList;
    QLineEdit* timeOutEdit;
    QPlainTextEdit* busNote;
    QPushButton* readButton;
    QPushButton* sendButton;
    QGroupBox* slaveGroup;
    QTreeWidget* slaveList;
    QLineEdit* deviceAddressEdit;
    QLineEdit* baseAddressEdit;
    QLineEdit* registerCountEdit;
    QComboBox* registerTypeList;
    QLineEdit* readPeriodEdit;
    QLabel* noReadingLabel;
    QTimer* replyTimer;
    QComboBox* busPortList;
    QPushButton* readAsPanelButton;
    MeterReadingWindow* meterWindow = nullptr;
};

}  // namespace hb27

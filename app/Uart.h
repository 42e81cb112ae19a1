#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "Messages.h"
#include "Modbus.h"

namespace hb27 {

// Connection settings: which port, frame format and speed the PC uses, and the panel's address.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(Link& link, Messages& messages, QWidget* parent = nullptr);

    // The window "Enviar parámetros" opens after applying (the communication change screen).
    void SetCommChangeScreen(QWidget* screen) { commChange_ = screen; }

    bool ApplyConnectionSettings();

    QComboBox* ComboBox1;  // port
    QComboBox* ComboBox2;  // frame format
    QComboBox* ComboBox3;  // speed
    QLineEdit* Edit1;      // panel address
    QPushButton* SpeedButton3;
    QPushButton* SpeedButton1;

public slots:
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    Link& link_;
    Messages& messages_;
    QWidget* commChange_ = nullptr;
};

}  // namespace hb27

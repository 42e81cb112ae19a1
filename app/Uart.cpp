#include "Uart.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "Texts.h"
#include "Widgets.h"

namespace hb27 {

TForm2::TForm2(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Configuración comunicaciones"));
    SetFixedDialogBorder(this);

    ComboBox1 = MakeList(this, QStringLiteral("ComboBox1"), 145);
    ComboBox2 = MakeList(this, QStringLiteral("ComboBox2"));
    ComboBox3 = MakeList(this, QStringLiteral("ComboBox3"));
    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 145);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Puerto"), ComboBox1),
                    0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Tipo"), ComboBox2), 1,
                    0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(
        MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Velocidad"), ComboBox3), 2, 0);
    grid->addWidget(ComboBox3, 2, 1);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label4"), QStringLiteral("Dirección"), Edit1),
                    3, 0);
    grid->addWidget(Edit1, 3, 1);

    SpeedButton3 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Enviar parámetros"),
                        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_ArrowRight));
    SpeedButton3->setToolTip(QStringLiteral("Otwiera okno dialogowe zmiany parametrów połaczenia"));
    SpeedButton1 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Cerrar"),
                        ButtonIcon(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(SpeedButton3);
    layout->addWidget(SpeedButton1);
    layout->setSpacing(2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QPushButton::clicked, this, &TForm2::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm2::SpeedButton3Click);
    FormCreate();
}

void TForm2::FormCreate() {
    for (std::size_t i = 0; i < PortNames.size(); ++i) {
        ComboBox1->addItem(QStringLiteral("COM %1").arg(i + 1));
    }
    for (const FrameFormat& f : FrameFormats)
        ComboBox2->addItem(QString::fromLatin1(f.text));
    for (std::uint32_t baud : BaudRates)
        ComboBox3->addItem(QString::number(baud));
    Edit1->setText(QStringLiteral("1"));
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TForm2::FormShow() {
    // Which device each "COM n" is on this machine.
    for (std::size_t i = 0; i < PortNames.size(); ++i) {
        ComboBox1->setItemData(static_cast<int>(i),
                               QString::fromStdString(ResolvePortPath(PortNames[i])),
                               Qt::ToolTipRole);
    }
    ComboBox1->setCurrentIndex(link_.settings.portIndex);
    ComboBox2->setCurrentIndex(link_.settings.frameFormatIndex);
    ComboBox3->setCurrentIndex(link_.settings.baudIndex);
    Edit1->setText(QString::number(link_.settings.slaveAddress));
}

bool TForm2::ApplyConnectionSettings() {
    const std::optional<int> address = TryStrToInt(Edit1->text());
    if (!address) {
        messages_.Error(QStringLiteral("Error on el Dirección"));
        return false;
    }
    if (*address < 1 || *address > 247) {
        messages_.Error(QStringLiteral("Error en el Dirección"));
        return false;
    }
    link_.settings.slaveAddress = static_cast<std::uint8_t>(*address);
    link_.settings.portIndex = static_cast<std::uint8_t>(ComboBox1->currentIndex());
    link_.settings.frameFormatIndex = static_cast<std::uint8_t>(ComboBox2->currentIndex());
    link_.settings.baudIndex = static_cast<std::uint8_t>(ComboBox3->currentIndex());
    if (link_.settings.portOpen) {
        // A port that fails to reopen stays closed; the next transaction tries again.
        ClosePort(link_);
        OpenPort(link_, link_.settings.portIndex, link_.settings.frameFormatIndex,
                 link_.settings.baudIndex);
    }
    return true;
}

void TForm2::SpeedButton1Click() {
    ApplyConnectionSettings();
    accept();
}

void TForm2::SpeedButton3Click() {
    ApplyConnectionSettings();
    accept();
    if (commChange_) {
        commChange_->show();
        commChange_->raise();
        commChange_->activateWindow();
    }
}

}  // namespace hb27

/*
 * Lets the user choose a new address, frame format and speed for the panel and carries the change
 * through. Showing the window fills the controls; Change then stores them in cells 4000 to 4002 of
 * the register image, refuses what the port's line cannot follow, asks, opens the port and sends.
 * The image carries the new values from one step to the next, while link_.settings holds the PC's
 * own side of the line. Last, the panel is tried at its new settings, and the verdict appears in
 * the window, which stays open.
 */
#include "screens/CommChangeScreen.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "link/exchange/FrameTrace.h"
#include "ui/Texts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct CommChangeScreenWords {
    // The macro gives the struct a static tr() whose translation context is the struct's name, so
    // renaming the struct detaches the existing translations.
    Q_DECLARE_TR_FUNCTIONS(CommChangeScreenWords)
};
}  // namespace

CommChangeScreen::CommChangeScreen(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(CommChangeScreenWords::tr("Cambiar communicación"));
    SetFixedDialogBorder(this);

    frameFormatList = MakeList(this, QStringLiteral("ComboBox1"), 145);
    speedList = MakeList(this, QStringLiteral("ComboBox2"), 145);
    addressEdit = MakeEdit(this, QStringLiteral("Edit1"), 145);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(
        MakeLabel(this, QStringLiteral("Label1"),
                  CommChangeScreenWords::tr("Precaución: Asegurar que los parámetros")));
    layout->addWidget(
        MakeLabel(this, QStringLiteral("Label2"),
                  CommChangeScreenWords::tr("de comunicaciones sean los correctors ")));
    layout->addWidget(MakeLabel(this, QStringLiteral("Label6"),
                                CommChangeScreenWords::tr("para la comunicación.")));
    layout->addSpacing(8);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label3"), CommChangeScreenWords::tr("Tipo"),
                              frameFormatList),
                    0, 0);
    grid->addWidget(frameFormatList, 0, 1);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label4"),
                              CommChangeScreenWords::tr("Velocidad"), speedList),
                    1, 0);
    grid->addWidget(speedList, 1, 1);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label5"),
                              CommChangeScreenWords::tr("Dirección"), addressEdit),
                    2, 0);
    grid->addWidget(addressEdit, 2, 1);
    layout->addLayout(grid);
    layout->addSpacing(12);
    changeButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"), CommChangeScreenWords::tr("Cambiar"),
                        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_DialogApplyButton));
    cancelButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton2"), CommChangeScreenWords::tr("Cancelar"),
                        ButtonIcon(QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton));
    layout->addWidget(changeButton);
    layout->addWidget(cancelButton);
    ResultLabel = MakeLabel(this, QStringLiteral("ResultLabel"), QString());
    ResultLabel->setWordWrap(true);
    ResultLabel->setFixedWidth(201);
    ResultLabel->hide();
    layout->addWidget(ResultLabel);
    // The window keeps to its layout's size hint, so it grows by itself when the hidden
    // ResultLabel is shown. The label's fixed width makes a long result wrap downwards instead of
    // widening the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(changeButton, &QPushButton::clicked, this, &CommChangeScreen::Change);
    connect(cancelButton, &QPushButton::clicked, this, &CommChangeScreen::Cancel);
    // Needs both lists to exist already. They are filled once, here, so FormShow only has to
    // select positions.
    FormCreate();
}

// The speed list holds the PC's speeds, so a list position is a baudIndex.
int CommChangeScreen::SpeedCodeOfPosition(int position) {
    // An empty selection (-1) is passed on as -1; without the test the cast would turn it into
    // index 255.
    return position < 0 ? -1 : SpeedCodeOfBaudIndex(static_cast<std::uint8_t>(position));
}

int CommChangeScreen::PositionOfSpeedCode(int code) {
    return hb27::BaudIndexOfSpeedCode(code);
}

int CommChangeScreen::BaudIndexOfSpeedCode(int code) {
    // The hb27:: qualifier is essential: the member hides the free function of the same name, and
    // an unqualified call would recurse without end.
    return hb27::BaudIndexOfSpeedCode(code);
}

// Items are added in table order and must stay so, because the list positions are used directly as
// frameFormatIndex and baudIndex. Sorting or filtering a list would select and store the wrong
// entry.
void CommChangeScreen::FormCreate() {
    for (const FrameFormat& f : FrameFormats)
        frameFormatList->addItem(QString::fromLatin1(f.text));
    for (std::uint32_t baud : BaudRates)
        speedList->addItem(QString::number(baud));
}

void CommChangeScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only when the program shows the window: a window-system show keeps what was typed.
    if (!event->spontaneous()) FormShow();
}

// Format and address come from the PC's connection settings, but the speed comes from cell 4002 of
// the image. The result of an earlier change is hidden, as it says nothing about the next one.
void CommChangeScreen::FormShow() {
    frameFormatList->setCurrentIndex(link_.settings.frameFormatIndex);
    speedList->setCurrentIndex(PositionOfSpeedCode(static_cast<int>(link_.image[4002])));
    addressEdit->setText(QString::number(link_.settings.slaveAddress));
    ResultLabel->hide();
}

// Format and speed are stored before the address is checked, so after a false return 4001 and 4002
// already hold the new choice while 4000 keeps its old value.
bool CommChangeScreen::StorePanelCommSettings() {
    link_.image[4001] = static_cast<std::uint32_t>(frameFormatList->currentIndex());
    link_.image[4002] = static_cast<std::uint32_t>(SpeedCodeOfPosition(speedList->currentIndex()));
    const std::optional<int> address = TryStrToInt(addressEdit->text());
    // The empty optional is tested first, so text that is no number never gets dereferenced.
    // Addresses 1 and 247 pass; 0 and 248 are refused.
    if (!address || *address < 1 || *address > 247) {
        FieldError(messages_, addressEdit, CommChangeScreenWords::tr("Error en el Dirección"));
        return false;
    }
    link_.image[4000] = static_cast<std::uint32_t>(*address);
    return true;
}

namespace {
// Whether the PC cannot move the line of the link's port (raw TCP, Modbus TCP: the server's line
// is the only one), known from the open connection or else from the port's name.
bool LineFixedPort(const Link& link) {
    if (link.portOpen()) return ServerLineFixed(link);
    // With no connection to ask, the kind of port is judged from the path that the chosen port
    // index resolves to.
    const PortKind kind = PortKindOf(ResolvePortPath(link, link.settings.portIndex));
    return kind == PortKind::RawTcp || kind == PortKind::ModbusTcp;
}
}  // namespace

void CommChangeScreen::RefuseFixedLine() {
    messages_.Show(
        CommChangeScreenWords::tr("Por este puerto de red el PC no puede cambiar la línea del "
                                  "servidor, y el panel quedaría sin comunicación. Para cambiar "
                                  "el formato o la velocidad, conéctese por el puerto RFC 2217 "
                                  "del servidor (rfc2217://) o por un puerto serie local; o "
                                  "cambie sólo la dirección. No se ha enviado nada."),
        Messages::ErrorCaption(), MessageIcon::Information);
}

void CommChangeScreen::Change() {
    // Storing comes first because the comparison below reads the new values from the image. The
    // address is not compared, so a change of address alone passes even where the line is fixed.
    if (!StorePanelCommSettings()) return;
    // A new format or speed the port cannot follow is refused before the question.
    if (LineFixedPort(link_) &&
        (static_cast<std::uint8_t>(link_.image[4001] & 0xFF) != link_.settings.frameFormatIndex ||
         BaudIndexOfSpeedCode(static_cast<int>(link_.image[4002])) != link_.settings.baudIndex)) {
        RefuseFixedLine();
        return;
    }
    // Declining ends here, before the port is opened; the image keeps the values just stored.
    if (!messages_.AskOkCancel(CommChangeScreenWords::tr("Enviar configuración?."), QString(),
                               MessageIcon::Question)) {
        return;
    }
    const QString commError = CommChangeScreenWords::tr("Error de Communicaciones");
    if (!EnsurePortOpen(link_)) {
        CommunicationError(messages_, link_, MessageIcon::Information, commError);
        return;
    }
    // A panel that refuses the change with an exception keeps its settings, and so does the PC.
    const CommChangeResult sent = SendCommChange(link_);
    // A closed port was judged only by its name above, so the fixed line can still come to light
    // here, once the port is open.
    if (sent == CommChangeResult::LineFixed) {
        RefuseFixedLine();
        return;
    }
    if (sent == CommChangeResult::Refused) {
        messages_.Show(commError, Messages::ErrorCaption(), MessageIcon::Information);
        return;
    }
    messages_.Show(CommChangeScreenWords::tr("Enviar configurción comunicaciones"), QString(),
                   MessageIcon::Information);
    // Leftover bytes are cleared before the panel is tried again, so that they cannot be mistaken
    // for its answer.
    DrainReply(link_);
    CheckChange();
}

void CommChangeScreen::CheckChange() {
    // The new address is taken from the image, since link_.settings still holds the old one until
    // the user accepts it below. The cast loses nothing, as only 1 to 247 is stored.
    const auto address = static_cast<std::uint8_t>(link_.image[4000]);
    const QString settings = CommChangeScreenWords::tr("%1, %2 baudios, dirección %3")
                                 .arg(FrameFormatText(link_.settings.frameFormatIndex))
                                 .arg(BaudOfIndex(link_.settings.baudIndex))
                                 .arg(address);
    if (!ConfirmCommChange(link_)) {
        ResultLabel->setText(
            CommChangeScreenWords::tr(
                "El panel no confirmó el cambio: no responde con %1. Puede buscarlo "
                "probando otros parámetros en Configurar Comunicaciones.")
                .arg(settings));
        ResultLabel->show();
        return;
    }
    ResultLabel->setText(CommChangeScreenWords::tr("El panel responde con %1.").arg(settings));
    ResultLabel->show();
    // With the address unchanged there is nothing to ask. If the settings say 1 and the panel now
    // answers at 5, the question follows, and answering no leaves the settings at 1.
    if (address == link_.settings.slaveAddress) return;
    if (messages_.AskYesNo(CommChangeScreenWords::tr("El panel responde ahora en la dirección %1.\n"
                                                     "¿Usar la dirección %1 en la configuración de "
                                                     "comunicaciones?")
                               .arg(address),
                           CommChangeScreenWords::tr("Cambiar communicación"),
                           MessageIcon::Question)) {
        link_.settings.slaveAddress = address;
    }
}

void CommChangeScreen::Cancel() {
    // Closes the window without sending anything or restoring the image cells that an earlier
    // Change stored.
    reject();
}

}  // namespace hb27

// The slave devices screen's window: the bus settings with their note and buttons at the left,
// the list of the ten slaves and the fields of the one selected at the right, and the three lists
// filled as the window is made. What the screen does is in SlaveDevicesScreen.cpp.

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <span>

#include "link/panel/PanelMap.h"
#include "screens/SlaveDevicesScreen.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct SlaveDevicesScreenWindowWords {
    Q_DECLARE_TR_FUNCTIONS(SlaveDevicesScreenWindowWords)
};
}  // namespace
namespace {

// A field and its caption (one label, or two one above the other), as one row of a grid.
struct FieldRow {
    const char* label;
    const char* caption;
    QWidget* field;
    const char* noteLabel = nullptr;  // a second caption line under the first, or none
    const char* note = nullptr;
};

// Adds the rows to the grid from its first row, the captions' labels as the fields' buddies;
// returns the number of rows.
int AddFieldRows(QGridLayout* grid, QWidget* parent, std::span<const FieldRow> rows) {
    int row = 0;
    for (const FieldRow& r : rows) {
        QLabel* caption = MakeLabel(parent, QLatin1String(r.label),
                                    SlaveDevicesScreenWindowWords::tr(r.caption), r.field);
        if (!r.noteLabel) {
            grid->addWidget(caption, row, 0);
            grid->addWidget(r.field, row, 1);
        } else {
            auto* stacked = new QVBoxLayout;
            stacked->setSpacing(0);
            stacked->addWidget(caption);
            stacked->addWidget(MakeLabel(parent, QLatin1String(r.noteLabel),
                                         SlaveDevicesScreenWindowWords::tr(r.note), r.field));
            grid->addLayout(stacked, row, 0);
            grid->addWidget(r.field, row, 1, Qt::AlignTop);
        }
        ++row;
    }
    return row;
}

}  // namespace

SlaveDevicesScreen::SlaveDevicesScreen(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(SlaveDevicesScreenWindowWords::tr("Configurar dispositivos esclavos"));
    SetFixedDialogBorder(this);

    // Left column: the bus settings, the note and the two buttons.
    busGroup =
        new QGroupBox(SlaveDevicesScreenWindowWords::tr("Configuración comunicaciones"), this);
    busGroup->setObjectName(QStringLiteral("GroupBox1"));
    frameTypeList = MakeList(busGroup, QStringLiteral("ComboBox1"));
    speedList = MakeList(busGroup, QStringLiteral("ComboBox2"));
    timeOutEdit = MakeEdit(busGroup, QStringLiteral("Edit1"));
    const QString timeOutHint = SlaveDevicesScreenWindowWords::tr(
        "Czas oczekiwania na odpowiedź urządzenia podrzędnego w milisekundach");
    timeOutEdit->setToolTip(timeOutHint);
    timeOutEdit->setAccessibleDescription(timeOutHint);
    const FieldRow busRows[] = {
        {"Label1", QT_TRANSLATE_NOOP("SlaveDevicesScreenWindowWords", "Tipo"), frameTypeList},
        {"Label2", QT_TRANSLATE_NOOP("SlaveDevicesScreenWindowWords", "Velocidad"), speedList},
        {"Label3", QT_TRANSLATE_NOOP("SlaveDevicesScreenWindowWords", "Time out "), timeOutEdit},
    };
    AddFieldRows(new QGridLayout(busGroup), busGroup, busRows);

    busNote = new QPlainTextEdit(this);
    busNote->setObjectName(QStringLiteral("Memo1"));
    busNote->setPlainText(
        SlaveDevicesScreenWindowWords::tr("Para anular comunicaciones con un\n"
                                          "equipo esclavo, poner en la dirección\n"
                                          "el valor 0."));
    busNote->setReadOnly(true);
    busNote->setFrameShape(QFrame::NoFrame);
    busNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    busNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    busNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    busNote->viewport()->setAutoFillBackground(false);
    busNote->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    busNote->setFixedHeight(busNote->fontMetrics().lineSpacing() * 3 +
                            2 * static_cast<int>(busNote->document()->documentMargin()) + 4);

    readButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"),
                        SlaveDevicesScreenWindowWords::tr("Leer configuración"),
                        ButtonIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
    sendButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton2"),
                        SlaveDevicesScreenWindowWords::tr("Enviar configuración"),
                        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_DialogSaveButton));

    auto* left = new QVBoxLayout;
    left->addWidget(busGroup);
    left->addWidget(busNote);
    left->addStretch(1);
    left->addWidget(readButton);
    left->addWidget(sendButton);

    // Right side: the list of the ten slaves and the fields of the one selected.
    slaveGroup = new QGroupBox(SlaveDevicesScreenWindowWords::tr("Configurar esclavos"), this);
    slaveGroup->setObjectName(QStringLiteral("GroupBox2"));
    slaveGroup->installEventFilter(this);

    slaveList = new QTreeWidget(slaveGroup);
    slaveList->setObjectName(QStringLiteral("TreeView1"));
    slaveList->setAccessibleName(SlaveDevicesScreenWindowWords::tr("Configurar esclavos"));
    slaveList->setHeaderHidden(true);
    slaveList->setColumnCount(1);
    slaveList->setRootIsDecorated(false);
    slaveList->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int n = 1; n <= kSlaveCount; ++n) {
        new QTreeWidgetItem(slaveList,
                            {SlaveDevicesScreenWindowWords::tr("Dispositivo no. %1").arg(n)});
    }
    slaveList->setFixedWidth(slaveList->fontMetrics().horizontalAdvance(
                                 SlaveDevicesScreenWindowWords::tr("Dispositivo no. 10")) +
                             40);
    noReadingLabel = MakeLabel(slaveGroup, QStringLiteral("Label10"),
                               SlaveDevicesScreenWindowWords::tr("Sin lectura"));

    deviceAddressEdit = MakeEdit(slaveGroup, QStringLiteral("Edit2"));
    baseAddressEdit = MakeEdit(slaveGroup, QStringLiteral("Edit3"));
    registerCountEdit = MakeEdit(slaveGroup, QStringLiteral("Edit4"));
    registerTypeList = MakeList(slaveGroup, QStringLiteral("ComboBox3"));
    readPeriodEdit = MakeEdit(slaveGroup, QStringLiteral("Edit5"));
    // Room for a 16-bit register's value and some more.
    const int fieldWidth =
        deviceAddressEdit->fontMetrics().horizontalAdvance(QStringLiteral("-00000000")) + 12;
    for (QLineEdit* edit : {deviceAddressEdit, baseAddressEdit, registerCountEdit, readPeriodEdit})
        edit->setFixedWidth(fieldWidth);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(slaveList, 1);
    listColumn->addWidget(noReadingLabel);

    // One row per field of a record.
    const FieldRow recordRows[] = {
        {"Label4", QT_TRANSLATE_NOOP("SlaveDevicesScreenWindowWords", "Direccion del dispositivo"),
         deviceAddressEdit},
        {"Label5", QT_TRANSLATE_NOOP("SlaveDevicesScreenWindowWords", "Dirección base"),
         baseAddressEdit},
        {"Label6", QT_TRANSLATE_NOOP("SlaveDevicesScreenWindowWords", "Numero de Registros"),
         registerCountEdit},
        {"Label7", QT_TRANSLATE_NOOP("SlaveDevicesScreenWindowWords", "Tipo de Registro"),
         registerTypeList},
        {"Label8", QT_TRANSLATE_NOOP("SlaveDevicesScreenWindowWords", "Frecuencia de lectura"),
         readPeriodEdit, "Label9", QT_TRANSLATE_NOOP("SlaveDevicesScreenWindowWords", "en seg.")},
    };
    auto* fields = new QGridLayout;
    const int row = AddMeterRead(fields, AddFieldRows(fields, slaveGroup, recordRows));
    fields->setRowStretch(row, 1);

    auto* slaves = new QHBoxLayout(slaveGroup);
    slaves->addLayout(listColumn);
    slaves->addLayout(fields, 1);

    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addWidget(slaveGroup, 1);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Kept under its old name only: the read's waits block the thread that would run its tick,
    // so it is never started and cannot fire; the read sets replyMissing_ itself.
    replyTimer = new QTimer(this);
    replyTimer->setObjectName(QStringLiteral("Timer1"));

    connect(readButton, &QPushButton::clicked, this, &SlaveDevicesScreen::Read);
    connect(sendButton, &QPushButton::clicked, this, &SlaveDevicesScreen::Send);
    connect(slaveList, &QTreeWidget::itemSelectionChanged, this, &SlaveDevicesScreen::SlaveChosen);
    connect(replyTimer, &QTimer::timeout, this, &SlaveDevicesScreen::ReplyTimedOut);

    // FormCreate: the three lists, nothing selected yet.
    for (const FrameFormat& format : FrameFormats)
        frameTypeList->addItem(QString::fromLatin1(format.text));
    // The measurement bus's own speeds, by code: two more than the PC link knows.
    for (std::uint32_t baud : SpeedCodeBauds)
        speedList->addItem(QString::number(baud));
    // "0 - char" .. "6 - float", the list position being the code.
    for (const CodeChoice& kind : CodesOf(CodeList::ValueType))
        registerTypeList->addItem(QStringLiteral("%1 - %2").arg(kind.code).arg(
            QString::fromLatin1(kind.text.data(), static_cast<qsizetype>(kind.text.size()))));
    frameTypeList->setCurrentIndex(-1);
    speedList->setCurrentIndex(-1);
    registerTypeList->setCurrentIndex(-1);
}

}  // namespace hb27

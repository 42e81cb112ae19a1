// The slave devices screen's window: the bus settings with their note and buttons at the left,
// the list of the ten slaves and the fields of the one selected at the right, and the three lists
// filled as the window is made. What the screen does is in Urzadzenia.cpp.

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

#include "link/PanelMap.h"
#include "screens/Urzadzenia.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct UrzadzeniaWindowWords {
    Q_DECLARE_TR_FUNCTIONS(UrzadzeniaWindowWords)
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
                                    UrzadzeniaWindowWords::tr(r.caption), r.field);
        if (!r.noteLabel) {
            grid->addWidget(caption, row, 0);
            grid->addWidget(r.field, row, 1);
        } else {
            auto* stacked = new QVBoxLayout;
            stacked->setSpacing(0);
            stacked->addWidget(caption);
            stacked->addWidget(MakeLabel(parent, QLatin1String(r.noteLabel),
                                         UrzadzeniaWindowWords::tr(r.note), r.field));
            grid->addLayout(stacked, row, 0);
            grid->addWidget(r.field, row, 1, Qt::AlignTop);
        }
        ++row;
    }
    return row;
}

}  // namespace

TForm8::TForm8(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(UrzadzeniaWindowWords::tr("Configurar dispositivos esclavos"));
    SetFixedDialogBorder(this);

    // Left column: the bus settings, the note and the two buttons.
    GroupBox1 = new QGroupBox(UrzadzeniaWindowWords::tr("Configuración comunicaciones"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ComboBox1 = MakeList(GroupBox1, QStringLiteral("ComboBox1"));
    ComboBox2 = MakeList(GroupBox1, QStringLiteral("ComboBox2"));
    Edit1 = MakeEdit(GroupBox1, QStringLiteral("Edit1"));
    const QString timeOutHint = UrzadzeniaWindowWords::tr(
        "Czas oczekiwania na odpowiedź urządzenia podrzędnego w milisekundach");
    Edit1->setToolTip(timeOutHint);
    Edit1->setAccessibleDescription(timeOutHint);
    const FieldRow busRows[] = {
        {"Label1", QT_TRANSLATE_NOOP("UrzadzeniaWindowWords", "Tipo"), ComboBox1},
        {"Label2", QT_TRANSLATE_NOOP("UrzadzeniaWindowWords", "Velocidad"), ComboBox2},
        {"Label3", QT_TRANSLATE_NOOP("UrzadzeniaWindowWords", "Time out "), Edit1},
    };
    AddFieldRows(new QGridLayout(GroupBox1), GroupBox1, busRows);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(
        UrzadzeniaWindowWords::tr("Para anular comunicaciones con un\n"
                                  "equipo esclavo, poner en la dirección\n"
                                  "el valor 0."));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->viewport()->setAutoFillBackground(false);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 3 +
                          2 * static_cast<int>(Memo1->document()->documentMargin()) + 4);

    SpeedButton1 = MakeSpeedButton(
        this, QStringLiteral("SpeedButton1"), UrzadzeniaWindowWords::tr("Leer configuración"),
        ButtonIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
    SpeedButton2 = MakeSpeedButton(
        this, QStringLiteral("SpeedButton2"), UrzadzeniaWindowWords::tr("Enviar configuración"),
        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_DialogSaveButton));

    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(Memo1);
    left->addStretch(1);
    left->addWidget(SpeedButton1);
    left->addWidget(SpeedButton2);

    // Right side: the list of the ten slaves and the fields of the one selected.
    GroupBox2 = new QGroupBox(UrzadzeniaWindowWords::tr("Configurar esclavos"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->installEventFilter(this);

    TreeView1 = new QTreeWidget(GroupBox2);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(UrzadzeniaWindowWords::tr("Configurar esclavos"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int n = 1; n <= kSlaveCount; ++n) {
        new QTreeWidgetItem(TreeView1, {UrzadzeniaWindowWords::tr("Dispositivo no. %1").arg(n)});
    }
    TreeView1->setFixedWidth(TreeView1->fontMetrics().horizontalAdvance(
                                 UrzadzeniaWindowWords::tr("Dispositivo no. 10")) +
                             40);
    Label10 =
        MakeLabel(GroupBox2, QStringLiteral("Label10"), UrzadzeniaWindowWords::tr("Sin lectura"));

    Edit2 = MakeEdit(GroupBox2, QStringLiteral("Edit2"));
    Edit3 = MakeEdit(GroupBox2, QStringLiteral("Edit3"));
    Edit4 = MakeEdit(GroupBox2, QStringLiteral("Edit4"));
    ComboBox3 = MakeList(GroupBox2, QStringLiteral("ComboBox3"));
    Edit5 = MakeEdit(GroupBox2, QStringLiteral("Edit5"));
    // Room for a 16-bit register's value and some more.
    const int fieldWidth = Edit2->fontMetrics().horizontalAdvance(QStringLiteral("-00000000")) + 12;
    for (QLineEdit* edit : {Edit2, Edit3, Edit4, Edit5})
        edit->setFixedWidth(fieldWidth);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(TreeView1, 1);
    listColumn->addWidget(Label10);

    // One row per field of a record.
    const FieldRow recordRows[] = {
        {"Label4", QT_TRANSLATE_NOOP("UrzadzeniaWindowWords", "Direccion del dispositivo"), Edit2},
        {"Label5", QT_TRANSLATE_NOOP("UrzadzeniaWindowWords", "Dirección base"), Edit3},
        {"Label6", QT_TRANSLATE_NOOP("UrzadzeniaWindowWords", "Numero de Registros"), Edit4},
        {"Label7", QT_TRANSLATE_NOOP("UrzadzeniaWindowWords", "Tipo de Registro"), ComboBox3},
        {"Label8", QT_TRANSLATE_NOOP("UrzadzeniaWindowWords", "Frecuencia de lectura"), Edit5,
         "Label9", QT_TRANSLATE_NOOP("UrzadzeniaWindowWords", "en seg.")},
    };
    auto* fields = new QGridLayout;
    const int row = AddFieldRows(fields, GroupBox2, recordRows);
    fields->setRowStretch(row, 1);

    auto* slaves = new QHBoxLayout(GroupBox2);
    slaves->addLayout(listColumn);
    slaves->addLayout(fields, 1);

    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addWidget(GroupBox2, 1);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Kept under its old name only: the read's waits block the thread that would run its tick,
    // so it is never started and cannot fire; the read sets replyMissing_ itself.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    connect(SpeedButton1, &QPushButton::clicked, this, &TForm8::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm8::SpeedButton2Click);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TForm8::TreeView1Change);
    connect(Timer1, &QTimer::timeout, this, &TForm8::Timer1Timer);

    // FormCreate: the three lists, nothing selected yet.
    for (const FrameFormat& format : FrameFormats)
        ComboBox1->addItem(QString::fromLatin1(format.text));
    // The measurement bus's own speeds, by code: two more than the PC link knows.
    for (std::uint32_t baud : SpeedCodeBauds)
        ComboBox2->addItem(QString::number(baud));
    // "0 - char" .. "6 - float", the list position being the code.
    for (const CodeChoice& kind : CodesOf(CodeList::ValueType))
        ComboBox3->addItem(QStringLiteral("%1 - %2").arg(kind.code).arg(
            QString::fromLatin1(kind.text.data(), static_cast<qsizetype>(kind.text.size()))));
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    ComboBox3->setCurrentIndex(-1);
}

}  // namespace hb27

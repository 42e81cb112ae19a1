// The slave devices screen's "Leer como el panel": the selected slave's meter read as the panel
// reads it, with the PC's adapter on the measurement bus (the panel's port moved there, or a
// second port chosen beside the button), and a window with its values in every kind and with the
// 16-bit words swapped. The reading itself is the job's (jobs/MeterRead.h); nothing is written.

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "jobs/MeterRead.h"
#include "lang/Language.h"
#include "link/exchange/Link.h"
#include "screens/SlaveDevicesScreen.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct SlaveDevicesMeterWords {
    // The struct's name is the context under which tr() looks up each text, so renaming it cuts
    // these words off from their translations.
    Q_DECLARE_TR_FUNCTIONS(SlaveDevicesMeterWords)
};

// The words of a box or a label begin with a capital, as a sentence.
QString Sentence(QString text) {
    // An empty text has no first character to index, so it passes through unchanged; otherwise
    // only that one character changes, "registro 3" becoming "Registro 3".
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

QString KindText(int kind) {
    return QString::fromStdString(MeterKindText(kind));
}

}  // namespace

// The window that shows one reading: what was asked, the bytes, and a row for every kind.
class MeterReadingWindow : public QDialog {
public:
    // Builds the empty window once; Show fills the labels and rows for each reading. Every widget
    // is a child of the window and is deleted with it.
    explicit MeterReadingWindow(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("MeterReading"));
        asked = MakeLabel(this, QStringLiteral("MeterAsked"), {});
        asked->setWordWrap(true);
        bytes = MakeLabel(this, QStringLiteral("MeterBytes"), {});
        // Lets the operator select the bytes with the mouse and copy them.
        bytes->setTextInteractionFlags(Qt::TextSelectableByMouse);
        table = new QTableWidget(this);
        table->setObjectName(QStringLiteral("MeterReadings"));
        table->setColumnCount(4);
        table->setHorizontalHeaderLabels(
            {SlaveDevicesMeterWords::tr("Tipo"), SlaveDevicesMeterWords::tr("Palabras"),
             SlaveDevicesMeterWords::tr("Valores"), SlaveDevicesMeterWords::tr("Plausible")});
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->setVisible(false);
        table->horizontalHeader()->setStretchLastSection(true);
        auto* tableLabel = MakeLabel(this, QStringLiteral("MeterReadingsLabel"),
                                     SlaveDevicesMeterWords::tr("&Lecturas"), table);
        auto* close = new QPushButton(SlaveDevicesMeterWords::tr("Cerrar"), this);
        close->setObjectName(QStringLiteral("MeterClose"));
        // accept only hides the window, so the same object can be filled and shown again for the
        // next reading.
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(asked);
        layout->addWidget(bytes);
        layout->addWidget(tableLabel);
        layout->addWidget(table, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(close);
        layout->addLayout(buttons);
        resize(660, 460);
    }

    // Replaces the previous reading with m. It only fills the widgets; QDialog's lower-case show
    // is what makes the window visible. Records count from 0 and the title from 1, so record 0
    // reads "Lectura del medidor 1".
    void Show(const jobs::MeterOutcome& m) {
        setWindowTitle(SlaveDevicesMeterWords::tr("Lectura del medidor %1").arg(m.record + 1));
        asked->setText(Sentence(jobs::MeterAskedText(m)));
        bytes->setText(SlaveDevicesMeterWords::tr("Bytes: %1").arg(jobs::HexText(m.data)));
        // Surplus rows of a longer earlier reading are dropped here; the rows that stay get new
        // items below.
        table->setRowCount(static_cast<int>(m.readings.size()));
        for (int row = 0; const MeterReading& r : m.readings) {
            QStringList values;
            // values and plausible run in parallel, one mark for each value. A value that is not
            // plausible is still shown, with "?" after it, so 12 and 99999 with only the second
            // doubtful give "12 99999?".
            for (std::size_t i = 0; i < r.values.size(); ++i)
                values << QString::fromStdString(MeterValueText(r.values[i], r.kind)) +
                              (r.plausible[i] ? QString() : QStringLiteral("?"));
            const QString kind =
                KindText(r.kind) +
                (r.recordKind ? SlaveDevicesMeterWords::tr(" (como lo lee el panel)") : QString());
            // The order must match the column headings set in the constructor, and the number of
            // cells must match the 4 of the loop below.
            const QString cells[] = {kind,
                                     r.swapped ? SlaveDevicesMeterWords::tr("intercambiadas")
                                               : SlaveDevicesMeterWords::tr("como llegan"),
                                     values.join(' '),
                                     r.AllPlausible() ? SlaveDevicesMeterWords::tr("sí")
                                                      : SlaveDevicesMeterWords::tr("no")};
            for (int column = 0; column < 4; ++column) {
                auto* item = new QTableWidgetItem(cells[column]);
                QFont font = item->font();
                // Bold marks the rows decoded with the kind set in the slave's record, to set them
                // apart from the other kinds.
                font.setBold(r.recordKind);
                item->setFont(font);
                // The table takes ownership of the item and deletes the one it held in that cell.
                table->setItem(row, column, item);
            }
            ++row;
        }
        table->resizeColumnsToContents();
    }

    QLabel* asked;
    QLabel* bytes;
    QTableWidget* table;
};

// Puts the port list on `row` and the button across both columns of the next one. With the five
// record rows above, row is 5 and the result is 7, the row the constructor then stretches.
// slaveGroup must already exist, as it is the widgets' parent.
int SlaveDevicesScreen::AddMeterRead(QGridLayout* fields, int row) {
    readAsPanelButton = MakeSpeedButton(
        slaveGroup, QStringLiteral("ReadAsPanel"), SlaveDevicesMeterWords::tr("Leer como el panel"),
        ButtonIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    busPortList = MakeList(slaveGroup, QStringLiteral("BusPort"));
    // This entry must stay first: ReadAsPanel takes index 0 as the panel's own port and index n as
    // COM n.
    busPortList->addItem(SlaveDevicesMeterWords::tr("El del panel"));
    for (std::size_t n = 1; n <= PortNames.size(); ++n)
        busPortList->addItem(SlaveDevicesMeterWords::tr("COM %1").arg(n));
    busPortList->setCurrentIndex(0);
    auto* portLabel = MakeLabel(slaveGroup, QStringLiteral("BusPortLabel"),
                                SlaveDevicesMeterWords::tr("&Puerto del bus"), busPortList);
    fields->addWidget(portLabel, row, 0);
    fields->addWidget(busPortList, row, 1);
    fields->addWidget(readAsPanelButton, row + 1, 0, 1, 2);
    connect(readAsPanelButton, &QPushButton::clicked, this, &SlaveDevicesScreen::ReadAsPanel);
    return row + 2;
}

// Runs one reading for the selected slave and ends either in one error message or in the reading
// window. A failed attempt leaves an already open window with its earlier reading.
void SlaveDevicesScreen::ReadAsPanel() {
    const int k = selectedSlave_;
    // selectedSlave_ is -1 until a slave is chosen, and then there is no record to read with.
    if (k < 0 || k >= kSlaveCount) return;
    const int port = busPortList->currentIndex();
    Engine engine(link_);
    engine.options.owner = kProgramHolder;
    // The job takes ports counted from 0, so list entry 3, COM 3, is passed as 2. Entry 0 is
    // passed as no port at all, which stands for the panel's own.
    const jobs::MeterOutcome m = jobs::ReadMeter(
        link_, engine, k,
        port > 0 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(port - 1)) : std::nullopt,
        {}, kProgramHolder);
    // What came from the panel shows in the fields at once.
    if (m.recordsReadNow) {
        // Done before the failures are looked at, so that records just read are shown even when
        // the meter itself then gives no answer.
        ShowSlave(k);
        ShowBusSettings();
    }
    // The checks follow the order of the work: the records, whether they describe a meter that can
    // be read, the port, the answer. The first that fails gives the only message.
    if (m.recordsFailure) return CommunicationError(messages_, link_);
    if (const QString why = jobs::MeterUnusableText(m); !why.isEmpty())
        return messages_.Error(Sentence(why + QLatin1Char('.')));
    if (m.status == jobs::MeterStatus::PortFailed)
        return CommunicationError(
            messages_, link_, MessageIcon::Error,
            SlaveDevicesMeterWords::tr("No se puede abrir el puerto del bus de medida."));
    if (m.status == jobs::MeterStatus::NoGoodAnswer)
        return messages_.Error(Sentence(SlaveDevicesMeterWords::tr("%1: %2; no se escribió nada.")
                                            .arg(jobs::MeterAskedText(m), ResultText(m.result))));
    // Made at the first good reading and kept for later ones; the screen, as its parent, deletes
    // it.
    if (!meterWindow) meterWindow = new MeterReadingWindow(this);
    meterWindow->Show(m);
    meterWindow->show();
    // Brings the window to the front when it was already open behind another.
    meterWindow->raise();
}

}  // namespace hb27

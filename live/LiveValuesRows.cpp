// The live window's table of values, its summary line and its exports.

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

#include "jobs/Polling.h"
#include "link/exchange/Link.h"
#include "link/panel/DisplayValue.h"
#include "link/transport/NetLine.h"
#include "link/transport/PortNames.h"
#include "live/LiveValues.h"
#include "ui/Texts.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct LiveValuesRowsWords {
    Q_DECLARE_TR_FUNCTIONS(LiveValuesRowsWords)
};
}  // namespace
namespace {

// LineRow indexes these by line number, so there must be a name for every n below
// kPanelDisplayLines. The macro only marks the words for extraction; the translation itself is
// looked up when a row is made.
const char* const kLineNames[] = {QT_TRANSLATE_NOOP("LiveValuesRowsWords", "Línea I"),
                                  QT_TRANSLATE_NOOP("LiveValuesRowsWords", "Línea II"),
                                  QT_TRANSLATE_NOOP("LiveValuesRowsWords", "Línea III"),
                                  QT_TRANSLATE_NOOP("LiveValuesRowsWords", "Línea IV")};
// The order is the table's column order, because ShowValues uses these values directly as column
// numbers. kColumns stays last, as it sizes Row::cells.
enum Column { kLine, kRegister, kShown, kRaw, kAlarms, kBand, kNote, kColumns };

QString Raw(float value) {
    return QString::fromStdString(RawValueText(value));
}

struct Row {
    QString cells[kColumns];
    bool outOfBand = false;
};

// What the polls brought for a register: nothing yet, a value, or no good reply last time.
struct Reading {
    std::optional<float> value;  // none: not read since the window opened or it was added
    QString missed;              // the last poll got no good reply for it: what came instead
};

// The note of a register that shows no value; empty when it has one.
QString NoValueNote(const Reading& r) {
    // The failed reply is tested first: readingOf leaves the value out when there is one, so the
    // other order would report such a register as never read.
    if (!r.missed.isEmpty()) return r.missed;
    if (!r.value) return LiveValuesRowsWords::tr("registro sin lectura");
    return {};
}

// What a line shows of the reading, with the notes a technician needs.
Row LineRow(int n, const LineSetup& line, const Reading& reading) {
    Row row;
    row.cells[kLine] = LiveValuesRowsWords::tr(kLineNames[n]);
    // A negative register means the line's position maps to none. The row is still shown, with a
    // dash and a note giving the position.
    const int reg = line.Register();
    row.cells[kRegister] = reg >= 0 ? QString::number(reg) : QStringLiteral("—");
    row.cells[kAlarms] = line.alarmOn
                             ? QStringLiteral("%1 <=> %2").arg(Raw(line.alarm1), Raw(line.alarm2))
                             : LiveValuesRowsWords::tr("desactivada");
    // The notes are independent of each other and add up: a line with 0 digits and an unknown
    // format gets both, joined by "; ".
    QStringList notes;
    if (reg < 0)
        notes << LiveValuesRowsWords::tr("la línea no tiene registro (posición %1)")
                     .arg(line.position);
    if (line.digits == 0) notes << LiveValuesRowsWords::tr("0 dígitos: la línea no muestra nada");
    if (line.Decimals() < 0)
        notes << LiveValuesRowsWords::tr("formato desconocido (%1)").arg(line.format);
    // Without a register there is nothing to read, and the note about the position already says
    // why, so no second note is added.
    const QString noValue = reg >= 0 ? NoValueNote(reading) : QString();
    if (!noValue.isEmpty()) notes << noValue;
    // An empty noValue for a real register means that reading.value is set, which makes the
    // dereference below valid.
    if (reg >= 0 && noValue.isEmpty()) {
        const float v = *reading.value;
        row.cells[kRaw] = Raw(v);
        // The raw column keeps the value itself, while this one depends on the line's digits and
        // format. The two can differ, and an overflow shows up only here.
        const ShownValue shown = ShowAsPanel(v, line.digits, line.format);
        row.cells[kShown] = QString::fromStdString(shown.text);
        if (shown.kind == ShownKind::Overflow)
            notes << LiveValuesRowsWords::tr("no cabe en %1 dígitos").arg(line.digits);
        if (shown.kind == ShownKind::NoNumber)
            notes << LiveValuesRowsWords::tr("el registro no guarda un número");
        // The band is judged on the value read, not on the text shown. With the alarm off the cell
        // stays empty and the row is not marked.
        switch (BandOf(v, line)) {
            case AlarmBand::Off:
                break;
            case AlarmBand::Inside:
                row.cells[kBand] = LiveValuesRowsWords::tr("dentro");
                break;
            case AlarmBand::Below:
                row.cells[kBand] = LiveValuesRowsWords::tr("▼ por debajo");
                row.outOfBand = true;
                break;
            case AlarmBand::Above:
                row.cells[kBand] = LiveValuesRowsWords::tr("▲ por encima");
                row.outOfBand = true;
                break;
        }
    }
    row.cells[kNote] = notes.join(QStringLiteral("; "));
    return row;
}

}  // namespace

// Builds the wanted rows in full from the poller's state, then compares them cell by cell with the
// table and writes only the differences.
void LiveValuesWindow::ShowValues() {
    std::vector<Row> rows;
    const auto& latest = poller_.Latest();
    const auto& unanswered = poller_.Unanswered();
    auto readingOf = [&](int reg) {
        Reading r;
        // A register in the unanswered map loses its older value: if it read 21.5 and the next
        // poll fails, the row shows the failure and not a stale 21.5.
        if (const auto it = unanswered.find(reg); it != unanswered.end()) r.missed = it->second;
        if (const auto it = latest.find(reg); it != latest.end() && r.missed.isEmpty())
            r.value = it->second;
        return r;
    };
    // Remembers what the lines already show, so that an extra register is not listed twice. While
    // the setup is unread the set stays empty and every extra register gets its row.
    std::set<int> lineRegisters;
    if (poller_.SetupRead()) {
        for (int n = 0; n < kPanelDisplayLines; ++n) {
            const LineSetup line = LineSetupOf(poller_.Setup(), n);
            lineRegisters.insert(line.Register());
            rows.push_back(LineRow(n, line, readingOf(line.Register())));
        }
    } else {
        Row row;
        row.cells[kLine] = QStringLiteral("—");
        row.cells[kNote] = LiveValuesRowsWords::tr("configuración de las líneas sin leer");
        rows.push_back(row);
    }
    for (int reg : poller_.ExtraRegisters()) {
        if (lineRegisters.count(reg)) continue;
        Row row;
        row.cells[kLine] = LiveValuesRowsWords::tr("Registro");
        row.cells[kRegister] = QString::number(reg);
        const Reading r = readingOf(reg);
        row.cells[kNote] = NoValueNote(r);
        // An empty note guarantees a value, by the same rule as in LineRow. Extra registers have
        // no digits, format or alarm, so only the raw cell is filled.
        if (row.cells[kNote].isEmpty()) row.cells[kRaw] = Raw(*r.value);
        rows.push_back(row);
    }
    // Only what changed is touched: most polls change a few numbers, and a table laid out again
    // every second would cost more than the poll.
    bool wider = ValueTable->rowCount() != static_cast<int>(rows.size());
    // Shrinking deletes the items of the dropped rows; growing leaves the new cells without items,
    // which is why the loop below tests for null.
    ValueTable->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const Row& row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < kColumns; ++c) {
            auto* item = ValueTable->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                // The table owns the item from here on.
                ValueTable->setItem(r, c, item);
                wider = true;
            }
            if (item->text() != row.cells[c]) {
                // The length in characters stands in for the width. Going from "9.5" to "10.5"
                // lays the columns out again, going back does not, so they don't jump to and fro
                // with the values.
                wider = wider || row.cells[c].size() > item->text().size();
                item->setText(row.cells[c]);
            }
            const bool mark = row.outOfBand && (c == kBand || c == kShown);
            // The default brush takes the red away again once the value is back inside its band.
            const QBrush background = mark ? QBrush(QColor(0xff, 0xc8, 0xc8)) : QBrush();
            if (item->background() != background) item->setBackground(background);
            // The shown value is bold in every row, the band cell only while it is marked. The
            // comparison avoids setting a font that is already right.
            if (item->font().bold() != (mark || c == kShown)) {
                QFont font = item->font();
                font.setBold(mark || c == kShown);
                item->setFont(font);
            }
        }
    }
    if (wider) ValueTable->resizeColumnsToContents();
}

void LiveValuesWindow::ShowSummary() {
    QString state;
    switch (poller_.state()) {
        case LivePoller::State::Stopped:
            state = LiveValuesRowsWords::tr("sondeo detenido");
            break;
        case LivePoller::State::Polling:
            // The box's text carries its unit and the sentence adds its own, so it is removed
            // first: "2 s" becomes "2", then "sondeando cada 2 s".
            state = LiveValuesRowsWords::tr("sondeando cada %1 s")
                        .arg(IntervalBox->text().remove(QStringLiteral(" s")));
            break;
        case LivePoller::State::Paused:
        case LivePoller::State::NoPort:
            state = poller_.Reason();
            break;
    }
    // Said only before the first counted poll; after that, a setup still unread is reported by the
    // table's placeholder row.
    if (!poller_.SetupRead() && poller_.Polls() == 0 &&
        poller_.state() == LivePoller::State::Polling)
        state += LiveValuesRowsWords::tr(" · leyendo la configuración de las líneas");
    Summary->setText(LiveValuesRowsWords::tr(
                         "%1 · %2 lecturas, %3 fallidas, %4 valores sin lectura · %5 muestras")
                         .arg(state)
                         .arg(poller_.Polls())
                         .arg(poller_.FailedPolls())
                         .arg(poller_.MissingSamples())
                         .arg(poller_.history().Total()));
}

bool LiveValuesWindow::ExportCsv(const QString& path, QString* error) const {
    // The data goes to a temporary file that replaces the target only in commit(). After a failure
    // or an early return, a file already at that path is left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error) *error = file.errorString();
        return false;
    }
    // Every sample in time order, the registers of one poll together.
    const History& h = poller_.history();
    // Pointers into the history, not copies: the history must not change until the loop below has
    // ended.
    std::vector<std::pair<const std::deque<Sample>*, int>> series;
    for (int reg : h.Registers())
        series.push_back({&h.Of(reg), reg});
    // For each series, the index of its next sample not yet written.
    std::vector<std::size_t> at(series.size(), 0);
    QByteArray out = (jobs::CsvHeader() + '\n').toUtf8();
    // A merge of the series, each of which must already be in time order. With 7500 and 7502 both
    // sampled at 1000 and 2000 ms, the rows come out as 7500, 7502, 7500, 7502. The strict
    // comparison leaves equal times in the order of Registers().
    for (;;) {
        std::size_t best = series.size();
        for (std::size_t i = 0; i < series.size(); ++i) {
            if (at[i] >= series[i].first->size()) continue;
            if (best == series.size() ||
                (*series[i].first)[at[i]].ms < (*series[best].first)[at[best]].ms)
                best = i;
        }
        // No series has a sample left. With an empty history this happens at once and the file
        // holds just the header.
        if (best == series.size()) break;
        const Sample& s = (*series[best].first)[at[best]++];
        out += (jobs::CsvRow(s.ms, series[best].second, s.value) + '\n').toUtf8();
        // Written out in pieces of about 1 MiB, so a long history is not held in memory a second
        // time as text.
        if (out.size() > (1 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
    // QSaveFile remembers a failed write and makes commit() fail, so this one test also covers the
    // writes above.
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QString LiveValuesWindow::PanelText() const {
    const LinkSettings& now = link_.settings;
    const std::string path = ResolvePortPath(link_, now.portIndex);
    // The stored index counts from 0 and the name from 1: index 2 reads "COM 3".
    QString text =
        QStringLiteral("COM %1 (%2)").arg(now.portIndex + 1).arg(QString::fromStdString(path));
    // Behind a network port the line's speed is the server's.
    if (PortKindOf(path) == PortKind::Serial)
        text += QStringLiteral(" · %1 %2")
                    .arg(BaudOfIndex(now.baudIndex))
                    .arg(QLatin1String(FrameFormatText(now.frameFormatIndex)));
    return text + LiveValuesRowsWords::tr(" · dirección %1").arg(now.slaveAddress);
}

QString LiveValuesWindow::PictureTitle() const {
    // The times come from the last redraw, not from the clock, so the title of a frozen chart
    // matches the curves in it.
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(Chart->DrawnFrom());
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(Chart->DrawnTo());
    const QString time = QStringLiteral("HH:mm:ss");
    QString span =
        DateToStr(from.date()) + QLatin1Char(' ') + from.toString(time) + QStringLiteral(" – ");
    // The second date appears only when the span crosses midnight, as from 23:59:30 to 00:00:30.
    if (to.date() != from.date()) span += DateToStr(to.date()) + QLatin1Char(' ');
    span += to.toString(time);
    // Both arguments go in with one call, so a percent sign in the port's path is not taken for a
    // placeholder.
    return LiveValuesRowsWords::tr("HB27 · Valores en vivo · %1 · %2").arg(PanelText(), span);
}

bool LiveValuesWindow::ExportPng(const QString& path, QString* error) {
    // The chart under a title that says which panel it is and when: a picture sent on by mail
    // still tells where it came from. The same words go into the file's text fields.
    const QPixmap chart = Chart->grab();
    const qreal ratio = chart.devicePixelRatio();
    // The pixmap counts device pixels, while the text is laid out in logical ones: at a ratio of
    // 2, 840 pixels are a width of 420.
    const int width = qRound(chart.width() / ratio);
    const QString title = PictureTitle();
    QFont font = Chart->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The height of 1000 is only room for wrapping; the height really used is measured next. The
    // width leaves 8 on either side.
    const QRect textRect(8, 6, width - 16, 1000);
    const int textHeight =
        metrics.boundingRect(textRect, Qt::TextWordWrap | Qt::AlignLeft, title).height();
    // 6 above the text, where textRect starts, and 6 below it.
    const int header = textHeight + 12;
    // The chart's size is already in device pixels but the header is logical, so only the header
    // is scaled: 28 at a ratio of 2 adds 56 rows.
    QImage picture(chart.width(), chart.height() + qRound(header * ratio),
                   QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so that the painter uses the same logical units as textRect and header.
    picture.setDevicePixelRatio(ratio);
    picture.fill(chart.toImage().pixel(0, 0));  // the view's own background
    {
        // The block ends the painter before the picture is changed further and saved.
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(textRect, Qt::TextWordWrap | Qt::AlignLeft, title);
        painter.drawPixmap(QPointF(0, header), chart);
    }
    picture.setText(QStringLiteral("Title"), title);
    picture.setText(QStringLiteral("Creation Time"),
                    QDateTime::currentDateTime().toString(Qt::ISODate));
    picture.setText(QStringLiteral("Software"), QStringLiteral("HB27"));
    // The format is given explicitly, so the file is a PNG whatever extension the user typed.
    if (!picture.save(path, "PNG")) {
        if (error) *error = LiveValuesRowsWords::tr("no se puede escribir %1").arg(path);
        return false;
    }
    return true;
}

void LiveValuesWindow::CsvClick() {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString path =
        chooseSaveFile(this, LiveValuesRowsWords::tr("Exportar los valores"),
                       LiveValuesRowsWords::tr("hb27-valores-%1.csv").arg(stamp),
                       LiveValuesRowsWords::tr("CSV (*.csv);;Todos los archivos (*)"));
    // An empty path means the dialog was cancelled, which is not an error and shows no message.
    if (path.isEmpty()) return;
    QString error;
    if (!ExportCsv(path, &error))
        messages_.Show(LiveValuesRowsWords::tr("No se pudo guardar %1: %2").arg(path, error),
                       Messages::ErrorCaption(), MessageIcon::Error);
}

void LiveValuesWindow::PngClick() {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString path =
        chooseSaveFile(this, LiveValuesRowsWords::tr("Guardar el gráfico"),
                       LiveValuesRowsWords::tr("hb27-grafico-%1.png").arg(stamp),
                       LiveValuesRowsWords::tr("PNG (*.png);;Todos los archivos (*)"));
    if (path.isEmpty()) return;
    QString error;
    // As with the CSV, only a failure is reported; a saved picture passes in silence.
    if (!ExportPng(path, &error))
        messages_.Show(LiveValuesRowsWords::tr("No se pudo guardar %1: %2").arg(path, error),
                       Messages::ErrorCaption(), MessageIcon::Error);
}

}  // namespace hb27

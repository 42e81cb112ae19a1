// The live window's table of values, its summary line and its exports.

#include <QCoreApplication>
#include <QDateTime>
#include <QSaveFile>
#include <cmath>

#include "jobs/Polling.h"
#include "link/DisplayValue.h"
#include "link/Modbus.h"
#include "live/LiveValues.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct LiveValuesRowsWords {
    Q_DECLARE_TR_FUNCTIONS(LiveValuesRowsWords)
};
}  // namespace
namespace {

// Translated in LineRow() through LiveValuesRowsWords::tr(), so the context named here has to stay
// that struct's name. LineRow() indexes it with the line number from 0.
const char* const kLineNames[] = {QT_TRANSLATE_NOOP("LiveValuesRowsWords", "Línea I"),
                                  QT_TRANSLATE_NOOP("LiveValuesRowsWords", "Línea II"),
                                  QT_TRANSLATE_NOOP("LiveValuesRowsWords", "Línea III"),
                                  QT_TRANSLATE_NOOP("LiveValuesRowsWords", "Línea IV")};
// Has to keep the order of the enum in LiveValues.cpp, which sets the column count and the header
// labels.
enum Column { kLine, kRegister, kShown, kRaw, kAlarms, kBand, kNote, kColumns };

QString Raw(float value) {
    return QString::fromStdString(RawValueText(value));
}

// The texts of one table row, put together before the widget is touched so that ShowValues() can
// compare them with what is there. outOfBand asks for the coloured mark.
struct Row {
    QString cells[kColumns];
    bool outOfBand = false;
};

// What a line shows of `value` (NaN: no value came), with the notes a technician needs.
Row LineRow(int n, const LineSetup& line, std::optional<float> value) {
    // `value` has three cases: no value at all, when the register is not among the latest ones,
    // leaves the value cells empty without a remark; NaN adds the note that there was no reading;
    // a number fills the cells. The setup's own remarks are added in each case.
    Row row;
    row.cells[kLine] = LiveValuesRowsWords::tr(kLineNames[n]);
    const int reg = line.Register();
    row.cells[kRegister] = reg >= 0 ? QString::number(reg) : QStringLiteral("—");
    row.cells[kAlarms] = line.alarmOn
                             ? QStringLiteral("%1 <=> %2").arg(Raw(line.alarm1), Raw(line.alarm2))
                             : LiveValuesRowsWords::tr("desactivada");
    QStringList notes;
    if (reg < 0)
        notes << LiveValuesRowsWords::tr("la línea no tiene registro (posición %1)")
                     .arg(line.position);
    if (line.digits == 0) notes << LiveValuesRowsWords::tr("0 dígitos: la línea no muestra nada");
    if (line.Decimals() < 0)
        notes << LiveValuesRowsWords::tr("formato desconocido (%1)").arg(line.format);
    if (reg >= 0 && value && std::isnan(*value))
        notes << LiveValuesRowsWords::tr("registro sin lectura");
    if (reg >= 0 && value && !std::isnan(*value)) {
        const float v = *value;
        // The value goes in twice: as it came, and as the panel would show it with the line's
        // digits and format, so that the two can be compared when the display cuts or overflows.
        row.cells[kRaw] = Raw(v);
        const ShownValue shown = ShowAsPanel(v, line.digits, line.format);
        row.cells[kShown] = QString::fromStdString(shown.text);
        if (shown.kind == ShownKind::Overflow)
            notes << LiveValuesRowsWords::tr("no cabe en %1 dígitos").arg(line.digits);
        if (shown.kind == ShownKind::NoNumber)
            notes << LiveValuesRowsWords::tr("el registro no guarda un número");
        // With the alarm off the band cell stays empty. There is no default, so that a compiler
        // can warn when AlarmBand gains a value that is not handled here.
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

// Builds the complete set of rows first and then brings the table into line with it cell by cell.
// Lines come first, then the extra registers that no line shows. Two lines on one register get a
// row each, unlike in the chart, because their digits, format and limits may differ.
void LiveValuesWindow::ShowValues() {
    std::vector<Row> rows;
    const auto& latest = poller_.Latest();
    auto valueOf = [&](int reg) -> std::optional<float> {
        const auto it = latest.find(reg);
        // Keeps "not polled yet" apart from the NaN of a poll without a reading; LineRow() and the
        // extra rows treat them differently.
        if (it == latest.end()) return std::nullopt;
        return it->second;
    };
    std::set<int> lineRegisters;
    if (poller_.SetupRead()) {
        for (int n = 0; n < kPanelDisplayLines; ++n) {
            const LineSetup line = LineSetupOf(poller_.Setup(), n);
            lineRegisters.insert(line.Register());
            rows.push_back(LineRow(n, line, valueOf(line.Register())));
        }
    } else {
        // Stands in for the lines until their setup is known; the extra registers follow below it
        // all the same.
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
        const auto v = valueOf(reg);
        if (v && !std::isnan(*v)) row.cells[kRaw] = Raw(*v);
        if (v && std::isnan(*v)) row.cells[kNote] = LiveValuesRowsWords::tr("registro sin lectura");
        rows.push_back(row);
    }
    // Only what changed is touched: most polls change a few numbers, and a table laid out again
    // every second would cost more than the poll.
    bool wider = ValueTable->rowCount() != static_cast<int>(rows.size());
    // Shrinking deletes the items of the dropped rows, and new rows start without items, which is
    // why item() can be null below. setItem() hands each new item to the table.
    ValueTable->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const Row& row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < kColumns; ++c) {
            auto* item = ValueTable->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                ValueTable->setItem(r, c, item);
                wider = true;
            }
            if (item->text() != row.cells[c]) {
                // Compared before setText() replaces the old text. From "9.9" to "10.1" the text
                // grows from 3 to 4 characters and the columns are measured again; on the way back
                // they keep their width, so they do not jump with each poll.
                wider = wider || row.cells[c].size() > item->text().size();
                item->setText(row.cells[c]);
            }
            const bool mark = row.outOfBand && (c == kBand || c == kShown);
            // An empty brush takes the colour away again once the value is back inside its band.
            const QBrush background = mark ? QBrush(QColor(0xff, 0xc8, 0xc8)) : QBrush();
            if (item->background() != background) item->setBackground(background);
            // The panel's value is bold in each row, the band cell just while it is marked.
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
            // text() includes the box's suffix, so "1.0 s" is cut to "1.0" before the translated
            // sentence adds its own unit.
            state = LiveValuesRowsWords::tr("sondeando cada %1 s")
                        .arg(IntervalBox->text().remove(QStringLiteral(" s")));
            break;
        case LivePoller::State::Paused:
        case LivePoller::State::NoPort:
            state = poller_.Reason();
            break;
    }
    // Shown just between the start and the first counted poll, while the table still has its
    // placeholder row.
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
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed export
    // leaves an existing file as it was. It also remembers write errors, so the writes below go
    // unchecked and commit() reports them.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error) *error = file.errorString();
        return false;
    }
    // Every sample in time order, the registers of one poll together.
    const History& h = poller_.history();
    std::vector<std::pair<const std::deque<Sample>*, int>> series;
    for (int reg : h.Registers())
        series.push_back({&h.Of(reg), reg});
    // For each register, the index of its next sample still to be written.
    std::vector<std::size_t> at(series.size(), 0);
    QByteArray out = (jobs::CsvHeader() + '\n').toUtf8();
    for (;;) {
        // Merges the series by taking the earliest waiting sample each time, which needs each
        // series to be in time order; series.size() stands for "none found". The strict comparison
        // leaves a tie with the earlier register: with samples of 7500 and 7501 at 1000 and 2000
        // ms, both rows of 1000 come before those of 2000.
        std::size_t best = series.size();
        for (std::size_t i = 0; i < series.size(); ++i) {
            if (at[i] >= series[i].first->size()) continue;
            if (best == series.size() ||
                (*series[i].first)[at[i]].ms < (*series[best].first)[at[best]].ms)
                best = i;
        }
        if (best == series.size()) break;
        const Sample& s = (*series[best].first)[at[best]++];
        out += (jobs::CsvRow(s.ms, series[best].second, s.value) + '\n').toUtf8();
        // Written out in blocks of about 1 MiB, so that a long history is not held a second time
        // in memory as text.
        if (out.size() > (1 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool LiveValuesWindow::ExportPng(const QString& path, QString* error) {
    // Takes the chart widget as it stands, at its present size, so a frozen chart is saved frozen.
    const QPixmap picture = Chart->grab();
    // The format is named, so the file's extension does not decide it. save() tells no more than
    // success or failure, hence the general message.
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
                       QStringLiteral("hb27-valores-%1.csv").arg(stamp),
                       LiveValuesRowsWords::tr("CSV (*.csv);;Todos los archivos (*)"));
    // An empty path means that the dialog was cancelled, so no message appears.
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
                       QStringLiteral("hb27-grafico-%1.png").arg(stamp),
                       LiveValuesRowsWords::tr("PNG (*.png);;Todos los archivos (*)"));
    if (path.isEmpty()) return;
    QString error;
    if (!ExportPng(path, &error))
        messages_.Show(LiveValuesRowsWords::tr("No se pudo guardar %1: %2").arg(path, error),
                       Messages::ErrorCaption(), MessageIcon::Error);
}

}  // namespace hb27

// The report's document as HTML: a header, then each block of the configuration in words, the
// status, the values shown now, the line's health and the differences from a reference.

#include <QCoreApplication>
#include <QMap>

#include "backup/Fields.h"
#include "link/Version.h"
#include "link/panel/DisplayValue.h"
#include "report/Report.h"
#include "report/ReportParts.h"

namespace hb27::report {
namespace {

using namespace parts;

// The status flags as the status screen names them: its Spanish captions, put into the run's
// language through its own translations (context "StatusScreenWords", kept with the screen).
constexpr struct {
    // The flag's name as backup::StatusFlags() gives it; FlagCaption compares it whole, case
    // included.
    std::string_view flag;
    // The source text of the translation lookup. It has to match the status screen's own text
    // letter for letter, accents and final stops included, because translate() hands back the
    // Spanish text when it finds no entry.
    const char* caption;
} kFlagCaptions[] = {
    {"service", "Modo Servicio"},
    {"eeprom", "Error de EEPROM - Se recuperan valores de fábrica"},
    {"rtc", "Error en parámetros de RTC."},
    {"summerTime", "El horario de verano / invierno ha sido cambiado"},
    {"lightSensor", "Fallo en el sensor de luz exterior"},
    {"power", "Fallo de Alimentación"},
    {"input1", "Error en la medida linea 1"},
    {"input2", "Error en la medida linea 2"},
    {"commErrors", "Hay errores de comunicaciones"},
    {"device10", "Error en el dispositivo 10"},
    {"device9", "Error en el dispositivo 9"},
    {"device8", "Error en el dispositivo 8"},
    {"device7", "Error en el dispositivo 7"},
    {"device6", "Error en el dispositivo 6"},
    {"device5", "Error en el dispositivo 5"},
    {"device4", "Error en el dispositivo 4"},
    {"device3", "Error en el dispositivo 3"},
    {"device2", "Error en el dispositivo 2"},
    {"device1", "Error en el dispositivo 1"},
};

// Searches the table from the top. A flag without a row here still reaches the report, under its
// bare name, so a flag added to the backup's list is not lost while its caption is missing.
QString FlagCaption(std::string_view flag) {
    for (const auto& row : kFlagCaptions)
        if (row.flag == flag) return QCoreApplication::translate("StatusScreenWords", row.caption);
    // The length goes along because a string_view need not end in a zero byte.
    return QString::fromLatin1(flag.data(), static_cast<qsizetype>(flag.size()));
}

// Site, panel name and port get a row only when they are known. The other rows are there in every
// report, and an empty technician or notes shows as a dash.
QString HeaderSection(const Input& in) {
    const backup::PanelId& p = in.backup.panel;
    QList<QPair<QString, QString>> rows;
    if (!in.site.isEmpty()) rows.append({ReportWords::tr("Site"), in.site});
    if (!in.panelName.isEmpty()) rows.append({ReportWords::tr("Panel"), in.panelName});
    // The port stored with the backup wins; the input's own port is used only when the backup
    // names none.
    const QString port = !p.port.isEmpty() ? p.port : in.port;
    if (!port.isEmpty()) rows.append({ReportWords::tr("Port"), port});
    rows.append({ReportWords::tr("Line"), QStringLiteral("%1 %2").arg(p.baud).arg(p.format)});
    rows.append({ReportWords::tr("Address"), QString::number(p.address)});
    rows.append({ReportWords::tr("Made on"), DateTimeText(in.madeAt)});
    // An empty fromFile is what marks a report as read from a panel. ClockSection and ShownSection
    // make the same test, so the three have to change together.
    if (in.fromFile.isEmpty()) {
        rows.append({ReportWords::tr("Source"), ReportWords::tr("read from the panel")});
    } else {
        // Both values go into a single arg() call, which fills the places in one pass. With two
        // chained calls, a file name that holds "%2" would have the date put inside it.
        rows.append({ReportWords::tr("Source"),
                     ReportWords::tr("the backup file %1, saved on %2 (no panel at hand)")
                         .arg(in.fromFile, DateTimeText(in.backup.savedAt))});
    }
    rows.append({ReportWords::tr("Technician"), in.technician.isEmpty() ? Dash() : in.technician});
    rows.append({ReportWords::tr("Notes"), in.notes.isEmpty() ? Dash() : in.notes});
    rows.append({ReportWords::tr("Program"), QStringLiteral("HB-27 %1").arg(HB27_VERSION)});
    return Title(ReportWords::tr("Commissioning report")) + PairTable(rows);
}

// A block that was not read needs no case of its own here: Get() gives a dash for each of its
// fields, so the table keeps its shape.
QString CommSection(const Texts& f) {
    return Heading(ReportWords::tr("Panel communication")) +
           PairTable({{ReportWords::tr("Address"), f.Get("comm", "address")},
                      {ReportWords::tr("Frame format"), f.Get("comm", "format")},
                      {ReportWords::tr("Speed"), f.Get("comm", "baud")}});
}

QString ClockSection(const Input& in, const Texts& f) {
    QString offset = Dash();
    // The offset compares the panel with the PC at the moment of reading, so it is shown only for
    // a panel. For a saved file the dash stays, even if an offset is set in the input.
    if (in.fromFile.isEmpty() && in.clockOffsetSeconds) offset = OffsetText(*in.clockOffsetSeconds);
    return Heading(ReportWords::tr("Clock")) +
           PairTable({{ReportWords::tr("Date"), f.Get("clock", "date")},
                      {ReportWords::tr("Time"), f.Get("clock", "time")},
                      {ReportWords::tr("Offset from the PC"), offset}});
}

QString BrightnessSection(const Texts& f) {
    return Heading(ReportWords::tr("Brightness")) +
           PairTable({{ReportWords::tr("By day"), f.Get("brightness", "day")},
                      {ReportWords::tr("By night"), f.Get("brightness", "night")},
                      {ReportWords::tr("Day from"), f.Get("brightness", "dayStart")},
                      {ReportWords::tr("Night from"), f.Get("brightness", "nightStart")}});
}

QString RecalibrationSection(const Texts& f) {
    return Heading(ReportWords::tr("Recalibration coefficients")) +
           Para(ReportWords::tr("Each input's value is taken as y = a·x + b.")) +
           GridTable({ReportWords::tr("Input"), QStringLiteral("a"), QStringLiteral("b")},
                     {{ReportWords::tr("Input 1"), f.Get("recalibration", "input1.a"),
                       f.Get("recalibration", "input1.b")},
                      {ReportWords::tr("Input 2"), f.Get("recalibration", "input2.a"),
                       f.Get("recalibration", "input2.b")}});
}

// Three outcomes are kept apart: the block is not in the backup, it was read and no flag is set,
// or the set flags are listed in the order of StatusFlags().
QString StatusSection(const Input& in) {
    QString out = Heading(ReportWords::tr("Status"));
    const auto it = in.backup.blocks.find(QStringLiteral("status"));
    if (it == in.backup.blocks.end()) return out + Para(ReportWords::tr("Not read."));
    QStringList set;
    for (const backup::StatusFlag& flag : backup::StatusFlags()) {
        // A flag whose register is not among those read is passed over, and so counts as not set.
        const auto reg = it->second.find(flag.reg);
        // Brings the flag's bit down to the lowest place and tests it. With a register of 5
        // (binary 101), bit 2 gives 5 >> 2 = 1 and is set; bit 1 gives 5 >> 1 = 2, whose lowest
        // bit is 0, and is not.
        if (reg != it->second.end() && ((reg->second >> flag.bit) & 1))
            set << FlagCaption(flag.name);
    }
    if (set.isEmpty()) return out + Para(ReportWords::tr("No status flag is set."));
    return out + Para(ReportWords::tr("The flags set:")) + List(set);
}

QString DifferencesSection(const Input& in) {
    // Without a reference the section is left out whole. This test has to come before the one for
    // an empty list, which would otherwise claim agreement with a reference nobody gave.
    if (in.referenceFile.isEmpty()) return {};
    QString out = Heading(ReportWords::tr("Differences from the reference")) +
                  Para(ReportWords::tr("Reference: %1").arg(in.referenceFile));
    if (in.differences.isEmpty())
        return out + Para(ReportWords::tr("The panel holds what the reference holds."));
    QList<QStringList> rows;
    // The cells follow the order of the titles below: d.panel stands under "Panel" and d.file
    // under "Reference".
    for (const backup::Difference& d : in.differences)
        rows.append({d.block, d.field, d.panel, d.file});
    return out + GridTable({ReportWords::tr("Block"), ReportWords::tr("Field"),
                            ReportWords::tr("Panel"), ReportWords::tr("Reference")},
                           rows);
}

}  // namespace

// Decodes the backup into texts once and shares them between the sections that print fields. The
// sections that take the input look at raw registers, live values or counts. The order of the
// calls is the order on paper. The chart is only named in the HTML, so whoever renders it must
// supply the picture, as Document() does before it calls setHtml().
QString Html(const Input& in) {
    const Texts f(in.backup);
    QString html = QStringLiteral("<html><body>");
    html += HeaderSection(in);
    html += CommSection(f);
    html += LinesSection(in, f);
    html += ClockSection(in, f);
    html += BrightnessSection(f);
    html += BusSection(f);
    html += RecalibrationSection(f);
    html += StatusSection(in);
    html += ShownSection(in);
    html += HealthSection(in);
    html += DifferencesSection(in);
    return html + QStringLiteral("</body></html>");
}

}  // namespace hb27::report

// The report's tables and texts, and its longer sections: the display lines, the measurement bus
// with its slave records, the values shown now and the line's health.

#include "report/ReportParts.h"

#include "backup/Fields.h"
#include "link/panel/DisplayValue.h"
#include "link/panel/PanelMap.h"
#include "link/panel/RegisterImage.h"

namespace hb27::report::parts {

// Decodes each block once, under keys such as "clock/date". A block name that FindBlock does not
// know is skipped, so a backup with an unknown block still gives a report.
Texts::Texts(const backup::Backup& backup) {
    for (const auto& [name, regs] : backup.blocks) {
        const BlockInfo* block = FindBlock(name.toStdString());
        if (!block) continue;
        for (const backup::FieldValue& f : backup::DecodeBlock(*block, regs))
            texts_.insert(name + '/' + f.name, f.text);
    }
}

// The dash stands for any key that is not in the map, a misspelt one as well, so a wrong name in a
// section shows up only as a dash on paper. A field whose text is empty stays empty.
QString Texts::Get(const QString& block, const QString& field) const {
    return texts_.value(block + '/' + field, Dash());
}

// The order matters: escaping after the line breaks were put in would turn each <br> into visible
// text. "a<b", a new line and "c" come out as "a&lt;b<br>c".
QString Escape(const QString& text) {
    return text.toHtmlEscaped().replace('\n', QStringLiteral("<br>"));
}

QString Dash() {
    return QStringLiteral("—");
}

QString Title(const QString& text) {
    return QStringLiteral("<h1>%1</h1>").arg(Escape(text));
}

QString Heading(const QString& text) {
    return QStringLiteral("<h2>%1</h2>").arg(Escape(text));
}

QString Para(const QString& text) {
    return QStringLiteral("<p>%1</p>").arg(Escape(text));
}

QString List(const QStringList& items) {
    QString out = QStringLiteral("<ul>");
    for (const QString& item : items)
        out += QStringLiteral("<li>%1</li>").arg(Escape(item));
    return out + QStringLiteral("</ul>");
}

namespace {
// Only the opening tag: PairTable and GridTable add the rows and close it. It is read as Latin-1,
// so keep other characters out of it.
const char kTable[] =
    "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
    "style=\"border-collapse: collapse; border-color: #888888;\">";
}  // namespace

QString PairTable(const QList<QPair<QString, QString>>& rows) {
    QString out = QString::fromLatin1(kTable);
    // Label and value are filled in by one arg() call, so a "%1" or "%2" typed into the notes is
    // printed as it stands and not taken for a place to fill.
    for (const auto& [label, value] : rows)
        out += QStringLiteral("<tr><td width=\"32%\" bgcolor=\"#eeeeee\">%1</td><td>%2</td></tr>")
                   .arg(Escape(label), Escape(value));
    return out + QStringLiteral("</table>");
}

// The rows are not checked against the header, so the caller has to give each row as many cells as
// there are titles, with empty strings where there is nothing to say.
QString GridTable(const QStringList& header, const QList<QStringList>& rows) {
    // The titles have to stay inside <thead>: that is how the text layout knows which row to
    // repeat after a page break.
    QString out = QString::fromLatin1(kTable) + QStringLiteral("<thead><tr>");
    for (const QString& h : header)
        out += QStringLiteral("<th bgcolor=\"#dddddd\" align=\"left\">%1</th>").arg(Escape(h));
    out += QStringLiteral("</tr></thead>");
    for (const QStringList& row : rows) {
        out += QStringLiteral("<tr>");
        for (const QString& cell : row)
            out += QStringLiteral("<td>%1</td>").arg(Escape(cell));
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

// A time kept in UTC or another zone is printed in this PC's local time; one that was never set
// prints as a dash.
QString DateTimeText(const QDateTime& time) {
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : Dash();
}

// The sign chooses the wording and the size is printed without it. 125 gives 125 / 60 = 2 and 125
// % 60 = 5, so "2 min 5 s ahead of the PC"; -59 gives "59 s behind the PC". From 60 on the minutes
// appear, as in "1 min 0 s".
QString OffsetText(qint64 seconds) {
    if (seconds == 0) return ReportWords::tr("in step with the PC");
    const qint64 a = seconds < 0 ? -seconds : seconds;
    QString amount = a >= 60 ? ReportWords::tr("%1 min %2 s").arg(a / 60).arg(a % 60)
                             : ReportWords::tr("%1 s").arg(a);
    return seconds > 0 ? ReportWords::tr("%1 ahead of the PC").arg(amount)
                       : ReportWords::tr("%1 behind the PC").arg(amount);
}

QString Roman(int n) {
    static const char* const kRoman[] = {"I", "II", "III", "IV"};
    // The range test guards the array: 4 reads the last entry, at index 3, while 0 or 5 is printed
    // in ordinary digits.
    return n >= 1 && n <= 4 ? QString::fromLatin1(kRoman[n - 1]) : QString::number(n);
}

QString LinesSection(const Input&, const Texts& f) {
    QList<QStringList> rows;
    // Lines count from 1 here, because the backup's field names do: "line1.digits", "line1.format"
    // and so on.
    for (int n = 1; n <= kPanelDisplayLines; ++n) {
        const QString p = QStringLiteral("line%1.").arg(n);
        const QString alarm = f.Get("lines", p + "alarm");
        // "on" and "off" are the backup's fixed words and are put into the run's language here.
        // Any other text, such as the dash of a block that was not read, goes through unchanged.
        rows.append({ReportWords::tr("Line %1").arg(Roman(n)), f.Get("lines", p + "digits"),
                     f.Get("lines", p + "format"), f.Get("lines", p + "register"),
                     alarm == QLatin1String("on")    ? ReportWords::tr("on")
                     : alarm == QLatin1String("off") ? ReportWords::tr("off")
                                                     : alarm,
                     f.Get("lines", p + "alarm1"), f.Get("lines", p + "alarm2")});
    }
    return Heading(ReportWords::tr("Display lines")) +
           GridTable({ReportWords::tr("Line"), ReportWords::tr("Digits"), ReportWords::tr("Format"),
                      ReportWords::tr("Register"), ReportWords::tr("Alarm"),
                      ReportWords::tr("Alarm value 1"), ReportWords::tr("Alarm value 2")},
                     rows);
}

QString BusSection(const Texts& f) {
    QString out = Heading(ReportWords::tr("Measurement bus")) +
                  PairTable({{ReportWords::tr("Answer wait"), f.Get("bus", "timeout")},
                             {ReportWords::tr("Frame format"), f.Get("bus", "format")},
                             {ReportWords::tr("Speed"), f.Get("bus", "baud")}});
    QList<QStringList> rows;
    for (int k = 1; k <= kPanelSlaveRecords; ++k) {
        const QString p = QStringLiteral("slave%1.").arg(k);
        const QString address = f.Get("slaves", p + "address");
        // A record with address 0 is not in use, so its other registers are not printed; the empty
        // cells keep the row at six columns. When the block was not read the address is a dash,
        // not "0", and the row below prints dashes throughout.
        if (address == QLatin1String("0")) {
            rows.append({QString::number(k), address, ReportWords::tr("not polled"), {}, {}, {}});
            continue;
        }
        rows.append({QString::number(k), address, f.Get("slaves", p + "base"),
                     f.Get("slaves", p + "count"), f.Get("slaves", p + "type"),
                     f.Get("slaves", p + "period")});
    }
    return out + Heading(ReportWords::tr("Slave devices")) +
           GridTable({ReportWords::tr("Record"), ReportWords::tr("Address"),
                      ReportWords::tr("First register"), ReportWords::tr("Registers"),
                      ReportWords::tr("Kind of value"), ReportWords::tr("Period")},
                     rows);
}

namespace {

// A line's value as its digits show it, in words where they show none.
QString ShownText(const LineSetup& s, const std::map<int, float>& shown) {
    // The values read are keyed by register number, so two lines that show the same register share
    // one reading.
    const auto it = shown.find(s.Register());
    if (it == shown.end()) return ReportWords::tr("not read");
    const ShownValue v = ShowAsPanel(it->second, s.digits, s.format);
    switch (v.kind) {
        // An overflow prints the text ShowAsPanel made for it, just as a value does; the cases
        // below have no digits to print and are told in words.
        case ShownKind::Value:
        case ShownKind::Overflow:
            return QString::fromStdString(v.text);
        case ShownKind::NoDigits:
            return ReportWords::tr("nothing (no digits)");
        case ShownKind::BadFormat:
            return ReportWords::tr("nothing (no number format)");
        case ShownKind::NoNumber:
            return ReportWords::tr("nothing (no number)");
    }
    // Reached only by a kind that has no case above. There is no default on purpose of the list: a
    // compiler that checks switches can then point out a new kind left without words.
    return {};
}

QString BandText(const LineSetup& s, const std::map<int, float>& shown) {
    const auto it = shown.find(s.Register());
    // The band means something only with a value read and the alarm switched on, so both are
    // settled before BandOf is asked.
    if (it == shown.end() || !s.alarmOn) return Dash();
    // The band is worked out from the number as read, not from the text the digits show, so the
    // two columns of a row can seem to differ close to a limit.
    switch (BandOf(it->second, s)) {
        case AlarmBand::Off:
            return Dash();
        case AlarmBand::Inside:
            return ReportWords::tr("inside the band");
        case AlarmBand::Below:
            return ReportWords::tr("below the band");
        case AlarmBand::Above:
            return ReportWords::tr("above the band");
    }
    return {};
}

}  // namespace

QString ShownSection(const Input& in) {
    QString out = Heading(ReportWords::tr("What the lines show now"));
    // Returns before the table and the chart, as neither can be known from a saved file.
    if (!in.fromFile.isEmpty())
        return out + Para(ReportWords::tr("Not known: the report was made from a file."));
    // The line setups are taken from the blocks of this same backup, put together into one
    // register image, so they agree with the configuration printed further up.
    RegisterImage image;
    for (const auto& [name, regs] : in.backup.blocks)
        backup::StoreRegisters(regs, image);
    QList<QStringList> rows;
    // LineSetupOf counts lines from 0 while Roman counts from 1, hence the n + 1 in the label.
    for (int n = 0; n < kPanelDisplayLines; ++n) {
        const LineSetup s = LineSetupOf(image, n);
        rows.append({ReportWords::tr("Line %1").arg(Roman(n + 1)),
                     s.Register() < 0 ? Dash() : QString::number(s.Register()),
                     ShownText(s, in.shown), BandText(s, in.shown)});
    }
    out += GridTable({ReportWords::tr("Line"), ReportWords::tr("Register"),
                      ReportWords::tr("Shows"), ReportWords::tr("Alarm band")},
                     rows);
    // The tag is added as it is, because Para() would escape it into visible text. The name must
    // be the one Document() registers the picture under. At the layout's 96 dots per inch, 640
    // pixels are about 169 mm, which fits the 174 mm between the side margins of the A4 page.
    if (!in.trend.isNull())
        out += Heading(ReportWords::tr("Trend of the last period")) +
               QStringLiteral("<p><img src=\"trend.png\" width=\"640\"></p>");
    return out;
}

// The line doctor's findings, a row each, when it ran during the visit.
QString DoctorSection(const Input& in) {
    // An empty string makes the section vanish, heading included, so HealthSection can add the
    // result without asking.
    if (in.doctor.isEmpty()) return {};
    QList<QStringList> rows;
    for (const DoctorNote& n : in.doctor)
        rows.append({n.finding, n.evidence, n.action});
    return Heading(ReportWords::tr("The line doctor's findings")) +
           GridTable({ReportWords::tr("Finding"), ReportWords::tr("Evidence"),
                      ReportWords::tr("What to do")},
                     rows);
}

QString HealthSection(const Input& in) {
    // The doctor's findings do not depend on the counts, so they are printed even when there is no
    // health.
    if (!in.health) return DoctorSection(in);
    const Health& h = *in.health;
    // The test for no replies prevents a division by zero and keeps the -1 of unset times off the
    // paper. The mean is cut to whole milliseconds: 3 replies in 250 ms give 83.
    const QString times = h.replies == 0
                              ? Dash()
                              : ReportWords::tr("fastest %1 ms, mean %2 ms, slowest %3 ms")
                                    .arg(h.fastestMs)
                                    .arg(h.totalMs / h.replies)
                                    .arg(h.slowestMs);
    // The five rows marked with a dot add up to the failures above them: 2 unanswered and 1 bad
    // CRC make 3. Late answers and stray bytes are counted apart and are not in that sum.
    return Heading(ReportWords::tr("The line during the visit")) +
           PairTable({{ReportWords::tr("Requests sent"), QString::number(h.requests)},
                      {ReportWords::tr("Good replies"), QString::number(h.replies)},
                      {ReportWords::tr("Failures"), QString::number(h.Failures())},
                      {ReportWords::tr("· no answer"), QString::number(h.missing)},
                      {ReportWords::tr("· refused by the panel"), QString::number(h.exceptions)},
                      {ReportWords::tr("· bad CRC"), QString::number(h.badCrc)},
                      {ReportWords::tr("· from another address"), QString::number(h.wrongAddress)},
                      {ReportWords::tr("· cut short"), QString::number(h.shortReplies)},
                      {ReportWords::tr("Late answers"), QString::number(h.late)},
                      {ReportWords::tr("Stray bytes"), QString::number(h.stray)},
                      {ReportWords::tr("Answer times"), times}}) +
           DoctorSection(in);
}

}  // namespace hb27::report::parts

// meter read N: slave meter N read as the panel reads it, with the PC's adapter on the panel's
// measurement bus (--bus-port, or the same port moved there): its values in the record's kind
// and what the same bytes mean in the other kinds and with the 16-bit words swapped.

#include <QCoreApplication>
#include <QJsonArray>

#include <cstdlib>

#include "cli/PanelCommands.h"
#include "jobs/MeterRead.h"
#include "lang/Language.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct MeterWords {
    Q_DECLARE_TR_FUNCTIONS(MeterWords)
};

std::optional<int> RecordNumber(const Options& o) {
    if (o.arguments.size() != 2 || o.arguments[0] != QLatin1String("read")) return std::nullopt;
    bool ok = false;
    const int n = o.arguments[1].toInt(&ok);
    if (!ok || n < 1 || n > kPanelSlaveRecords) return std::nullopt;
    return n;
}

// The PC's port on the bus: none for the panel's own; a COMn by its number; a device path under
// a COMn of its own for this run (hb27ctl meter runs on one port, so no other thread looks).
std::optional<std::uint8_t> BusPortIndex(const Context& c) {
    const QString& bus = c.options.busPort;
    if (bus.isEmpty() || bus == c.portName) return std::nullopt;
    for (std::size_t n = 0; n < PortNames.size(); ++n)
        if (bus.compare(QLatin1String(PortNames[n]), Qt::CaseInsensitive) == 0)
            return static_cast<std::uint8_t>(n);
    const std::string path = bus.toStdString();
    for (std::size_t n = 0; n < PortNames.size(); ++n) {
        if (n == c.link.settings.portIndex) continue;
        const std::string variable = std::string("HB27_") + PortNames[n];
        const char* given = std::getenv(variable.c_str());
        if (given && *given && path != given) continue;
        setenv(variable.c_str(), path.c_str(), 1);
        return static_cast<std::uint8_t>(n);
    }
    return std::nullopt;
}

QString KindText(int kind) {
    return QString::fromStdString(MeterKindText(kind));
}

QJsonObject TriedJson(const jobs::MeterOutcome& m) {
    return {{"record", m.record + 1},
            {"address", m.meter.address},
            {"function", 3},
            {"base", m.meter.base},
            {"count", m.meter.count},
            {"kind", m.meter.kind},
            {"kindText", KindText(m.meter.kind)},
            {"path", QString::fromStdString(m.portPath)},
            {"format", QString::fromLatin1(FrameFormatText(m.tried.frameFormatIndex))},
            {"baud", static_cast<int>(BaudOfIndex(m.tried.baudIndex))},
            {"timeoutMs", m.bus.TimeoutMs()}};
}

// The table: every kind as sent, the 32-bit kinds with the words swapped.
void ShowReadings(Context& c, const jobs::MeterOutcome& m) {
    c.report.output << MeterWords::tr("  bytes: %1").arg(jobs::HexText(m.data));
    QJsonArray readings;
    for (const MeterReading& r : m.readings) {
        QStringList values;
        QJsonArray jsonValues, jsonPlausible;
        for (std::size_t i = 0; i < r.values.size(); ++i) {
            values << QString::fromStdString(MeterValueText(r.values[i], r.kind));
            jsonValues.append(r.values[i]);
            jsonPlausible.append(static_cast<bool>(r.plausible[i]));
        }
        const QString words =
            r.swapped ? MeterWords::tr("words swapped") : MeterWords::tr("as sent");
        QString line =
            QStringLiteral("  %1 %2 %3")
                .arg(KindText(r.kind).leftJustified(18), words.leftJustified(14), values.join(' '));
        if (r.AllPlausible()) line += MeterWords::tr("  (plausible)");
        if (r.recordKind) line += MeterWords::tr("  <- as the panel reads it");
        c.report.output << line;
        readings.append(QJsonObject{{"kind", r.kind},
                                    {"kindText", KindText(r.kind)},
                                    {"wordsSwapped", r.swapped},
                                    {"recordKind", r.recordKind},
                                    {"values", jsonValues},
                                    {"plausible", jsonPlausible},
                                    {"allPlausible", r.AllPlausible()}});
    }
    c.report.json.insert("bytes", jobs::HexText(m.data));
    c.report.json.insert("readings", readings);
}

}  // namespace

QString CheckMeter(const Options& o) {
    if (!RecordNumber(o)) return MeterWords::tr("meter: read N, with N the slave record 1..10");
    if (o.ports.size() > 1 || o.addresses.size() > 1 || !o.site.isEmpty())
        return MeterWords::tr("meter: one --port and one --address, the panel whose record it is");
    return {};
}

void RunMeter(Context& c) {
    const int record = *RecordNumber(c.options) - 1;
    const jobs::MeterOutcome m =
        jobs::ReadMeter(c.link, c.engine, record, BusPortIndex(c), c.Control(), "hb27ctl");
    c.report.json.insert("record", record + 1);
    if (m.status == jobs::MeterStatus::Cancelled) return c.Interrupted();
    if (m.recordsFailure) return c.Fail(FailureOf(c.Who(), *m.recordsFailure));
    c.report.json.insert("tried", TriedJson(m));
    if (const QString why = jobs::MeterUnusableText(m); !why.isEmpty())
        return c.Fail(kRefused, c.Who() + ": " + why);
    if (m.status == jobs::MeterStatus::PortFailed)
        return c.Fail(kPortFailed, PortFailureLine(c.options.busPort, c.link.port));
    if (m.status == jobs::MeterStatus::NoGoodAnswer) {
        c.Fail(ExitCodeOf(m.result),
               MeterWords::tr("%1: %2: %3; tried function 3, nothing written")
                   .arg(c.Who(), jobs::MeterAskedText(m), ResultText(m.result)));
        return;
    }
    c.report.output << QStringLiteral("%1: %2").arg(c.Who(), jobs::MeterAskedText(m));
    ShowReadings(c, m);
}

}  // namespace hb27::cli

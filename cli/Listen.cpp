// hb27ctl listen: the line opened and held, nothing sent, and every frame that passes printed as
// it passes (a line each, or a CSV row), then the summary per slave record and per address; with
// --records FILE (a backup) the polls are named by the panel's slave records and their values
// read in each record's type. Ctrl+C or the end of --seconds stops it; the exit code is 0 when it
// listened, 2 when the port would not open or was lost.

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

#include "backup/Backup.h"
#include "cli/PanelCommands.h"
#include "jobs/Listen.h"
#include "lang/Language.h"
#include "link/exchange/FrameDecode.h"
#include "link/exchange/ListenText.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct ListenWords {
    Q_DECLARE_TR_FUNCTIONS(ListenWords)
};
}  // namespace
namespace {

void PrintHeard(const QString& line) {
    const QByteArray b = (line + '\n').toUtf8();
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), stdout);
    std::fflush(stdout);  // a frame at a time, also into a pipe
}

QString Csv(const QString& field) {
    if (!field.contains(',') && !field.contains('"')) return field;
    return '"' + QString(field).replace('"', "\"\"") + '"';
}

// A number, or an empty field for what the frame does not have (-1).
QString Field(int n) {
    return n < 0 ? QString() : QString::number(n);
}

QString CsvRow(const HeardFrame& f, const FrameRecord& r, const RecordTally& tally) {
    const int k = tally.RecordOf(f);
    QStringList values;
    if (k >= 0)
        for (const std::string& v :
             AnswerValues(f, tally.records()[static_cast<std::size_t>(k)].record.kind))
            values << QString::fromStdString(v);
    const QStringList fields{
        QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(r.time.time_since_epoch())
                .count())
            .toString(Qt::ISODateWithMs),
        QString::fromLatin1(HeardKindKey(f.kind)),
        Field(f.address),
        Field(f.function),
        Field(f.requestFirst),
        Field(f.requestCount),
        Field(f.answerTime ? WholeMs(*f.answerTime) : -1),
        Field(f.exception ? f.exception : -1),
        Field(k < 0 ? -1 : k + 1),
        values.join(' '),
        QString::fromStdString(FrameHexText(r)),
    };
    QStringList quoted;
    for (const QString& field : fields)
        quoted << Csv(field);
    return quoted.join(',');
}

// The slave records, bus settings and status of a backup file into the image: empty, or why not.
QString LoadRecords(Context& c) {
    const QString& path = c.options.listenRecords;
    const backup::Loaded loaded = backup::LoadFile(path);
    if (!loaded.backup) return path + ": " + loaded.problems.first().Text();
    for (const char* name : {"slaves", "bus", "status"}) {
        const auto it = loaded.backup->blocks.find(QString::fromLatin1(name));
        if (it == loaded.backup->blocks.end()) continue;
        for (const auto& [reg, value] : it->second)
            if (std::uint32_t* cell = c.link.image.Cell(reg)) *cell = value;
        for (const RegisterRange& range : FindBlock(name)->read)
            c.link.journal.MarkKnown(range.first, range.count);
    }
    if (!c.link.journal.Known(4300, 50))
        return ListenWords::tr("%1: the file holds no slave records").arg(path);
    return {};
}

QJsonObject CountsJson(const HeardCounts& n) {
    QJsonObject exceptions;
    for (const auto& [code, count] : n.exceptions)
        exceptions.insert(QString::number(code), count);
    QJsonObject o{{"polls", n.polls},     {"answers", n.answers},   {"noAnswers", n.noAnswers},
                  {"damaged", n.damaged}, {"unpaired", n.unpaired}, {"exceptions", exceptions}};
    if (n.Median())
        o.insert("answerMs", QJsonObject{{"shortest", WholeMs(*n.Shortest())},
                                         {"median", WholeMs(*n.Median())},
                                         {"longest", WholeMs(*n.Longest())}});
    return o;
}

QJsonObject SummaryJson(const RecordTally& tally, ListenTime listened, int frames) {
    QJsonArray records, addresses, silent, never;
    for (const RecordTally::Record& r : tally.records()) {
        if (r.counts.polls == 0 && r.counts.answers == 0 && r.counts.damaged == 0) continue;
        QJsonObject o = CountsJson(r.counts);
        o.insert("device", r.record.index + 1);
        o.insert("address", r.record.address);
        QJsonArray values;
        for (const std::string& v : r.lastValues)
            values.append(QString::fromStdString(v));
        o.insert("values", values);
        if (const auto error = tally.names().DeviceError(r.record.index))
            o.insert("panelError", *error);
        records.append(o);
    }
    for (const auto& [address, n] : tally.others()) {
        QJsonObject o = CountsJson(n);
        o.insert("address", address < 0 ? QJsonValue() : QJsonValue(address));
        addresses.append(o);
    }
    for (int k : tally.Silent())
        silent.append(k + 1);
    for (int k : tally.NeverAnswer())
        never.append(k + 1);
    return {{"listenedMs", WholeMs(listened)},
            {"frames", frames},
            {"recordsKnown", tally.names().recordsKnown},
            {"records", records},
            {"addresses", addresses},
            {"notPolled", silent},
            {"neverAnswer", never}};
}

// The listener's answer time: the panel's own wait for its meters when known, else the budget.
ListenerOptions ListenOptionsOf(const Context& c, const ListenNames& names) {
    ListenerOptions lo{.timing = LineTiming::Of(c.link.settings)};
    lo.answerTimeout =
        names.BusTimeout().value_or(std::chrono::milliseconds(c.options.timeoutMs.value_or(1000)));
    lo.answerTimeout += lo.timing.BytesMs(260);  // the longest reply's wire time
    return lo;
}

}  // namespace

QString CheckListen(const Options& options) {
    return options.arguments.isEmpty() ? QString() : ListenWords::tr("listen takes only options");
}

void RunListen(Context& c) {
    const Options& o = c.options;
    if (!o.listenRecords.isEmpty()) {
        if (const QString why = LoadRecords(c); !why.isEmpty()) return c.Fail(kBadFile, why);
    }
    const ListenNames names = ListenNames::Of(c.link.image, c.link.journal.Known(4300, 50),
                                              c.link.journal.Known(4030, 1));
    RecordTally tally(names);
    Listener listener(ListenOptionsOf(c, names));
    const FrameWords words = InstalledFrameWords();
    const std::uint32_t baud = BaudOfIndex(c.link.settings.baudIndex);
    const std::uint8_t format = c.link.settings.frameFormatIndex;
    if (o.csv && !o.json)
        PrintHeard(QStringLiteral(
            "time,kind,address,function,first,count,answer_ms,exception,device,values,bytes"));
    int frames = 0;
    std::chrono::system_clock::time_point began{};
    jobs::ListenPlan plan;
    plan.duration = std::chrono::milliseconds(o.listenMs);
    plan.cancel = &c.cancel;
    plan.holder = "hb27ctl";
    plan.started = [&](std::chrono::system_clock::time_point t) {
        began = t;
        // On standard error, so that the frames, the CSV and the JSON stay alone on the output.
        if (!o.quiet) {
            const QString line =
                ListenWords::tr("%1: listening at %2, sending nothing%3")
                    .arg(c.portName, LineText(format, c.link.settings.baudIndex),
                         o.listenMs > 0 ? QString() : ListenWords::tr(" (Ctrl+C ends)"));
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    };
    plan.heard = [&](std::vector<HeardFrame> heard) {
        for (const HeardFrame& f : heard) {
            ++frames;
            tally.Count(f);
            if (o.json) continue;
            const FrameRecord r = HeardRecord(f, began, baud, format, tally, words);
            PrintHeard(o.csv ? CsvRow(f, r, tally)
                             : QString::fromStdString(FormatFrameLine(r, words)));
        }
    };
    const jobs::ListenOutcome outcome = jobs::Listen(c.link, listener, plan);
    if (outcome.status == jobs::ListenStatus::PortFailed)
        return c.Fail(kPortFailed, PortFailureLine(c.portName, c.link.port));
    c.report.json.insert("listen", SummaryJson(tally, outcome.listened, frames));
    if (!o.csv)
        for (const std::string& line :
             ListenSummary(tally, outcome.listened, frames, baud, format, words))
            c.report.output << QString::fromStdString(line);
    if (outcome.status == jobs::ListenStatus::LineLost)
        c.Fail(kPortFailed,
               ListenWords::tr("%1: the line was lost while listening").arg(c.portName));
}

}  // namespace hb27::cli

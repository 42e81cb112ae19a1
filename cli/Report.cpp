// report: the commissioning report of each panel (every block read once, as a backup reads
// them, then the values the lines show), as an A4 PDF or as HTML; or of a backup file, with no
// panel at hand.

#include <QCoreApplication>
#include <QFile>

#include "cli/PanelCommands.h"
#include "cli/Progress.h"
#include "report/Collect.h"
#include "report/Report.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct ReportCommandWords {
    Q_DECLARE_TR_FUNCTIONS(ReportCommandWords)
};

// The file of one panel's report: --out (with {port} and {address} filled in), else
// "report-{port}-{address}.pdf"; empty for HTML on standard output.
QString OutFile(const Options& o, const QString& port, int address) {
    if (o.reportOut.isEmpty() && o.reportHtml) return {};
    const QString pattern =
        o.reportOut.isEmpty() ? QStringLiteral("report-{port}-{address}.pdf") : o.reportOut;
    return FileForPanel(pattern, port, address);
}

// The reference's differences, when one was given; else the reason it could not be read.
QString AddReference(const Options& o, report::Input& in) {
    if (o.reportReference.isEmpty()) return {};
    const backup::Loaded ref = backup::LoadFile(o.reportReference);
    if (!ref.backup) return o.reportReference + ": " + ref.problems.first().Text();
    in.referenceFile = o.reportReference;
    in.differences = jobs::Differences(jobs::AllBlocks(), in.backup.blocks, ref.backup->blocks);
    return {};
}

// Writes the document; empty on success, else the reason. HTML without a file goes to `html`.
QString Write(const Options& o, const report::Input& in, const QString& file, QString& html) {
    if (!o.reportHtml) return report::WritePdf(in, file);
    if (file.isEmpty()) {
        html = report::Html(in);
        return {};
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(report::Html(in).toUtf8()) < 0)
        return file + ": " + f.errorString();
    return {};
}

}  // namespace

QString CheckReport(const Options& o) {
    if (!o.reportFrom.isEmpty() || (o.addresses.size() <= 1 && o.ports.size() <= 1)) return {};
    if (o.reportHtml && o.reportOut.isEmpty())
        return ReportCommandWords::tr("report --html: several panels need --out, one file each");
    const QString file = o.reportOut;
    if (!file.isEmpty() && !file.contains("{address}") && o.addresses.size() > 1)
        return ReportCommandWords::tr(
            "report: several panels need an --out name with {address}, one file each");
    if (!file.isEmpty() && !file.contains("{port}") && o.ports.size() > 1)
        return ReportCommandWords::tr(
            "report: several ports need an --out name with {port}, one file each");
    return {};
}

void RunReport(Context& c) {
    const Options& o = c.options;
    // The doctor first, so that the report's own read is the one its line health counts.
    const QList<report::DoctorNote> doctor =
        o.reportDoctor ? DoctorNotes(c) : QList<report::DoctorNote>();
    if (c.Cancelled()) return c.Interrupted();
    jobs::Control control = c.Control();
    control.step = [&c](const jobs::Step& step) {
        c.ShowProgress(QStringLiteral("%1 report %2 %3")
                           .arg(c.Who(), Bar(step.index, step.total), step.block));
    };
    report::Collected got = report::CollectFromPanel(c.engine, control);
    c.ShowProgress({});
    if (got.failure) {
        const Failure f = FailureOf(c.Who(), *got.failure);
        return c.Fail(Failure{f.exitCode,
                              ReportCommandWords::tr("%1 (no report written)").arg(f.text),
                              f.unanswered});
    }
    report::Input& in = got.input;
    in.port = o.reportPanel.isEmpty() ? c.portName : o.ports.value(0);  // a site: the bus's port
    in.site = o.reportSite;
    in.panelName = o.reportPanel;
    in.technician = o.reportBy;
    in.notes = o.reportNote;
    in.doctor = doctor;
    if (const QString error = AddReference(o, in); !error.isEmpty()) return c.Fail(kBadFile, error);
    const QString file = OutFile(o, c.portName, c.link.settings.slaveAddress);
    QString html;
    if (const QString error = Write(o, in, file, html); !error.isEmpty())
        return c.Fail(kBadFile, ReportCommandWords::tr("cannot write %1").arg(error));
    if (!html.isEmpty()) {
        c.report.output << html;
        return;
    }
    c.report.json.insert("file", file);
    c.report.json.insert("failures", in.health ? in.health->Failures() : 0);
    c.Note(ReportCommandWords::tr("%1: report written to %2").arg(c.Who(), file));
}

std::optional<PanelReport> ReportOfFile(const Options& o) {
    if (o.command != QLatin1String("report") || o.reportFrom.isEmpty()) return std::nullopt;
    PanelReport r;
    const backup::Loaded loaded = backup::LoadFile(o.reportFrom);
    if (!loaded.backup) {
        r.exitCode = kBadFile;
        r.errors << o.reportFrom + ": " + loaded.problems.first().Text();
        return r;
    }
    report::Input in;
    in.backup = *loaded.backup;
    in.fromFile = o.reportFrom;
    in.madeAt = QDateTime::currentDateTime();
    in.technician = o.reportBy;
    in.notes = o.reportNote;
    r.address = in.backup.panel.address;
    QString error = AddReference(o, in);
    const QString file = OutFile(o, QStringLiteral("file"), in.backup.panel.address);
    QString html;
    if (error.isEmpty()) error = Write(o, in, file, html);
    if (!error.isEmpty()) {
        r.exitCode = kBadFile;
        r.errors << ReportCommandWords::tr("cannot write %1").arg(error);
        return r;
    }
    if (!html.isEmpty()) {
        r.output << html;
    } else {
        r.json.insert("file", file);
        if (!o.quiet)
            r.output << ReportCommandWords::tr("%1: report written to %2").arg(o.reportFrom, file);
    }
    return r;
}

}  // namespace hb27::cli

// The report as a document: the HTML with its chart, in the system's sans-serif font, laid out
// on A4 and written through Qt's PDF writer (which embeds the fonts it uses).

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include "backup/Fields.h"
#include "link/Version.h"
#include "report/Report.h"
#include "report/ReportParts.h"

namespace hb27::report {

std::unique_ptr<QTextDocument> Document(const Input& input) {
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.5);
    doc->setDefaultFont(font);
    doc->setDefaultStyleSheet(
        QStringLiteral("h1 { font-size: 16pt; } h2 { font-size: 12pt; margin-top: 14px; } td, th { "
                       "padding: 3px; }"));
    if (!input.trend.isNull())
        doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("trend.png")),
                         input.trend);
    doc->setHtml(Html(input));
    doc->setMetaInformation(QTextDocument::DocumentTitle, ReportWords::tr("Commissioning report"));
    return doc;
}

QString WritePdf(const Input& input, const QString& path) {
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return QStringLiteral("%1: %2").arg(path, probe.errorString());
    }
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("HB-27 %1").arg(HB27_VERSION));
    writer.setTitle(ReportWords::tr("Commissioning report"));
    const std::unique_ptr<QTextDocument> doc = Document(input);
    doc->print(&writer);
    return {};
}

std::optional<qint64> ClockOffset(const backup::Backup& backup, const QDateTime& pc) {
    const auto it = backup.blocks.find(QStringLiteral("clock"));
    if (it == backup.blocks.end()) return std::nullopt;
    const auto get = [&](int reg) {
        const auto r = it->second.find(reg);
        return r == it->second.end() ? 0 : static_cast<int>(r->second);
    };
    const QDate date(get(4022), get(4023) / 100, get(4023) % 100);
    const QTime time(get(4024) / 100, get(4024) % 100);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // The panel keeps local time; the PC's is taken to the minute too.
    const QDateTime panel(date, time);
    QDateTime now = pc.toLocalTime();
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    return now.secsTo(panel);
}

}  // namespace hb27::report

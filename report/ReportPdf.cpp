// The report as a document: the HTML with its chart, in the system's sans-serif font, laid out
// on A4 and written through Qt's PDF writer (which embeds the fonts it uses).

#include <QAbstractTextDocumentLayout>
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

namespace {

// The document is laid out at 96 dots per inch, whatever the screen, and scaled to the device it
// is printed on: its pixel sizes (the chart, cell padding) mean the same on paper everywhere.
constexpr int kLayoutDpi = 96;

QImage LayoutDevice() {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(kLayoutDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(kLayoutDpi / 0.0254 + 0.5));
    return image;
}

}  // namespace

std::unique_ptr<QTextDocument> Document(const Input& input) {
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.5);
    // No ligatures: "fi" stays two letters, so that a viewer's search and a copy find "file".
    // (Qt shapes spaced-out text without them; half a per cent does not show.)
    font.setLetterSpacing(QFont::PercentageSpacing, 100.5);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setDefaultStyleSheet(QStringLiteral("h1 { font-size: 16pt; } h2 { font-size: 12pt; }"));
    if (!input.trend.isNull())
        doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("trend.png")),
                         input.trend);
    doc->setHtml(Html(input));
    doc->setMetaInformation(QTextDocument::DocumentTitle, ReportWords::tr("Commissioning report"));
    return doc;
}

void Print(const Input& input, QPagedPaintDevice& device) {
    QImage layoutDevice = LayoutDevice();
    const std::unique_ptr<QTextDocument> doc = Document(input);
    doc->documentLayout()->setPaintDevice(&layoutDevice);
    // Paginated: one page of the document is the device's printable area.
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Inch);
    doc->setPageSize(QSizeF(area.width() * kLayoutDpi, area.height() * kLayoutDpi));
    doc->print(&device);
}

QString WritePdf(const Input& input, const QString& path) {
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return QStringLiteral("%1: %2").arg(path, probe.errorString());
    }
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("HB-27 %1").arg(HB27_VERSION));
    writer.setTitle(ReportWords::tr("Commissioning report"));
    Print(input, writer);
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

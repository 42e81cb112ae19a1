#pragma once
// The pieces the report's HTML is made of: its words, the fields of the backup as text, the
// tables, and the sections too long for ReportHtml.cpp. Only for report/.

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include "backup/Backup.h"
#include "report/Report.h"

namespace hb27::report {

// The report's words, for the translations.
struct ReportWords {
    Q_DECLARE_TR_FUNCTIONS(ReportWords)
};

namespace parts {

// Every field of the backup's blocks as its text ("80 %", "8n2", "06:30").
class Texts {
public:
    explicit Texts(const backup::Backup& backup);
    // The field's text; a dash when the block was not read.
    QString Get(const QString& block, const QString& field) const;

private:
    QMap<QString, QString> texts_;  // "block/field"
};

QString Escape(const QString& text);
QString Dash();
QString Title(const QString& text);
QString Heading(const QString& text);
QString Para(const QString& text);
QString List(const QStringList& items);
// Label and value per row; both escaped.
QString PairTable(const QList<QPair<QString, QString>>& rows);
// A header row and data rows; every cell escaped. The header repeats on a new page.
QString GridTable(const QStringList& header, const QList<QStringList>& rows);

// "2026-12-16 10:30:00".
QString DateTimeText(const QDateTime& time);
// "+2 min 5 s ahead of the PC", "in step with the PC".
QString OffsetText(qint64 seconds);
// "I", "II", "III", "IV".
QString Roman(int n);

QString LinesSection(const Input& in, const Texts& f);
QString BusSection(const Texts& f);
QString ShownSection(const Input& in);
QString HealthSection(const Input& in);

}  // namespace parts
}  // namespace hb27::report

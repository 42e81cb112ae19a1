#pragma once
// What hb27ctl --help says: the commands from their table, the blocks and fields from the
// panel's, the line settings the PC has. HelpText() itself is declared with the options.

#include <QString>
#include <QStringList>

namespace hb27::cli {

// Where an item's words start (after a command, block or option), and the width of the text.
inline constexpr int kHelpColumn = 23;
inline constexpr int kHelpWidth = 80;

// `tag` and, from the column on (on the next line when the tag is too long), the items wrapped
// to the width; with `commas`, as a list.
QString HelpItem(const QString& tag, const QStringList& items, bool commas);

// The PC's frame formats, "8n1<separator>8n2<separator>...".
QString FormatNames(const QString& separator);

// The PC's speeds, "2400, 4800, ...".
QString BaudNames();

}  // namespace hb27::cli

#pragma once
// What hb27ctl --help says: the commands from their table, the blocks and fields from the
// panel's, the line settings the PC has. HelpText() itself is declared with the options.

#include <QString>

namespace hb27::cli {

// The PC's frame formats, "8n1<separator>8n2<separator>...".
QString FormatNames(const QString& separator);

// The PC's speeds, "2400, 4800, ...".
QString BaudNames();

}  // namespace hb27::cli

/*
 * Builds the text of --help from the program's own tables, so that commands, options, blocks and
 * fields are listed as the tables have them. For the blocks, each field is paired with the values
 * it takes, repeated records and numbered names are folded together, and the result is wrapped
 * into a column beside the block's name. HelpText then puts these parts into one translated frame.
 * HelpItem does the layout and can serve other lists of tags and words too.
 */
#include "cli/Help.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

#include "cli/CommandTable.h"
#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "link/panel/LinkSettings.h"
#include "link/panel/PanelMap.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct HelpWords {
    Q_DECLARE_TR_FUNCTIONS(HelpWords)
};
}  // namespace
namespace {

// A string_view need not end in a zero byte, so the length is passed along instead of being
// searched for.
QString Text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// What values a field takes, for people; empty when it says nothing more than the name.
QString ValuesText(const FieldInfo& f) {
    const QString range = QStringLiteral("%1..%2").arg(f.min).arg(f.max);
    switch (f.kind) {
        case FieldKind::Number:
            return range;
        case FieldKind::PerCent:
            return range + " %";
        case FieldKind::Seconds:
            return range + " s";
        case FieldKind::Hundreds:
            // The field counts hundreds of milliseconds, and the upper end takes in the whole last
            // hundred: min 1 and max 50 give "100..5099 ms".
            return HelpWords::tr("%1..%2 ms").arg(f.min * 100).arg(f.max * 100 + 99);
        case FieldKind::OnOff:
            return QStringLiteral("on/off");
        case FieldKind::Code: {
            QStringList names;
            // A code without a text of its own is shown by its number, so no choice is left blank.
            for (const CodeChoice& c : CodesOf(f.codes))
                names << (c.text.empty() ? QString::number(c.number) : Text(c.text));
            // Up to four choices are listed in full, more only as first and last. An empty list
            // takes the first branch too, so first() and last() are never called on it.
            return names.size() <= 4 ? names.join(", ") : names.first() + " .. " + names.last();
        }
        case FieldKind::Time:
            return QStringLiteral("HH:MM");
        case FieldKind::Date:
            return QStringLiteral("YYYY-MM-DD");
        case FieldKind::Position:
            // The field holds an offset, while people are shown register numbers, so the start of
            // the shown registers is added to both ends.
            return QStringLiteral("%1..%2")
                .arg(ShownRegisters.first + f.min)
                .arg(ShownRegisters.first + f.max);
        case FieldKind::Float:
        case FieldKind::Word:
        case FieldKind::Flag:
            return {};
    }
    return {};
}

// hb27ctl's notes on a field, by its name (N standing for a record's number).
QString FieldNote(const QString& name) {
    if (name == "slaveN.address") return HelpWords::tr("0 = not polled");
    return {};
}

// One block's line of the help: its fields with what they take. Three or more records of the
// same fields ("line1.digits" .. "line4.digits") are given once as "lineN.digits", a run of three
// or more numbered names ("device1" .. "device10") as "device1..device10". Fields a restore does
// not write are left out of a block that is restored.
QStringList BlockFieldsText(const BlockInfo& block, QString& head) {
    // For "line1.digits" the captures are "line", "1" and "digits". The pattern below has no dot,
    // so a name matches one of the two at most.
    static const QRegularExpression record(QStringLiteral("^([a-zA-Z]+)([0-9]+)\\.(.+)$"));
    static const QRegularExpression numbered(QStringLiteral("^([a-zA-Z]+)([0-9]+)$"));
    struct Item {
        QString name, values;
    };
    QList<Item> fields;
    int records = 0;
    for (const FieldInfo& f : FieldsOf(block)) {
        // Only a block that can be written is thinned out; a block that is only read keeps all its
        // fields.
        if (block.Writable() && !block.Writes(f.reg)) continue;
        fields.push_back({QString::fromStdString(f.name), ValuesText(f)});
        const auto m = record.match(fields.back().name);
        // The highest record number seen in the block, not a count: it decides whether records are
        // folded and gives the upper end of N in the heading.
        if (m.hasMatch()) records = std::max(records, m.captured(2).toInt());
    }

    // Records given once; a field whose values differ between records without them.
    QList<Item> items;
    for (const Item& field : fields) {
        const auto m = record.match(field.name);
        // With fewer than three records nothing is folded, and names without a record number pass
        // through as they are.
        if (records < 3 || !m.hasMatch()) {
            items.push_back(field);
            continue;
        }
        const Item item{m.captured(1) + "N." + m.captured(3), field.values};
        // The first record to bring a field sets its place in the list; the same field of later
        // records finds that item by its folded name and adds none.
        const auto same = std::find_if(items.begin(), items.end(),
                                       [&](const Item& i) { return i.name == item.name; });
        if (same == items.end()) {
            items.push_back(item);
        } else if (same->values != item.values) {
            // Record 1 taking 0..9 and record 2 taking 0..5 leave the name without values, since
            // neither range holds for every N. Once cleared the item stays so: a later record with
            // values differs from it and clears it again.
            same->values.clear();
        }
    }

    // Runs of numbered names.
    QStringList parts;
    // No step in the loop's head: each round handles the items from i up to end and then moves i
    // there.
    for (qsizetype i = 0; i < items.size();) {
        const auto m = numbered.match(items[i].name);
        qsizetype end = i + 1;
        while (m.hasMatch() && end < items.size()) {
            // The run goes on while the letters are the same, the number is the next one and the
            // values are equal. From "device1" at i, the item at i + 3 has to be "device4"; a gap
            // or another range ends the run.
            const auto next = numbered.match(items[end].name);
            if (!next.hasMatch() || next.captured(1) != m.captured(1) ||
                next.captured(2).toInt() != m.captured(2).toInt() + (end - i) ||
                items[end].values != items[i].values)
                break;
            ++end;
        }
        const bool run = end - i >= 3;
        // A run of three or more goes round once and writes "device1..device10" with the values
        // they share; a shorter one writes each of its items in full.
        for (qsizetype k = i; k < (run ? i + 1 : end); ++k) {
            const QString name = run ? items[i].name + ".." + items[end - 1].name : items[k].name;
            QStringList about;
            if (!items[k].values.isEmpty()) about << items[k].values;
            // The note is looked up by the name as folded, which is why FieldNote knows
            // "slaveN.address" and not the numbered names.
            if (!FieldNote(name).isEmpty()) about << FieldNote(name);
            parts << (about.isEmpty() ? name : name + " (" + about.join(", ") + ")");
        }
        i = end;
    }
    head = Text(block.name);
    if (records >= 3) head += QStringLiteral(" (N = 1..%1)").arg(records);
    return parts;
}

// Items joined by ", " into lines of at most `width` characters where they fit: the first line
// starts with `first`, the later ones with `indent`.
QString Wrapped(const QStringList& items, int width, const QString& first, const QString& indent,
                bool commas) {
    QString out, line = first;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The comma is part of the item before the width is tested, so it cannot hang over the
        // edge or start a line. The last item gets none.
        const QString item = items[i] + (commas && i + 1 < items.size() ? "," : "");
        // The 1 is the space before the item. The first item is never moved down, as its line
        // already holds the tag or the indent, and an item wider than the room left after the
        // indent stands on a line of its own and runs over, because items are not split.
        if (i > 0 && line.size() + 1 + item.size() > width) {
            out += line + "\n";
            line = indent;
        } else if (i > 0) {
            line += ' ';
        }
        line += item;
    }
    return out + line + "\n";
}

// The blocks and their fields, from the panel's table.
QString BlocksHelp() {
    QStringList names;
    for (const BlockInfo& b : PanelBlocks())
        names << Text(b.name);
    QString text = HelpWords::tr("Blocks: %1.").arg(names.join(", ")) + "\n\n";
    text += HelpWords::tr("Fields of each block (as read shows them and write takes them):") + "\n";
    for (const BlockInfo& b : PanelBlocks()) {
        QString head;
        // The call fills head as well as returning the fields, so it has to come before head is
        // used.
        const QStringList fields = BlockFieldsText(b, head);
        text += HelpItem("  " + head, fields, true);
    }
    return text;
}

// The network ports --port and $HB27_COMn take besides a serial port.
QString NetworkPortsHelp() {
    return HelpWords::tr(
        "Ports behind the network, for --port and $HB27_COMn:\n"
        "  socket://HOST:PORT   a device server's raw TCP port; its line is set on the\n"
        "                       server, so scan tries addresses only and change-comm\n"
        "                       changes the address only\n"
        "  rfc2217://HOST:PORT  a device server's RFC 2217 port: hb27ctl sets its line,\n"
        "                       as on a serial port\n"
        "  modbus-tcp://HOST[:PORT]\n"
        "                       a Modbus TCP gateway (port 502 unless given); the unit\n"
        "                       id is the panel's address\n");
}

}  // namespace

QString HelpItem(const QString& tag, const QStringList& items, bool commas) {
    const QString column(kHelpColumn, ' ');
    // At least two spaces must part the tag from the words. With the column at 23, a tag of 21
    // characters still stands beside them and one of 22 gets its own line, with the words indented
    // below.
    const bool beside = tag.size() + 2 <= kHelpColumn;
    QString text = beside ? QString() : tag + "\n";
    return text + Wrapped(items, kHelpWidth, beside ? tag.leftJustified(kHelpColumn) : column,
                          column, commas);
}

// The separator is the caller's, so the same names can serve as a list or as a choice in a usage
// line.
QString FormatNames(const QString& separator) {
    QStringList names;
    for (const FrameFormat& f : FrameFormats)
        names << QString::fromLatin1(f.text);
    return names.join(separator);
}

QString BaudNames() {
    QStringList names;
    for (std::uint32_t baud : BaudRates)
        names << QString::number(baud);
    return names.join(", ");
}

QString HelpText() {
    // The markers are numbered by their argument, not by their place in the text: %2, the
    // commands, comes before %1, the blocks. A translation may move them but has to keep all four.
    const QString text = HelpWords::tr(
        "Usage: hb27ctl [OPTION]... COMMAND [ARGS]\n"
        "\n"
        "Finds, reads, backs up, restores and clones PX7 and QM9 display panels over Modbus RTU.\n"
        "\n"
        "Commands:\n"
        "%2"
        "\n"
        "%1"
        "\n"
        "Options:\n"
        "%3"
        "\n"
        "%4"
        "\n"
        "Files given to backup may hold {address} and {port}, one file per panel; with --site\n"
        "also {panel}, {bus} and {site}.\n"
        "Restoring onto another address or port is a clone.\n"
        "\n"
        "Exit codes (with several panels, the highest):\n"
        "  0  done\n"
        "  1  usage: an unknown command, block, field or option, a value out of range\n"
        "  2  the port cannot be opened\n"
        "  3  no answer (or a garbled one) from the panel\n"
        "  4  the panel refused (a Modbus exception), or the port refused the change:\n"
        "     change-comm of a format or speed over socket:// or modbus-tcp://\n"
        "  5  a bad file: unreadable, not a backup, or values a panel must not get\n"
        "  6  a restore or write whose read-back differs\n"
        "  7  check: every panel answered, and one reports a fault, a meter's error or a clock\n"
        "     more than a minute off (ranks below every failure)\n"
        "  8  doctor: it named a cause (its findings say which, and what to do)\n"
        "  9  doctor: not a byte heard at any setting\n"
        "  130  interrupted (Ctrl+C): the port is closed and unlocked\n");
    // All four go in with one call, which replaces the markers in a single pass. With chained
    // calls the text already put in would be searched again, and it holds per cent signs from
    // ValuesText.
    return text.arg(BlocksHelp(), CommandsHelp(), OptionsHelp(), NetworkPortsHelp());
}

}  // namespace hb27::cli

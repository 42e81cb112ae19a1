#include "Options.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>

#include "LinkSettings.h"
#include "PanelMap.h"

namespace hb27::cli {
namespace {

const QStringList kCommands = {"scan", "read",  "write",  "backup",     "restore",
                               "diff", "clock", "status", "change-comm"};

std::optional<int> WholeNumber(const QString& text, int min, int max) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,9}$"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    const int n = text.toInt();
    if (n < min || n > max) return std::nullopt;
    return n;
}

template <class Parse>
std::optional<std::vector<std::uint8_t>> IndexList(const QString& text, std::size_t all,
                                                   Parse parse) {
    std::vector<std::uint8_t> out;
    if (text == "all") {
        for (std::size_t i = 0; i < all; ++i)
            out.push_back(static_cast<std::uint8_t>(i));
        return out;
    }
    for (const QString& item : text.split(',')) {
        const auto index = parse(item.trimmed());
        if (!index) return std::nullopt;
        if (std::find(out.begin(), out.end(), *index) == out.end()) out.push_back(*index);
    }
    return out;
}

QString Quoted(const QString& s) {
    return "'" + s + "'";
}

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
            return QStringLiteral("%1..%2 ms").arg(f.min * 100).arg(f.max * 100 + 99);
        case FieldKind::OnOff:
            return QStringLiteral("on/off");
        case FieldKind::Code: {
            QStringList names;
            for (const CodeChoice& c : CodesOf(f.codes))
                names << (c.text.empty() ? QString::number(c.number) : Text(c.text));
            return names.size() <= 4 ? names.join(", ") : names.first() + " .. " + names.last();
        }
        case FieldKind::Time:
            return QStringLiteral("HH:MM");
        case FieldKind::Date:
            return QStringLiteral("YYYY-MM-DD");
        case FieldKind::Position:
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
    if (name == "slaveN.address") return QStringLiteral("0 = not polled");
    return {};
}

// One block's line of the help: its fields with what they take. Three or more records of the
// same fields ("line1.digits" .. "line4.digits") are given once as "lineN.digits", a run of three
// or more numbered names ("device1" .. "device10") as "device1..device10". Fields a restore does
// not write are left out of a block that is restored. `head` gets the block's name with the
// numbers its records take, e.g. "lines (N = 1..4)".
QStringList BlockFieldsText(const BlockInfo& block, QString& head) {
    static const QRegularExpression record(QStringLiteral("^([a-zA-Z]+)([0-9]+)\\.(.+)$"));
    static const QRegularExpression numbered(QStringLiteral("^([a-zA-Z]+)([0-9]+)$"));
    struct Item {
        QString name, values;
    };
    QList<Item> fields;
    int records = 0;
    for (const FieldInfo& f : FieldsOf(block)) {
        if (block.Writable() && !block.Writes(f.reg)) continue;
        fields.push_back({QString::fromStdString(f.name), ValuesText(f)});
        const auto m = record.match(fields.back().name);
        if (m.hasMatch()) records = std::max(records, m.captured(2).toInt());
    }

    // Records given once; a field whose values differ between records without them.
    QList<Item> items;
    for (const Item& field : fields) {
        const auto m = record.match(field.name);
        if (records < 3 || !m.hasMatch()) {
            items.push_back(field);
            continue;
        }
        const Item item{m.captured(1) + "N." + m.captured(3), field.values};
        const auto same = std::find_if(items.begin(), items.end(),
                                       [&](const Item& i) { return i.name == item.name; });
        if (same == items.end()) {
            items.push_back(item);
        } else if (same->values != item.values) {
            same->values.clear();
        }
    }

    // Runs of numbered names.
    QStringList parts;
    for (qsizetype i = 0; i < items.size();) {
        const auto m = numbered.match(items[i].name);
        qsizetype end = i + 1;
        while (m.hasMatch() && end < items.size()) {
            const auto next = numbered.match(items[end].name);
            if (!next.hasMatch() || next.captured(1) != m.captured(1) ||
                next.captured(2).toInt() != m.captured(2).toInt() + (end - i) ||
                items[end].values != items[i].values)
                break;
            ++end;
        }
        const bool run = end - i >= 3;
        for (qsizetype k = i; k < (run ? i + 1 : end); ++k) {
            const QString name = run ? items[i].name + ".." + items[end - 1].name : items[k].name;
            QStringList about;
            if (!items[k].values.isEmpty()) about << items[k].values;
            if (!FieldNote(name).isEmpty()) about << FieldNote(name);
            parts << (about.isEmpty() ? name : name + " (" + about.join(", ") + ")");
        }
        i = end;
    }
    head = Text(block.name);
    if (records >= 3) head += QStringLiteral(" (N = 1..%1)").arg(records);
    return parts;
}

// Where the help's descriptions start, after a command, block or option.
constexpr int kColumn = 23;

// Items joined by ", " into lines of at most `width` characters where they fit: the first line
// starts with `first`, the later ones with `indent`.
QString Wrapped(const QStringList& items, int width, const QString& first, const QString& indent) {
    QString out, line = first;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString item = items[i] + (i + 1 < items.size() ? "," : "");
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

// The PC's frame formats ("8n1<sep>8n2<sep>...") and speeds ("2400, 4800, ...").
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

// "a, b, c" as "a, b or c".
QString OneOf(const QString& list, const QString& lastSeparator) {
    const qsizetype last = list.lastIndexOf(QStringLiteral(", "));
    return last < 0 ? list : list.left(last) + lastSeparator + list.mid(last + 2);
}

// The blocks and their fields, from the panel's table.
QString BlocksHelp() {
    QStringList names;
    for (const BlockInfo& b : PanelBlocks())
        names << Text(b.name);
    QString text = "Blocks: " + names.join(", ") + ".\n\n";
    text += "Fields of each block (as read shows them and write takes them):\n";
    const QString column(kColumn, ' ');
    for (const BlockInfo& b : PanelBlocks()) {
        QString head;
        const QStringList fields = BlockFieldsText(b, head);
        head = "  " + head;
        const QString first = head.size() + 2 <= kColumn ? head.leftJustified(kColumn) : column;
        if (first == column) text += head + "\n";
        text += Wrapped(fields, 80, first, column);
    }
    return text;
}

}  // namespace

std::optional<std::uint8_t> FormatIndexOf(const QString& text) {
    for (std::size_t i = 0; i < FrameFormats.size(); ++i)
        if (text.compare(QString::fromLatin1(FrameFormats[i].text), Qt::CaseInsensitive) == 0)
            return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

std::optional<std::uint8_t> BaudIndexOf(const QString& text) {
    for (std::size_t i = 0; i < BaudRates.size(); ++i)
        if (text == QString::number(BaudRates[i])) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

std::vector<int> ParseAddressList(const QString& text, QString& error) {
    std::vector<int> out;
    static const QRegularExpression range(QStringLiteral("^([0-9]{1,3})(?:-([0-9]{1,3}))?$"));
    for (const QString& part : text.split(',')) {
        const auto m = range.match(part.trimmed());
        if (!m.hasMatch()) {
            error = QStringLiteral("%1 is no address list (e.g. 1,2,5 or 1-10)").arg(Quoted(text));
            return {};
        }
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
        if (from < 1 || to > 247 || from > to) {
            error = QStringLiteral("%1: addresses go from 1 to 247").arg(Quoted(part.trimmed()));
            return {};
        }
        for (int a = from; a <= to; ++a)
            if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
    }
    return out;
}

QString HelpText() {
    static const QString text = QStringLiteral(
        "Usage: hb27ctl [OPTION]... COMMAND [ARGS]\n"
        "\n"
        "Finds, reads, backs up, restores and clones PX7 and QM9 display panels over Modbus RTU.\n"
        "\n"
        "Commands:\n"
        "  scan [--addresses A-B] [--bauds LIST|all] [--formats LIST|all] [--all]\n"
        "                       probe each address (1..247) at each speed and format asked\n"
        "                       (the current ones unless given); stop at the first panel\n"
        "                       unless --all\n"
        "  read [BLOCK...]      show blocks (all when none is named)\n"
        "  write BLOCK FIELD=VALUE...\n"
        "                       change fields of one block, as named by read\n"
        "  backup FILE          every block into one JSON file\n"
        "  restore FILE [--with-comm] [--dry-run]\n"
        "                       check the whole file, then write bus, lines, brightness,\n"
        "                       slaves and recalibration (comm only with --with-comm, and\n"
        "                       last), read each back\n"
        "  diff FILE            what a restore would change, field by field\n"
        "  clock [--sync | --set YYYY-MM-DDTHH:MM]\n"
        "                       show the panel's clock, set it at the PC's next full minute,\n"
        "                       or set it\n"
        "  status [--ack FLAG...]\n"
        "                       show the status flags, or clear flags\n"
        "  change-comm [--to-address N] [--to-format F] [--to-baud RATE]\n"
        "                       change the panel's own address, format and speed; the PC\n"
        "                       follows\n"
        "\n"
        "%1"
        "\n"
        "Options:\n"
        "  --port COMn|PATH     serial port (COM1); COMn opens what it opens in hb27: $HB27_COMn,\n"
        "                       else the device chosen there, else for COM1 the one USB\n"
        "                       adapter plugged in, else /dev/ttyS<n-1>.\n"
        "                       Give it more than once for several ports, each in a thread.\n"
        "  --address LIST       panel address(es): 5, 1,2,5 or 1-10 (1)\n"
        "  --format F           %2 (8n2)\n"
        "  --baud RATE          %3 (9600)\n"
        "  --timeout MS         answer budget beyond the wire time (1000; scan: 20)\n"
        "  --retries N          further tries after no answer or a bad CRC (1; scan: 0)\n"
        "  --json               one JSON document on standard output\n"
        "  --quiet              no progress and no notes, only results and errors\n"
        "  --trace              every frame on the line, decoded, on standard error\n"
        "  -h, --help           this text\n"
        "  -v, --version        the version\n"
        "\n"
        "Files given to backup may hold {address} and {port}, one file per panel.\n"
        "Restoring onto another address or port is a clone.\n"
        "\n"
        "Exit codes (with several panels, the highest):\n"
        "  0  done\n"
        "  1  usage: an unknown command, block, field or option, a value out of range\n"
        "  2  the port cannot be opened\n"
        "  3  no answer (or a garbled one) from the panel\n"
        "  4  the panel refused (a Modbus exception)\n"
        "  5  a bad file: unreadable, not a backup, or values a panel must not get\n"
        "  6  a restore or write whose read-back differs\n"
        "  130  interrupted (Ctrl+C): the port is closed and unlocked\n");
    return text.arg(BlocksHelp(), OneOf(FormatNames(QStringLiteral(", ")), " or "), BaudNames());
}

Parsed ParseCommandLine(const QStringList& arguments) {
    Parsed result;
    auto usage = [&](const QString& error) {
        result.exitCode = kUsage;
        result.error = error;
        return result;
    };

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, "help");
    const QCommandLineOption version({"v", "version"}, "version");
    const QCommandLineOption port("port", "port", "PORT");
    const QCommandLineOption address("address", "address", "N");
    const QCommandLineOption format("format", "format", "F");
    const QCommandLineOption baud("baud", "baud", "RATE");
    const QCommandLineOption timeout("timeout", "timeout", "MS");
    const QCommandLineOption retries("retries", "retries", "N");
    const QCommandLineOption json("json", "json");
    const QCommandLineOption quiet("quiet", "quiet");
    const QCommandLineOption trace("trace", "trace");
    const QCommandLineOption addresses("addresses", "addresses", "A-B");
    const QCommandLineOption bauds("bauds", "bauds", "LIST");
    const QCommandLineOption formats("formats", "formats", "LIST");
    const QCommandLineOption all("all", "all");
    const QCommandLineOption withComm("with-comm", "with-comm");
    const QCommandLineOption dryRun("dry-run", "dry-run");
    const QCommandLineOption sync("sync", "sync");
    const QCommandLineOption set("set", "set", "TIME");
    const QCommandLineOption ack("ack", "ack");
    const QCommandLineOption toAddress("to-address", "to-address", "N");
    const QCommandLineOption toFormat("to-format", "to-format", "F");
    const QCommandLineOption toBaud("to-baud", "to-baud", "RATE");
    parser.addOptions({help,   version, port,  address,   format,    baud,     timeout, retries,
                       json,   quiet,   trace, addresses, bauds,     formats,  all,     withComm,
                       dryRun, sync,    set,   ack,       toAddress, toFormat, toBaud});
    if (!parser.parse(arguments)) return usage(parser.errorText() + " (see hb27ctl --help)");
    if (parser.isSet(help)) {
        result.output = HelpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.output = QStringLiteral("hb27ctl %1\n").arg(QStringLiteral(HB27_VERSION));
        return result;
    }

    // Each option once, except --port.
    for (const QCommandLineOption* o : {&address, &format, &baud, &timeout, &retries, &addresses,
                                        &bauds, &formats, &set, &toAddress, &toFormat, &toBaud}) {
        if (parser.values(*o).size() > 1)
            return usage(QStringLiteral("--%1 given more than once").arg(o->names().first()));
    }

    Options o;
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) return usage("no command given (see hb27ctl --help)");
    o.command = positional.first();
    if (!kCommands.contains(o.command))
        return usage(QStringLiteral("unknown command %1 (commands: %2)")
                         .arg(Quoted(o.command), kCommands.join(", ")));
    o.arguments = positional.mid(1);

    o.ports = parser.values(port);
    if (o.ports.isEmpty()) o.ports = {"COM1"};
    o.ports.removeDuplicates();
    for (const QString& p : o.ports)
        if (p.isEmpty()) return usage("--port needs a port name or a device path");
    if (o.ports.size() > 8) return usage("at most 8 ports at once");

    QString error;
    o.addresses = {1};
    if (parser.isSet(address)) {
        o.addresses = ParseAddressList(parser.value(address), error);
        if (o.addresses.empty()) return usage("--address: " + error);
    }
    if (parser.isSet(format)) {
        const auto f = FormatIndexOf(parser.value(format));
        if (!f)
            return usage(QStringLiteral("--format %1: one of %2")
                             .arg(parser.value(format), FormatNames(QStringLiteral(", "))));
        o.formatIndex = *f;
    }
    if (parser.isSet(baud)) {
        const auto b = BaudIndexOf(parser.value(baud));
        if (!b)
            return usage(
                QStringLiteral("--baud %1: one of %2").arg(parser.value(baud), BaudNames()));
        o.baudIndex = *b;
    }
    if (parser.isSet(timeout)) {
        o.timeoutMs = WholeNumber(parser.value(timeout), 1, 60000);
        if (!o.timeoutMs) return usage("--timeout: milliseconds, 1..60000");
    }
    if (parser.isSet(retries)) {
        o.retries = WholeNumber(parser.value(retries), 0, 10);
        if (!o.retries) return usage("--retries: 0..10");
    }
    o.json = parser.isSet(json);
    o.quiet = parser.isSet(quiet);
    o.trace = parser.isSet(trace);

    // Options of one command only.
    const struct {
        const QCommandLineOption* option;
        QStringList commands;
    } owned[] = {
        {&addresses, {"scan"}},       {&bauds, {"scan"}},
        {&formats, {"scan"}},         {&all, {"scan"}},
        {&withComm, {"restore"}},     {&dryRun, {"restore"}},
        {&sync, {"clock"}},           {&set, {"clock"}},
        {&ack, {"status"}},           {&toAddress, {"change-comm"}},
        {&toFormat, {"change-comm"}}, {&toBaud, {"change-comm"}},
    };
    for (const auto& [option, commands] : owned) {
        if (parser.isSet(*option) && !commands.contains(o.command))
            return usage(QStringLiteral("--%1 belongs to %2, not to %3")
                             .arg(option->names().first(), commands.first(), o.command));
    }

    const qsizetype n = o.arguments.size();
    if (o.command == "scan") {
        if (n) return usage("scan takes no arguments, only options");
        if (parser.isSet(address))
            return usage("scan: give the addresses to probe with --addresses");
        for (int a = 1; a <= 247; ++a)
            o.scanAddresses.push_back(a);
        if (parser.isSet(addresses)) {
            o.scanAddresses = ParseAddressList(parser.value(addresses), error);
            if (o.scanAddresses.empty()) return usage("--addresses: " + error);
        }
        o.scanBauds = {o.baudIndex};
        if (parser.isSet(bauds)) {
            const auto list = IndexList(parser.value(bauds), BaudRates.size(), BaudIndexOf);
            if (!list) return usage("--bauds: a list such as 9600,19200, or all");
            o.scanBauds = *list;
        }
        o.scanFormats = {o.formatIndex};
        if (parser.isSet(formats)) {
            const auto list = IndexList(parser.value(formats), FrameFormats.size(), FormatIndexOf);
            if (!list) return usage("--formats: a list such as 8n1,8n2, or all");
            o.scanFormats = *list;
        }
        o.scanAll = parser.isSet(all);
    } else if (o.command == "write") {
        if (n < 2) return usage("write: give a block and at least one FIELD=VALUE");
        for (const QString& a : o.arguments.mid(1))
            if (!a.contains('='))
                return usage(QStringLiteral("write: %1 is not FIELD=VALUE").arg(Quoted(a)));
    } else if (o.command == "backup" || o.command == "restore" || o.command == "diff") {
        if (n != 1) return usage(o.command + ": give exactly one FILE");
        o.withComm = parser.isSet(withComm);
        o.dryRun = parser.isSet(dryRun);
    } else if (o.command == "clock") {
        if (n) return usage("clock takes no arguments; --sync or --set YYYY-MM-DDTHH:MM");
        o.sync = parser.isSet(sync);
        o.setTime = parser.value(set);
        if (o.sync && parser.isSet(set)) return usage("clock: --sync or --set, not both");
    } else if (o.command == "status") {
        o.ack = parser.isSet(ack);
        if (o.ack && !n) return usage("status --ack: name the flags to clear");
        if (!o.ack && n) return usage("status: flags are cleared with --ack FLAG...");
    } else if (o.command == "change-comm") {
        if (n) return usage("change-comm takes only options");
        if (parser.isSet(toAddress)) {
            o.toAddress = WholeNumber(parser.value(toAddress), 1, 247);
            if (!o.toAddress) return usage("--to-address: 1..247");
        }
        if (parser.isSet(toFormat)) {
            o.toFormat = FormatIndexOf(parser.value(toFormat));
            if (!o.toFormat)
                return usage("--to-format: one of " + FormatNames(QStringLiteral(", ")));
        }
        if (parser.isSet(toBaud)) {
            o.toBaud = BaudIndexOf(parser.value(toBaud));
            if (!o.toBaud) return usage("--to-baud: one of 2400 .. 115200 the PC link has");
        }
        if (!o.toAddress && !o.toFormat && !o.toBaud)
            return usage("change-comm: give --to-address, --to-format or --to-baud");
    }
    // A new address for several panels at once would give them all the same one.
    const bool changesComm =
        o.command == "change-comm" || (o.command == "restore" && o.withComm && !o.dryRun);
    if (changesComm && (o.addresses.size() > 1 || o.ports.size() > 1))
        return usage(o.command + (o.command == "restore" ? " --with-comm" : "") +
                     ": one panel at a time (it changes the panel's address and speed)");
    result.options = std::move(o);
    return result;
}

}  // namespace hb27::cli

/*
 * Turns each hb27ctl option into a table row and each option's text into checked fields of
 * Options. The parser in Options.cpp registers the rows, then calls a row's take function with the
 * values given; the function writes its result into Options and returns an empty string, or
 * returns the line to print as the error. Help text and synopses are built from the same rows, so
 * a new option needs its row and, if it carries data, a take function. The take functions share no
 * state except the Options they are handed, and a caller must drop that Options once one of them
 * has refused.
 */
#include "cli/OptionTable.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

#include "cli/Help.h"
#include "cli/Options.h"
#include "jobs/Polling.h"
#include "link/panel/LinkSettings.h"

namespace hb27::cli {
namespace {
// The words of the command line's checks, for the translations.
struct OptionsWords {
    // The macro's argument is the translation context. Options.cpp declares the same context for
    // its own messages, so both files draw on one group of translations; the unnamed namespaces
    // keep the two structs apart.
    Q_DECLARE_TR_FUNCTIONS(OptionsWords)
};
// The words of the options in --help.
struct OptionTableWords {
    // Must stay equal to the context written in the QT_TRANSLATE_NOOP entries of kOptions, because
    // tr() looks the marked texts up under this name.
    Q_DECLARE_TR_FUNCTIONS(OptionTableWords)
};
}  // namespace
namespace {

// Accepts plain digits only, so a sign, a decimal point or an empty text gives nullopt, as does a
// number outside min..max. Both bounds are themselves accepted.
std::optional<int> WholeNumber(const QString& text, int min, int max) {
    // At most nine digits: 999999999 still fits an int, so toInt() below cannot overflow. A max
    // passed in must not need more digits than that.
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,9}$"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    const int n = text.toInt();
    if (n < min || n > max) return std::nullopt;
    return n;
}

// Turns a comma list into indexes into a table of `all` entries, with `parse` finding the index of
// one item. The order given is kept and repeats are dropped: 9600,19200,9600 yields two indexes.
// One item that `parse` does not know refuses the whole list.
template <class Parse>
std::optional<std::vector<std::uint8_t>> IndexList(const QString& text, std::size_t all,
                                                   Parse parse) {
    std::vector<std::uint8_t> out;
    // Only the whole text "all" means every index; inside a list it is handed to `parse` like any
    // other item.
    if (text == "all") {
        for (std::size_t i = 0; i < all; ++i)
            out.push_back(static_cast<std::uint8_t>(i));
        return out;
    }
    for (const QString& item : text.split(',')) {
        // Trimming lets a quoted list have spaces after its commas, such as "8n1, 8n2".
        const auto index = parse(item.trimmed());
        if (!index) return std::nullopt;
        if (std::find(out.begin(), out.end(), *index) == out.end()) out.push_back(*index);
    }
    return out;
}

// ---- Options of all commands

QString TakePorts(const QStringList& values, Options& o) {
    // Repeats go before the count is checked, so the limit of 8 applies to different names: COM1
    // given nine times is one port. Names are compared as text.
    o.ports = values;
    o.ports.removeDuplicates();
    for (const QString& p : o.ports)
        if (p.isEmpty()) return OptionsWords::tr("--port needs a port name or a device path");
    if (o.ports.size() > 8) return OptionsWords::tr("at most 8 ports at once");
    return {};
}

// An empty result is a sure sign of refusal, since ParseAddressList adds at least one address for
// a part it accepts and sets `error` whenever it returns nothing.
QString TakeAddresses(const QStringList& values, Options& o) {
    QString error;
    o.addresses = ParseAddressList(values.last(), error);
    return o.addresses.empty() ? OptionsWords::tr("--address: %1").arg(error) : QString();
}

// Stores the position in FrameFormats, not the text. FormatIndexOf ignores case, so 8N1 and 8n1
// give the same index.
QString TakeFormat(const QStringList& values, Options& o) {
    const auto f = FormatIndexOf(values.last());
    if (!f)
        return OptionsWords::tr("--format %1: one of %2")
            .arg(values.last(), FormatNames(QStringLiteral(", ")));
    o.formatIndex = *f;
    return {};
}

QString TakeBaud(const QStringList& values, Options& o) {
    const auto b = BaudIndexOf(values.last());
    // As with --format, the typed value and the list of choices are filled in together.
    if (!b) return OptionsWords::tr("--baud %1: one of %2").arg(values.last(), BaudNames());
    o.baudIndex = *b;
    return {};
}

QString TakeTimeout(const QStringList& values, Options& o) {
    // The optional is assigned even when the value is refused and is then empty, which is what the
    // return line tests. That does no harm because ParseCommandLine hands out no Options after an
    // error.
    o.timeoutMs = WholeNumber(values.last(), 1, 60000);
    return o.timeoutMs ? QString() : OptionsWords::tr("--timeout: milliseconds, 1..60000");
}

QString TakeEcho(const QStringList& values, Options& o) {
    // Lower case first, so ON and Off are accepted too.
    const QString v = values.last().toLower();
    if (v != "on" && v != "off") return OptionsWords::tr("--echo: on or off");
    o.dropEcho = v == "on";
    return {};
}

QString TakeRetries(const QStringList& values, Options& o) {
    // Zero is a valid value here and differs from an empty optional, so the test below asks
    // whether there is a number, not whether it is nonzero.
    o.retries = WholeNumber(values.last(), 0, 10);
    return o.retries ? QString() : OptionsWords::tr("--retries: 0..10");
}

// A text option's value as given.
template <QString Options::*text>
QString Text(const QStringList& values, Options& o) {
    // The member is a template argument, so each use in kOptions is a plain function of its own
    // whose address fits OptionInfo::take. The last value counts.
    o.*text = values.last();
    return {};
}

// A switch: sets its flag.
template <bool Options::*flag>
QString Set(const QStringList&, Options& o) {
    // The values are ignored: a switch has none, and this runs only when the switch was given.
    // Giving it twice therefore changes nothing.
    o.*flag = true;
    return {};
}

// ---- Options of one command

QString TakeScanAddresses(const QStringList& values, Options& o) {
    QString error;
    // Replaces the full range that ScanArguments has already put there; adding to it would leave
    // every address in the scan.
    o.scanAddresses = ParseAddressList(values.last(), error);
    return o.scanAddresses.empty() ? OptionsWords::tr("--addresses: %1").arg(error) : QString();
}

QString TakeScanBauds(const QStringList& values, Options& o) {
    const auto list = IndexList(values.last(), BaudRates.size(), BaudIndexOf);
    if (!list) return OptionsWords::tr("--bauds: a list such as 9600,19200, or all");
    // Replaces the single rate that ScanArguments took from --baud.
    o.scanBauds = *list;
    return {};
}

QString TakeScanFormats(const QStringList& values, Options& o) {
    const auto list = IndexList(values.last(), FrameFormats.size(), FormatIndexOf);
    if (!list) return OptionsWords::tr("--formats: a list such as 8n1,8n2, or all");
    // Replaces the single format that ScanArguments took from --format, so --formats wins when
    // both are given.
    o.scanFormats = *list;
    return {};
}

QString TakeSetTime(const QStringList& values, Options& o) {
    o.setTime = values.last();
    return {};
}

QString TakeToAddress(const QStringList& values, Options& o) {
    // One number only, unlike --address: a panel can take just one new address, so a list or a
    // range is refused.
    o.toAddress = WholeNumber(values.last(), 1, 247);
    return o.toAddress ? QString() : OptionsWords::tr("--to-address: 1..247");
}

QString TakeToFormat(const QStringList& values, Options& o) {
    // An empty optional is both the refusal here and the sign for "not asked for" in
    // ChangeCommWhole.
    o.toFormat = FormatIndexOf(values.last());
    return o.toFormat
               ? QString()
               : OptionsWords::tr("--to-format: one of %1").arg(FormatNames(QStringLiteral(", ")));
}

QString TakeToBaud(const QStringList& values, Options& o) {
    o.toBaud = BaudIndexOf(values.last());
    return o.toBaud ? QString()
                    : OptionsWords::tr("--to-baud: one of 2400 .. 115200 the PC link has");
}

QString TakeInterval(const QStringList& values, Options& o) {
    bool ok = false;
    const double seconds = values.last().toDouble(&ok);  // "." always
    if (!ok || seconds < 0.2 || seconds > 60)
        return OptionsWords::tr("--interval: seconds, 0.2..60 (e.g. 0.5)");
    // Adding 0.5 before the cast rounds to the nearest millisecond: 0.2567 s becomes 257.2 and
    // then 257, where the cast alone would give 256.
    o.watchIntervalMs = static_cast<int>(seconds * 1000 + 0.5);
    return {};
}

QString TakeCount(const QStringList& values, Options& o) {
    // The upper bound has nine digits, the longest number WholeNumber reads; a higher bound would
    // need a change there as well.
    const auto c = WholeNumber(values.last(), 1, 100000000);
    if (!c) return OptionsWords::tr("--count: 1 or more polls");
    o.watchCount = *c;
    return {};
}

QString TakeRegisters(const QStringList& values, Options& o) {
    const auto list = jobs::ParseRegisterList(values.last());
    // A list that cannot be read and one with no registers get the same refusal, so watchRegisters
    // is not set to an empty list here.
    if (!list || list->empty())
        return OptionsWords::tr("--registers: registers of 7500..7649, e.g. 7520,7530-7533");
    o.watchRegisters.assign(list->begin(), list->end());
    return {};
}

QString TakeSeconds(const QStringList& values, Options& o) {
    bool ok = false;
    const double seconds = values.last().toDouble(&ok);  // "." always
    if (!ok || seconds < 0.1 || seconds > 86400)
        return OptionsWords::tr("--seconds: seconds, 0.1..86400 (e.g. 1.5)");
    // Rounded as in TakeInterval. The longest time, 86400 s, is 86400000 ms and fits an int.
    o.listenMs = static_cast<int>(seconds * 1000 + 0.5);
    return {};
}

QString TakeSite(const QStringList& values, Options& o) {
    o.site = values.last();
    return {};
}

QString TakeSitePanels(const QStringList& values, Options& o) {
    // Keeps every value, not just the last, because its row has once = false. SiteChoice later
    // looks at whether the list is empty.
    o.sitePanels = values;
    return {};
}

QString TakeSiteBuses(const QStringList& values, Options& o) {
    o.siteBuses = values;
    return {};
}

QString TakeListen(const QStringList& values, Options& o) {
    o.listen = values.last();
    return {};
}

QString FormatChoices() {
    // "8n1, 8n2, 8e1 or 8o1"
    const QString list = FormatNames(QStringLiteral(", "));
    // Swaps the last comma for "or": in "8n1, 8n2, 8e1, 8o1" it is found at 13, so left(13) and
    // mid(15) drop the comma and its space. A single name has no comma and comes back unchanged.
    const qsizetype last = list.lastIndexOf(QStringLiteral(", "));
    return last < 0 ? list : list.left(last) + " or " + list.mid(last + 2);
}

// Row order is output order, and a row with orPrevious must come after the option of the same
// command that it is an alternative to. A row without a command needs `about`, which OptionsHelp
// reads unconditionally. `value` decides whether the parser expects a value, so --ack has only
// `shown` and its flags arrive as plain arguments. Names must be unique across commands, since
// options are looked up by name alone. Designators have to follow the field order of OptionInfo.
const OptionInfo kOptions[] = {
    // All commands.
    {.name = "port",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "COMn|PATH"),
     .once = false,
     .about =
         QT_TRANSLATE_NOOP("OptionTableWords",
                           "serial port (COM1); COMn opens what it opens in hb27: $HB27_COMn,\n"
                           "else the device chosen there, else for COM1 the one USB\n"
                           "adapter plugged in, else /dev/ttyS<n-1>.\n"
                           "Give it more than once for several ports, each in a thread."),
     .take = TakePorts},
    {.name = "address",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "LIST"),
     .about = QT_TRANSLATE_NOOP("OptionTableWords", "panel address(es): 5, 1,2,5 or 1-10 (1)"),
     .take = TakeAddresses},
    {.name = "format",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "F"),
     .about = QT_TRANSLATE_NOOP("OptionTableWords", "%1 (8n2)"),
     .aboutArgument = FormatChoices,
     .take = TakeFormat},
    {.name = "baud",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "RATE"),
     .about = QT_TRANSLATE_NOOP("OptionTableWords", "%1 (9600)"),
     .aboutArgument = BaudNames,
     .take = TakeBaud},
    {.name = "timeout",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "MS"),
     .about = QT_TRANSLATE_NOOP("OptionTableWords",
                                "answer budget beyond the wire time (1000; scan: 20)"),
     .take = TakeTimeout},
    {.name = "retries",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "N"),
     .about = QT_TRANSLATE_NOOP("OptionTableWords",
                                "further tries after no answer or a bad CRC (1; scan: 0)"),
     .take = TakeRetries},
    {.name = "echo",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "on|off"),
     .about = QT_TRANSLATE_NOOP("OptionTableWords",
                                "on: drop each request's own bytes that a 2-wire adapter\n"
                                "gives back before the reply (off)"),
     .take = TakeEcho},
    {.name = "json",
     .about = QT_TRANSLATE_NOOP("OptionTableWords", "one JSON document on standard output"),
     .take = Set<&Options::json>},
    {.name = "quiet",
     .about =
         QT_TRANSLATE_NOOP("OptionTableWords", "no progress and no notes, only results and errors"),
     .take = Set<&Options::quiet>},
    {.name = "trace",
     .about = QT_TRANSLATE_NOOP("OptionTableWords",
                                "every frame on the line, decoded, on standard error"),
     .take = Set<&Options::trace>},
    {.name = "site",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "FILE"),
     .about = QT_TRANSLATE_NOOP("OptionTableWords",
                                "a site file (TOML) naming buses and panels, instead of --port\n"
                                "and --address: each bus in a thread, its panels one at a time"),
     .take = TakeSite},
    {.name = "panel",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "NAME"),
     .once = false,
     .about = QT_TRANSLATE_NOOP("OptionTableWords",
                                "with --site: the panel so named (more than once for several)"),
     .take = TakeSitePanels},
    {.name = "bus",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "NAME"),
     .once = false,
     .about = QT_TRANSLATE_NOOP("OptionTableWords",
                                "with --site: every panel on the bus so named; --all: every\n"
                                "panel of the site (scan: every bus)"),
     .take = TakeSiteBuses},
    {.name = "lang",
     .value = QT_TRANSLATE_NOOP("OptionTableWords", "en|es"),
     .once = false,
     .about = QT_TRANSLATE_NOOP("OptionTableWords",
                                "the language of messages, help and trace (en); the JSON\n"
                                "keys and the exit codes are the same in every language")},
    {.name = "help", .shortName = "h", .about = QT_TRANSLATE_NOOP("OptionTableWords", "this text")},
    {.name = "version",
     .shortName = "v",
     .about = QT_TRANSLATE_NOOP("OptionTableWords", "the version")},
    // One command each; their values' names are not translated, as the synopses are not.
    {.name = "addresses", .value = "A-B", .command = "scan", .take = TakeScanAddresses},
    {.name = "bauds", .value = "LIST|all", .command = "scan", .take = TakeScanBauds},
    {.name = "formats", .value = "LIST|all", .command = "scan", .take = TakeScanFormats},
    {.name = "all", .command = "scan", .take = Set<&Options::scanAll>},
    {.name = "with-comm", .command = "restore", .take = Set<&Options::withComm>},
    {.name = "dry-run", .command = "restore", .take = Set<&Options::dryRun>},
    {.name = "sync", .command = "clock", .take = Set<&Options::sync>},
    {.name = "set",
     .value = "YYYY-MM-DDTHH:MM",
     .command = "clock",
     .orPrevious = true,
     .take = TakeSetTime},
    {.name = "ack", .command = "status", .shown = "FLAG...", .take = Set<&Options::ack>},
    {.name = "to-address", .value = "N", .command = "change-comm", .take = TakeToAddress},
    {.name = "to-format", .value = "F", .command = "change-comm", .take = TakeToFormat},
    {.name = "to-baud", .value = "RATE", .command = "change-comm", .take = TakeToBaud},
    {.name = "interval", .value = "S", .command = "watch", .take = TakeInterval},
    {.name = "count", .value = "N", .command = "watch", .take = TakeCount},
    {.name = "registers", .value = "LIST", .command = "watch", .take = TakeRegisters},
    {.name = "csv", .command = "watch listen", .take = Set<&Options::csv>},
    {.name = "despite-master", .command = "doctor", .take = Set<&Options::doctorDespiteMaster>},
    {.name = "listen", .value = "ADDR:PORT", .command = "exporter", .take = TakeListen},
    {.name = "seconds", .value = "S", .command = "listen", .take = TakeSeconds},
    {.name = "records",
     .value = "FILE",
     .command = "listen",
     .take = Text<&Options::listenRecords>},
    {.name = "out", .value = "FILE", .command = "report", .take = Text<&Options::reportOut>},
    {.name = "html", .command = "report", .take = Set<&Options::reportHtml>},
    {.name = "by", .value = "NAME", .command = "report", .take = Text<&Options::reportBy>},
    {.name = "note", .value = "TEXT", .command = "report", .take = Text<&Options::reportNote>},
    {.name = "reference",
     .value = "FILE",
     .command = "report",
     .take = Text<&Options::reportReference>},
    {.name = "from", .value = "FILE", .command = "report", .take = Text<&Options::reportFrom>},
    {.name = "doctor", .command = "report", .take = Set<&Options::reportDoctor>},
    {.name = "bus-port", .value = "COMn|PATH", .command = "meter", .take = Text<&Options::busPort>},
};

// "--set YYYY-MM-DDTHH:MM", "-h, --help".
QString Named(const OptionInfo& o, bool translated) {
    // The short name, where there is one, comes first.
    QString text = o.shortName ? "-" + QString::fromLatin1(o.shortName) + ", " : QString();
    text += "--" + QString::fromLatin1(o.name);
    // `shown` wins over `value`, which lets a switch such as --ack be printed as "--ack FLAG...".
    const char* after = o.shown ? o.shown : o.value;
    if (after)
        text += " " + (translated ? OptionTableWords::tr(after) : QString::fromLatin1(after));
    return text;
}

}  // namespace

bool BelongsTo(const OptionInfo& option, const char* command) {
    // With a null on either side the pointers are compared, which is true only if both are null.
    // The string code below therefore never sees a null.
    if (!option.command || !command) return option.command == command;
    // Splitting at spaces compares whole command names: "watch listen" matches "listen" but not
    // "list".
    return QString::fromLatin1(option.command).split(' ').contains(QString::fromLatin1(command));
}

// The span views a static array, so it and pointers to its rows stay valid while the program runs.
std::span<const OptionInfo> OptionTable() {
    return kOptions;
}

// `name` is the long name without dashes; short names such as "h" are not found.
const OptionInfo* FindOption(const QString& name) {
    for (const OptionInfo& o : kOptions)
        if (name == QLatin1String(o.name)) return &o;
    return nullptr;
}

QString OptionsSynopsis(const char* command) {
    QStringList parts;
    for (const OptionInfo& o : kOptions) {
        // Options of all commands are left out of a synopsis; --help lists them once instead.
        if (!o.command || !BelongsTo(o, command)) continue;
        // Inserts before the closing bracket of the previous part: "[--sync]" grows to "[--sync |
        // --set YYYY-MM-DDTHH:MM]". If nothing precedes it, the option gets its own brackets.
        if (o.orPrevious && !parts.isEmpty())
            parts.last().insert(parts.last().size() - 1, " | " + Named(o, false));
        else
            parts << "[" + Named(o, false) + "]";
    }
    return parts.join(' ');
}

QString OptionsHelp() {
    const QString column(kHelpColumn, ' ');
    QString text;
    for (const OptionInfo& o : kOptions) {
        // Only options of all commands are listed here, the reverse of the filter in
        // OptionsSynopsis.
        if (o.command) continue;
        QString about = OptionTableWords::tr(o.about);
        // The translated text still holds %1, so the choices are put in after tr(). Rows without
        // aboutArgument skip this, as arg() on a text with no marker makes Qt print a warning.
        if (o.aboutArgument) about = about.arg(o.aboutArgument());
        const QStringList lines = about.split('\n');
        // Only the first line shares the row with the option's name; further lines are indented by
        // `column` so that they align with it.
        text += ("  " + Named(o, true)).leftJustified(kHelpColumn) + lines.first() + "\n";
        for (const QString& line : lines.mid(1))
            text += column + line + "\n";
    }
    return text;
}

}  // namespace hb27::cli

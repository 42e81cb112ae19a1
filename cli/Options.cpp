#include "cli/Options.h"

#include "lang/Language.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

#include "cli/CommandTable.h"
#include "cli/Help.h"
#include "jobs/Polling.h"
#include "link/LinkSettings.h"
#include "link/Version.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct OptionsWords {
    Q_DECLARE_TR_FUNCTIONS(OptionsWords)
};
}  // namespace
namespace {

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
            error =
                OptionsWords::tr("%1 is no address list (e.g. 1,2,5 or 1-10)").arg(Quoted(text));
            return {};
        }
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
        if (from < 1 || to > 247 || from > to) {
            error = OptionsWords::tr("%1: addresses go from 1 to 247").arg(Quoted(part.trimmed()));
            return {};
        }
        for (int a = from; a <= to; ++a)
            if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
    }
    return out;
}

Language LanguageAsked(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--")) break;
        QString code;
        if (a == QLatin1String("--lang") || a == QLatin1String("-lang")) {
            if (i + 1 < arguments.size()) code = arguments[i + 1];
        } else if (a.startsWith(QLatin1String("--lang=")) ||
                   a.startsWith(QLatin1String("-lang="))) {
            code = a.mid(a.indexOf(QLatin1Char('=')) + 1);
        }
        if (const auto language = LanguageOfCode(code)) return *language;
    }
    return Language::English;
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
    const QCommandLineOption lang("lang", "lang", "CODE");
    const QCommandLineOption interval("interval", "interval", "S");
    const QCommandLineOption count("count", "count", "N");
    const QCommandLineOption registers("registers", "registers", "LIST");
    const QCommandLineOption csv("csv", "csv");
    const QCommandLineOption out("out", "out", "FILE"), html("html", "html"),
        by("by", "by", "NAME"), note("note", "note", "TEXT"),
        reference("reference", "reference", "FILE"), from("from", "from", "FILE");
    parser.addOptions({help,   version, port,  address,   format,    baud,     timeout, retries,
                       json,   quiet,   trace, addresses, bauds,     formats,  all,     withComm,
                       dryRun, sync,    set,   ack,       toAddress, toFormat, toBaud,  lang});
    parser.addOptions({interval, count, registers, csv});
    parser.addOptions({out, html, by, note, reference, from});
    if (!parser.parse(arguments))
        return usage(OptionsWords::tr("%1 (see hb27ctl --help)").arg(parser.errorText()));
    if (parser.isSet(lang) && !LanguageOfCode(parser.value(lang)))
        return usage(OptionsWords::tr("--lang %1: one of %2")
                         .arg(parser.value(lang), LanguageCodes().join(QStringLiteral(", "))));
    if (parser.isSet(help)) {
        result.output = HelpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.output = QStringLiteral("hb27ctl %1\n").arg(QStringLiteral(HB27_VERSION));
        return result;
    }

    // Each option once, except --port.
    for (const QCommandLineOption* o :
         {&address,   &format, &baud,      &timeout,  &retries,   &addresses, &bauds,
          &formats,   &set,    &toAddress, &toFormat, &toBaud,    &interval,  &count,
          &registers, &out,    &by,        &note,     &reference, &from}) {
        if (parser.values(*o).size() > 1)
            return usage(OptionsWords::tr("--%1 given more than once").arg(o->names().first()));
    }

    Options o;
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usage(OptionsWords::tr("no command given (see hb27ctl --help)"));
    o.command = positional.first();
    if (!FindCommand(o.command))
        return usage(OptionsWords::tr("unknown command %1 (commands: %2)")
                         .arg(Quoted(o.command), CommandNames().join(", ")));
    o.arguments = positional.mid(1);

    o.ports = parser.values(port);
    if (o.ports.isEmpty()) o.ports = {"COM1"};
    o.ports.removeDuplicates();
    for (const QString& p : o.ports)
        if (p.isEmpty())
            return usage(OptionsWords::tr("--port needs a port name or a device path"));
    if (o.ports.size() > 8) return usage(OptionsWords::tr("at most 8 ports at once"));

    QString error;
    o.addresses = {1};
    if (parser.isSet(address)) {
        o.addresses = ParseAddressList(parser.value(address), error);
        if (o.addresses.empty()) return usage(OptionsWords::tr("--address: %1").arg(error));
    }
    if (parser.isSet(format)) {
        const auto f = FormatIndexOf(parser.value(format));
        if (!f)
            return usage(OptionsWords::tr("--format %1: one of %2")
                             .arg(parser.value(format), FormatNames(QStringLiteral(", "))));
        o.formatIndex = *f;
    }
    if (parser.isSet(baud)) {
        const auto b = BaudIndexOf(parser.value(baud));
        if (!b)
            return usage(
                OptionsWords::tr("--baud %1: one of %2").arg(parser.value(baud), BaudNames()));
        o.baudIndex = *b;
    }
    if (parser.isSet(timeout)) {
        o.timeoutMs = WholeNumber(parser.value(timeout), 1, 60000);
        if (!o.timeoutMs) return usage(OptionsWords::tr("--timeout: milliseconds, 1..60000"));
    }
    if (parser.isSet(retries)) {
        o.retries = WholeNumber(parser.value(retries), 0, 10);
        if (!o.retries) return usage(OptionsWords::tr("--retries: 0..10"));
    }
    o.json = parser.isSet(json);
    o.quiet = parser.isSet(quiet);
    o.trace = parser.isSet(trace);

    // Options of one command only.
    const struct {
        const QCommandLineOption* option;
        QStringList commands;
    } owned[] = {
        {&addresses, {"scan"}},
        {&bauds, {"scan"}},
        {&formats, {"scan"}},
        {&all, {"scan"}},
        {&withComm, {"restore"}},
        {&dryRun, {"restore"}},
        {&sync, {"clock"}},
        {&set, {"clock"}},
        {&ack, {"status"}},
        {&toAddress, {"change-comm"}},
        {&toFormat, {"change-comm"}},
        {&toBaud, {"change-comm"}},
        {&interval, {"watch"}},
        {&count, {"watch"}},
        {&registers, {"watch"}},
        {&csv, {"watch"}},
        {&out, {"report"}},
        {&html, {"report"}},
        {&by, {"report"}},
        {&note, {"report"}},
        {&reference, {"report"}},
        {&from, {"report"}},
    };
    for (const auto& [option, commands] : owned) {
        if (parser.isSet(*option) && !commands.contains(o.command))
            return usage(OptionsWords::tr("--%1 belongs to %2, not to %3")
                             .arg(option->names().first(), commands.first(), o.command));
    }

    const qsizetype n = o.arguments.size();
    if (o.command == "scan") {
        if (n) return usage(OptionsWords::tr("scan takes no arguments, only options"));
        if (parser.isSet(address))
            return usage(OptionsWords::tr("scan: give the addresses to probe with --addresses"));
        for (int a = 1; a <= 247; ++a)
            o.scanAddresses.push_back(a);
        if (parser.isSet(addresses)) {
            o.scanAddresses = ParseAddressList(parser.value(addresses), error);
            if (o.scanAddresses.empty())
                return usage(OptionsWords::tr("--addresses: %1").arg(error));
        }
        o.scanBauds = {o.baudIndex};
        if (parser.isSet(bauds)) {
            const auto list = IndexList(parser.value(bauds), BaudRates.size(), BaudIndexOf);
            if (!list) return usage(OptionsWords::tr("--bauds: a list such as 9600,19200, or all"));
            o.scanBauds = *list;
        }
        o.scanFormats = {o.formatIndex};
        if (parser.isSet(formats)) {
            const auto list = IndexList(parser.value(formats), FrameFormats.size(), FormatIndexOf);
            if (!list) return usage(OptionsWords::tr("--formats: a list such as 8n1,8n2, or all"));
            o.scanFormats = *list;
        }
        o.scanAll = parser.isSet(all);
    } else if (o.command == "write") {
        if (n < 2)
            return usage(OptionsWords::tr("write: give a block and at least one FIELD=VALUE"));
        for (const QString& a : o.arguments.mid(1))
            if (!a.contains('='))
                return usage(OptionsWords::tr("write: %1 is not FIELD=VALUE").arg(Quoted(a)));
    } else if (o.command == "backup" || o.command == "restore" || o.command == "diff") {
        if (n != 1) return usage(OptionsWords::tr("%1: give exactly one FILE").arg(o.command));
        o.withComm = parser.isSet(withComm);
        o.dryRun = parser.isSet(dryRun);
    } else if (o.command == "clock") {
        if (n)
            return usage(
                OptionsWords::tr("clock takes no arguments; --sync or --set YYYY-MM-DDTHH:MM"));
        o.sync = parser.isSet(sync);
        o.setTime = parser.value(set);
        if (o.sync && parser.isSet(set))
            return usage(OptionsWords::tr("clock: --sync or --set, not both"));
    } else if (o.command == "status") {
        o.ack = parser.isSet(ack);
        if (o.ack && !n) return usage(OptionsWords::tr("status --ack: name the flags to clear"));
        if (!o.ack && n)
            return usage(OptionsWords::tr("status: flags are cleared with --ack FLAG..."));
    } else if (o.command == "change-comm") {
        if (n) return usage(OptionsWords::tr("change-comm takes only options"));
        if (parser.isSet(toAddress)) {
            o.toAddress = WholeNumber(parser.value(toAddress), 1, 247);
            if (!o.toAddress) return usage(OptionsWords::tr("--to-address: 1..247"));
        }
        if (parser.isSet(toFormat)) {
            o.toFormat = FormatIndexOf(parser.value(toFormat));
            if (!o.toFormat)
                return usage(OptionsWords::tr("--to-format: one of %1")
                                 .arg(FormatNames(QStringLiteral(", "))));
        }
        if (parser.isSet(toBaud)) {
            o.toBaud = BaudIndexOf(parser.value(toBaud));
            if (!o.toBaud)
                return usage(OptionsWords::tr("--to-baud: one of 2400 .. 115200 the PC link has"));
        }
        if (!o.toAddress && !o.toFormat && !o.toBaud)
            return usage(
                OptionsWords::tr("change-comm: give --to-address, --to-format or --to-baud"));
    }
    if (o.command == "watch") {
        if (n) return usage(OptionsWords::tr("watch takes only options"));
        if (parser.isSet(interval)) {
            bool ok = false;
            const double seconds = parser.value(interval).toDouble(&ok);  // "." always
            if (!ok || seconds < 0.2 || seconds > 60)
                return usage(OptionsWords::tr("--interval: seconds, 0.2..60 (e.g. 0.5)"));
            o.watchIntervalMs = static_cast<int>(seconds * 1000 + 0.5);
        }
        if (parser.isSet(count)) {
            const auto c = WholeNumber(parser.value(count), 1, 100000000);
            if (!c) return usage(OptionsWords::tr("--count: 1 or more polls"));
            o.watchCount = *c;
        }
        if (parser.isSet(registers)) {
            const auto list = jobs::ParseRegisterList(parser.value(registers));
            if (!list || list->empty())
                return usage(
                    OptionsWords::tr("--registers: registers of 7500..7649, e.g. 7520,7530-7533"));
            o.watchRegisters.assign(list->begin(), list->end());
        }
        o.csv = parser.isSet(csv);
    }
    if (o.command == "report") {
        if (n) return usage(OptionsWords::tr("report takes only options"));
        o.reportOut = parser.value(out);
        o.reportHtml = parser.isSet(html);
        o.reportBy = parser.value(by);
        o.reportNote = parser.value(note);
        o.reportReference = parser.value(reference);
        o.reportFrom = parser.value(from);
    }
    // A new address for several panels at once would give them all the same one.
    const bool changesComm =
        o.command == "change-comm" || (o.command == "restore" && o.withComm && !o.dryRun);
    if (changesComm && (o.addresses.size() > 1 || o.ports.size() > 1))
        return usage(OptionsWords::tr("%1: one panel at a time (it changes the panel's address "
                                      "and speed)")
                         .arg(o.command + (o.command == "restore" ? " --with-comm" : "")));
    result.options = std::move(o);
    return result;
}

}  // namespace hb27::cli

// hb27ctl's command line and the small rules it runs by.

#include <gtest/gtest.h>

#include "cli/CommandTable.h"
#include "cli/Commands.h"
#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "link/exchange/Scan.h"

namespace hb27::cli {
namespace {

// Calls the command-line code directly, with no program started. ParseCommandLine() gives options
// or an error text, and CheckArguments() is a second stage that judges options already parsed;
// Parse() puts the program's name in front, as the parser takes a full argument list. Two tests
// walk the command and option tables and hold the parser and the help text to them, entry by
// entry. The others check address lists, scan order, watch's limits, the next full minute and the
// file names made per panel.
Parsed Parse(QStringList args) {
    args.prepend("hb27ctl");
    return ParseCommandLine(args);
}

TEST(Options, DefaultsAreTheToolsStartValues) {
    const Parsed p = Parse({"read"});
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->ports, QStringList{"COM1"});
    EXPECT_EQ(p.options->addresses, std::vector<int>{1});
    EXPECT_EQ(p.options->formatIndex, 1);  // 8n2
    EXPECT_EQ(p.options->baudIndex, 2);    // 9600
    EXPECT_FALSE(p.options->timeoutMs);
    EXPECT_FALSE(p.options->retries);
}

TEST(Options, SeveralPortsAndAddresses) {
    const Parsed p = Parse({"--port", "COM2", "--port", "/dev/ttyUSB0", "--address", "1-3,7",
                            "--format", "8O1", "--baud", "14400", "status"});
    ASSERT_TRUE(p.options) << p.error.toStdString();
    EXPECT_EQ(p.options->ports, (QStringList{"COM2", "/dev/ttyUSB0"}));
    EXPECT_EQ(p.options->addresses, (std::vector<int>{1, 2, 3, 7}));
    EXPECT_EQ(p.options->formatIndex, 3);
    EXPECT_EQ(p.options->baudIndex, 3);
}

TEST(Options, AddressLists) {
    const struct {
        const char* text;
        std::vector<int> addresses;
    } cases[] = {
        {"5", {5}},
        {"1,2,5", {1, 2, 5}},
        {"1-4", {1, 2, 3, 4}},
        {"3,1-2,3", {3, 1, 2}},
        {"247", {247}},
        {"0", {}},
        {"248", {}},
        {"5-3", {}},
        {"1,,2", {}},
        {"a", {}},
        {"-1", {}},
        {"1-300", {}},
    };
    // A list keeps the order it was given in and drops repeats: 3,1-2,3 gives 3, 1, 2. One bad
    // part refuses the whole list, so 1-300 is not cut down to 1-247.
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(ParseAddressList(c.text, error), c.addresses) << c.text;
        EXPECT_EQ(error.isEmpty(), !c.addresses.empty()) << c.text;
    }
}

// hb27ctl scan tries the settings in the order the windows' search does.
TEST(Options, ScanTriesTheLikelySettingsFirst) {
    // A ScanSetting is the format's index, then the speed's: {3, 4} is 8o1 at 19200. Four formats
    // by eight speeds make the 32 settings.
    const std::vector<std::uint8_t> allBauds = {0, 1, 2, 3, 4, 5, 6, 7}, allFormats = {0, 1, 2, 3};
    const auto order = hb27::ScanOrder(allFormats, allBauds, {3, 4});  // now at 19200 8o1
    ASSERT_EQ(order.size(), 32u);
    EXPECT_EQ(order[0], (hb27::ScanSetting{3, 4}));
    EXPECT_EQ(order[1], (hb27::ScanSetting{1, 2}));  // 9600 8n2
    EXPECT_EQ(order[2], (hb27::ScanSetting{3, 7}));  // 115200, the current format first
    EXPECT_EQ(order[3], (hb27::ScanSetting{1, 7}));  // then 8n2
    EXPECT_EQ(order[4], (hb27::ScanSetting{2, 7}));  // then 8e1, Modbus RTU's usual format
    EXPECT_EQ(order[31].baudIndex, 0);               // 2400 last
    // Only what was asked for.
    const auto one = hb27::ScanOrder({1}, {7}, {1, 2});
    // The current setting and 9600 8n2 are both {1, 2} here, but speed 2 is not among those asked
    // for, so neither is put in front.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (hb27::ScanSetting{1, 7}));
}

TEST(Options, ScanDefaults) {
    const Parsed p = Parse({"--baud", "115200", "scan"});
    ASSERT_TRUE(p.options);
    // Without --addresses all 247 are scanned; without --bauds the speed given by --baud is the
    // one tried, here index 7.
    EXPECT_EQ(p.options->scanAddresses.size(), 247u);
    EXPECT_EQ(p.options->scanBauds, std::vector<std::uint8_t>{7});
    EXPECT_EQ(p.options->scanFormats, std::vector<std::uint8_t>{1});
    const Parsed all =
        Parse({"scan", "--bauds", "all", "--formats", "8n1,8o1", "--addresses", "10-20"});
    ASSERT_TRUE(all.options);
    EXPECT_EQ(all.options->scanBauds.size(), 8u);
    EXPECT_EQ(all.options->scanFormats, (std::vector<std::uint8_t>{0, 3}));
    EXPECT_EQ(all.options->scanAddresses.size(), 11u);
}

TEST(Commands, SynchroniseAtTheNextFullMinute) {
    const QDateTime now(QDate(2026, 12, 31), QTime(23, 59, 30));
    EXPECT_EQ(NextFullMinute(now), QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    const QDateTime onTheMinute(QDate(2026, 6, 1), QTime(10, 15, 0));
    // A time already on the minute moves on a whole one, from 10:15:00 to 10:16, instead of giving
    // the moment just passing.
    EXPECT_EQ(NextFullMinute(onTheMinute), QDateTime(QDate(2026, 6, 1), QTime(10, 16)));
}

TEST(Commands, OneFilePerPanel) {
    EXPECT_EQ(FileForPanel("job-{port}-{address}.json", "COM2", 7), "job-COM2-7.json");
    // A port that is a path must not turn into folders: the leading slash goes and the inner one
    // becomes an underscore.
    EXPECT_EQ(FileForPanel("{port}.json", "/dev/ttyUSB0", 1), "dev_ttyUSB0.json");
    EXPECT_EQ(FileForPanel("plain.json", "COM1", 1), "plain.json");
}

// One table names the commands: the command line takes them, --help lists them with what they
// take, and a name not in it is refused with the list.
TEST(Options, WatchTakesItsIntervalCountAndRegistersWithinTheirRanges) {
    const Parsed p = Parse(
        {"watch", "--interval", "0.5", "--count", "3", "--registers", "7520,7530-7532", "--csv"});
    ASSERT_TRUE(p.options) << p.error.toStdString();
    EXPECT_EQ(p.options->watchIntervalMs, 500);
    EXPECT_EQ(p.options->watchCount, 3);
    EXPECT_EQ(p.options->watchRegisters, (std::vector<int>{7520, 7530, 7531, 7532}));
    EXPECT_TRUE(p.options->csv);
    const QStringList refused[] = {
        {"watch", "--interval", "0.1"},
        {"watch", "--interval", "61"},
        {"watch", "--interval", "1,5"},
        {"watch", "--count", "0"},
        {"watch", "--registers", "7499"},
        {"watch", "--registers", "7650"},
        {"watch", "extra"},
        {"read", "--csv"},
        {"--address", "1,2", "watch"},
    };
    for (const QStringList& args : refused) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Parsed r = Parse(args);
        // Either stage may refuse: the parser by giving no options, or CheckArguments() by
        // returning a text. The && keeps the options from being read when there are none.
        EXPECT_FALSE(r.options && CheckArguments(*r.options).isEmpty());
    }
}

TEST(Commands, TheTableIsWhatTheCommandLineAndHelpKnow) {
    const QString help = HelpText();
    QStringList names;
    for (const Command& c : Commands()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.run != nullptr || c.own != nullptr);
        // Compares addresses: FindCommand() must return the table's own entry, not a copy.
        EXPECT_EQ(FindCommand(QString::fromLatin1(c.name)), &c);
        // The line break and two spaces tie the match to the start of a help entry, so a mention
        // inside other text does not count.
        EXPECT_TRUE(help.contains(QStringLiteral("\n  %1 ").arg(c.name)));
        EXPECT_TRUE(help.contains(QString::fromLatin1(c.synopsis)));
        names << QString::fromLatin1(c.name);
    }
    EXPECT_EQ(names, CommandNames());
    EXPECT_EQ(names, (QStringList{"scan", "read", "write", "backup", "restore", "diff", "clock",
                                  "status", "change-comm", "watch", "check", "doctor", "exporter",
                                  "report", "meter"}));
    // What a command does stands beside it when it fits, else below it, indented to the same
    // column (as help2man reads a list of tags).
    EXPECT_TRUE(help.contains("\n  read [BLOCK...]      show blocks (all when none is named)\n"));
    // The column is 23 characters in: for read, two spaces, the 15 of its synopsis and six of
    // padding. This synopsis is longer than that, so its text starts on the next line behind 23
    // spaces.
    EXPECT_TRUE(
        help.contains("\n  change-comm [--to-address N] [--to-format F] [--to-baud RATE]\n"
                      "                       change the panel's own address, format and speed; "
                      "the PC\n"
                      "                       follows\n"));

    EXPECT_EQ(FindCommand("fly"), nullptr);
    EXPECT_EQ(Parse({"fly"}).error,
              "unknown command 'fly' (commands: scan, read, write, backup, restore, diff, clock, "
              "status, change-comm, watch, check, doctor, exporter, report, meter)");
    Options unknown;
    unknown.command = "fly";
    // CheckArguments() returns no text for a name it does not know; refusing it is the parser's
    // part, as just above.
    EXPECT_EQ(CheckArguments(unknown), QString());
}

// Every option of the table is one the parser takes, and --help or its command's synopsis names it.
TEST(Options, EveryOptionOfTheTableIsParsedAndInTheHelp) {
    const QString help = HelpText();
    for (const OptionInfo& o : OptionTable()) {
        SCOPED_TRACE(o.name);
        const QString name = "--" + QString::fromLatin1(o.name);
        // A command's own option is looked for in brackets, as in a synopsis, and a common one at
        // the start of a help line. Either may instead stand as an alternative after a bar, or
        // after its short form and a comma.
        EXPECT_TRUE(help.contains(o.command ? "[" + name : "\n  " + name) ||
                    help.contains(" | " + name) || (o.shortName && help.contains(", " + name)));
        if (!o.take) continue;
        // Given to another command than its own, it is refused by name.
        QStringList args{o.command && QLatin1String(o.command) == "read" ? "status" : "read", name};
        if (o.value) args << "x";
        const Parsed p = Parse(args);
        if (o.command) {
            EXPECT_EQ(p.error,
                      QStringLiteral("--%1 belongs to %2, not to read").arg(o.name, o.command));
        } else {
            // The x may be a bad value for the option, so other errors are let through; only an
            // option the parser does not know fails here.
            EXPECT_FALSE(p.error.contains("Unknown option")) << p.error.toStdString();
        }
        if (o.value && o.once) {
            // The repeat is what must be reported, even where the option belongs to another
            // command than read or the value 1 would not suit it.
            const Parsed twice = Parse({name, "1", name, "2", "read"});
            EXPECT_EQ(twice.error, QStringLiteral("--%1 given more than once").arg(o.name));
        }
    }
    EXPECT_EQ(FindOption("port")->take != nullptr, true);
    EXPECT_EQ(FindOption("fly"), nullptr);
}

}  // namespace
}  // namespace hb27::cli

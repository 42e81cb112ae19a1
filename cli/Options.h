#pragma once
// hb27ctl's command line: what to do, on which ports and panels, at which line settings.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "lang/Language.h"

namespace hb27::cli {

// What the exit code says (also in --help and the README).
enum ExitCode : int {
    kDone = 0,
    kUsage = 1,
    kPortFailed = 2,
    kNoAnswer = 3,
    kRefused = 4,
    kBadFile = 5,
    kReadBackDiffers = 6,
    kAttention = 7,      // check: every panel answered, one needs attention (faults, meters, clock)
    kDoctorFound = 8,    // doctor: it named a cause (the port, the echo, a slow panel, ...)
    kDoctorNothing = 9,  // doctor: not a byte heard at any setting
    kInterrupted = 130,
};

// The worse of two exit codes: the highest, except that kAttention yields to every failure.
int WorseExit(int a, int b);

struct Options {
    QString command;        // scan, read, write, backup, restore, diff, clock, status, change-comm
    QStringList arguments;  // after the command: blocks, FIELD=VALUE, FILE, flags
    QStringList ports;      // as given: "COM1", "/dev/ttyUSB0"
    std::vector<int> addresses;
    std::uint8_t formatIndex = 1;  // 8n2
    std::uint8_t baudIndex = 2;    // 9600
    std::optional<int> timeoutMs;  // the answer budget
    std::optional<int> retries;
    bool json = false;
    bool quiet = false;
    bool trace = false;            // every frame on standard error
    std::optional<bool> dropEcho;  // --echo on|off: drop a 2-wire adapter's echo

    // scan
    std::vector<int> scanAddresses;  // 1..247 unless given
    std::vector<std::uint8_t> scanBauds, scanFormats;
    bool scanAll = false;
    // restore
    bool withComm = false;
    bool dryRun = false;
    // clock
    bool sync = false;
    QString setTime;  // YYYY-MM-DDTHH:MM
    // status
    bool ack = false;
    // change-comm
    std::optional<int> toAddress;
    std::optional<std::uint8_t> toFormat, toBaud;  // indices
    // watch
    int watchIntervalMs = 1000;
    int watchCount = 0;               // 0: until interrupted
    std::vector<int> watchRegisters;  // further registers of 7500..7649
    bool csv = false;
    // listen
    int listenMs = 0;       // 0: until interrupted
    QString listenRecords;  // a backup file whose slave records name the polls
    // --site: the site file, and the panels chosen by name, by bus or all
    QString site;
    QStringList sitePanels, siteBuses;
    bool siteAll = false;
    // exporter
    QString listen;  // ADDR:PORT
    // doctor: ask the panel even though another master was heard on the bus
    bool doctorDespiteMaster = false;
    bool reportDoctor = false;  // report: the line doctor runs first, its findings in the report
    // report
    QString reportOut, reportBy, reportNote, reportReference, reportFrom;
    QString reportSite, reportPanel;  // with --site: the names the report's header gives
    bool reportHtml = false;
    // meter
    QString busPort;  // the PC's port on the measurement bus; empty: the panel's, moved there
};

struct Parsed {
    std::optional<Options> options;  // set when the program should go on
    int exitCode = kDone;            // when it should not: 0 after --help/--version, else 1
    QString output;                  // --help or --version text for standard output
    QString error;                   // the one line for standard error
};

Parsed ParseCommandLine(const QStringList& arguments);

// The language --lang asks for ("--lang es", "--lang=es"); English when none is, or an unknown
// one (which ParseCommandLine then refuses).
Language LanguageAsked(const QStringList& arguments);

// "1,2,5", "1-10", "1-3,7"; every address 1..247. Empty with `error` set on a mistake.
std::vector<int> ParseAddressList(const QString& text, QString& error);

// Index into FrameFormats / BaudRates, or nullopt.
std::optional<std::uint8_t> FormatIndexOf(const QString& text);
std::optional<std::uint8_t> BaudIndexOf(const QString& text);

QString HelpText();

}  // namespace hb27::cli

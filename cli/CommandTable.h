#pragma once
// hb27ctl's commands, one row each: the name, what can be checked before any panel is asked,
// what runs, and the lines --help gives it. The command line, the argument checks and the
// port's job all go by this table.

#include <QString>
#include <QStringList>

#include <atomic>
#include <span>

namespace hb27::cli {

struct Context;
struct Options;

struct Command {
    const char* name;
    const char* synopsis;  // its arguments in --help ("FILE"); its options follow from their
                           // table (cli/OptionTable.h)
    const char* about;     // what it does, for --help; one line, or several split by '\n'
    QString (*check)(const Options&) = nullptr;  // empty when fine, else the usage error
    void (*run)(Context&) = nullptr;             // on each panel, or with perPort on the port
    bool perPort = false;    // on the port as a whole, which it opens itself (scan)
    bool readsFile = false;  // the backup file of the first argument, checked before any panel
    // Runs even when the port did not open: it says why itself (doctor).
    bool diagnosesPort = false;
    // A command that runs on its own rather than on panels (the exporter): its exit code.
    int (*own)(const Options&, const std::atomic<bool>& cancel) = nullptr;
};

// Every command, in the order --help gives them.
std::span<const Command> Commands();

// The command named so, or null.
const Command* FindCommand(const QString& name);

QStringList CommandNames();

// The "Commands:" part of --help: a command a line, its arguments and options and what it does.
QString CommandsHelp();

}  // namespace hb27::cli

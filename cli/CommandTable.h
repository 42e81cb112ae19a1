#pragma once
// hb27ctl's commands, one row each: the name, what can be checked before any panel is asked,
// what runs, and the lines --help gives it. The command line, the argument checks and the
// port's job all go by this table.

#include <QString>
#include <QStringList>

#include <span>

namespace hb27::cli {

struct Context;
struct Options;

struct Command {
    const char* name;
    const char* synopsis;  // what follows the name in --help
    const char* about;     // what it does, for --help; one line, or several split by '\n'
    QString (*check)(const Options&);  // empty when fine, else the usage error; null: none
    void (*run)(Context&);             // on each panel, or with perPort on the port
    bool perPort = false;              // on the port as a whole, before it is opened
    bool readsFile = false;            // the backup file in the first argument, checked first
};

// Every command, in the order --help gives them.
std::span<const Command> Commands();

// The command named so, or null.
const Command* FindCommand(const QString& name);

QStringList CommandNames();

// The "Commands:" part of --help: a command a line, its synopsis and what it does.
QString CommandsHelp();

}  // namespace hb27::cli

#pragma once
// hb27ctl's options, one row each: the name, the value it takes, the command it belongs to, what
// --help says of it and what it does to the Options. The parser, the refusals of an option given
// twice or to another command, the commands' synopses and --help (and with it the man page) all
// go by this table.

#include <QString>
#include <QStringList>

#include <span>

namespace hb27::cli {

struct Options;

struct OptionInfo {
    const char* name;                 // "port": --port
    const char* shortName = nullptr;  // "h": -h
    const char* value = nullptr;      // its value's name ("COMn|PATH"); null for a switch
    const char* command = nullptr;    // the commands it belongs to ("watch listen"); null for all
    bool once = true;                 // refused when given twice (a value's option)
    const char* about = nullptr;      // --help's lines of an option of all commands, split by '\n'
    QString (*aboutArgument)() = nullptr;  // what %1 in `about` stands for
    const char* shown = nullptr;           // after the name in a synopsis, instead of `value`
    bool orPrevious = false;               // in a synopsis, an alternative to the option before it
    // Takes the option's values (every one given, the last counts unless the option is listed)
    // into the Options: empty, or the line for standard error. Null: the parser itself looks at
    // it (--help, --version, --lang).
    QString (*take)(const QStringList& values, Options& options) = nullptr;
};

// Every option, in the order --help gives those of all commands and a synopsis those of one.
std::span<const OptionInfo> OptionTable();

// True when the option belongs to the command (of all commands when both are null).
bool BelongsTo(const OptionInfo& option, const char* command);

// The row of --name, or null.
const OptionInfo* FindOption(const QString& name);

// A command's options as its synopsis gives them: "[--sync | --set YYYY-MM-DDTHH:MM]".
QString OptionsSynopsis(const char* command);

// The "Options:" part of --help: every option of all commands with what it does, a line each.
QString OptionsHelp();

}  // namespace hb27::cli

#include "CommandTable.h"

#include "PanelCommands.h"

namespace hb27::cli {
namespace {

// The column where what a command does starts when it fits beside its synopsis.
constexpr qsizetype kAboutColumn = 35;
constexpr char kAboutIndent[] = "           ";

const Command kCommands[] = {
    {"scan", "[--addresses A-B] [--bauds LIST|all] [--formats LIST|all] [--all]",
     "probe each address (1..247) at each speed and format asked (the current\n"
     "ones unless given); stop at the first panel unless --all",
     nullptr, RunScan, true},
    {"read", "[BLOCK...]", "show blocks (all when none is named)", CheckRead, RunRead},
    {"write", "BLOCK FIELD=VALUE...", "change fields of one block, as named by read", CheckWrite,
     RunWrite},
    {"backup", "FILE", "every block into one JSON file", CheckBackup, RunBackup},
    {"restore", "FILE [--with-comm] [--dry-run]",
     "check the whole file, then write bus, lines, brightness, slaves and\n"
     "recalibration (comm only with --with-comm, and last), read each back",
     nullptr, RunRestore, false, true},
    {"diff", "FILE", "what a restore would change, field by field", nullptr, RunDiff, false, true},
    {"clock", "[--sync | --set YYYY-MM-DDTHH:MM]",
     "show the panel's clock, set it at the PC's next full minute, or set it", CheckClock,
     RunClock},
    {"status", "[--ack FLAG...]", "show the status flags, or clear flags", CheckStatus, RunStatus},
    {"change-comm", "[--to-address N] [--to-format F] [--to-baud RATE]",
     "change the panel's own address, format and speed; the PC follows", nullptr, RunChangeComm},
};

}  // namespace

std::span<const Command> Commands() {
    return kCommands;
}

const Command* FindCommand(const QString& name) {
    for (const Command& command : kCommands)
        if (name == QLatin1String(command.name)) return &command;
    return nullptr;
}

QStringList CommandNames() {
    QStringList names;
    for (const Command& command : kCommands)
        names << QString::fromLatin1(command.name);
    return names;
}

QString CommandsHelp() {
    QString text;
    for (const Command& command : kCommands) {
        const QString line = "  " + QString::fromLatin1(command.name).leftJustified(8) + " " +
                             QString::fromLatin1(command.synopsis);
        const QStringList about = QString::fromLatin1(command.about).split('\n');
        if (about.size() == 1 && line.size() < kAboutColumn) {
            text += line.leftJustified(kAboutColumn) + about.first() + "\n";
            continue;
        }
        text += line + "\n";
        for (const QString& part : about)
            text += kAboutIndent + part + "\n";
    }
    return text;
}

}  // namespace hb27::cli

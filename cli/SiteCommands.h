#pragma once
// hb27ctl --site FILE: a command on the panels a site file names, each bus in a thread of its
// own, the panels of a bus one after the other on its one port; a line per panel naming it, and
// with --json one document keyed by panel name.

#include <atomic>

#include "backup/Backup.h"
#include "cli/Options.h"

namespace hb27::cli {

// Runs options.command on the site's chosen panels and writes the results; the exit code.
int RunSite(const Options& options, const backup::Backup* file, const std::atomic<bool>& cancel);

}  // namespace hb27::cli

#pragma once
// hb27ctl exporter: the panels' Prometheus exporter (exporter/Exporter.h) run until Ctrl+C or
// SIGTERM.

#include <atomic>

#include "cli/Options.h"

namespace hb27::cli {

int RunExporter(const Options& options, const std::atomic<bool>& cancel);

}  // namespace hb27::cli

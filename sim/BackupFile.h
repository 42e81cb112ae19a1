#pragma once
// The simulated panel takes a configuration saved by the tool (the backup file, as "Guardar
// configuración" and hb27ctl backup write it) as well as its own register map.

#include <optional>
#include <string>

namespace hb27::sim {

class Panel;

// Empty when the file is no backup file (it may be a register map of the simulator's own);
// otherwise whether it was taken: a file with a problem changes nothing. Every block of the file
// is taken except the clock, which a panel keeps running on its own. Beside its blocks the file
// may hold "floats", as the simulator's own map does: 32-bit registers outside every block, such
// as what the slave meters report and the display lines show ({"7500": 23.4}); the tool itself
// passes over them.
std::optional<bool> LoadBackupFile(Panel& panel, const std::string& path);

}  // namespace hb27::sim

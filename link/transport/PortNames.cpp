/*
 * Turns a COM name into a device path, the environment going before the built-in default. Nothing
 * here checks that the device exists.
 */
#include "link/transport/PortNames.h"

#include <cstdlib>

#include "link/panel/LinkSettings.h"

namespace hb27 {

// "COM3" gives index 2, so HB27_COM3 is asked first and /dev/ttyS2 is the fallback. The match is
// exact: "com3", "COM9" and "COM10" give an empty path.
std::string ResolvePortPath(const std::string& portName) {
    if (portName.size() != 4 || portName.compare(0, 3, "COM") != 0) return {};
    const char n = portName[3];
    if (n < '1' || n > '8') return {};
    const auto index = static_cast<std::size_t>(n - '1');
    const std::string path = EnvironmentPortPath(index);
    return path.empty() ? DefaultPortPath(index) : path;
}

std::string EnvironmentPortPath(std::size_t portIndex) {
    if (portIndex >= PortNames.size()) return {};
    const std::string variable = std::string("HB27_") + PortNames[portIndex];
    const char* path = std::getenv(variable.c_str());
    return path && *path ? path : std::string();
}

std::string DefaultPortPath(std::size_t portIndex) {
    if (portIndex >= PortNames.size()) return {};
    return "/dev/ttyS" + std::to_string(portIndex);
}

}  // namespace hb27

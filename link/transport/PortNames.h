#pragma once
// Which device a "COM n" of the panel's lists opens: HB27_COMn, else the program's own choice,
// else /dev/ttyS<n-1>.

#include <cstddef>
#include <functional>
#include <string>

namespace hb27 {

// Where a "COM n" leads when no HB27_COMn names it (portIndex 0 is COM 1), as the program decides
// it: the device the operator chose for it, the one adapter plugged in. An empty answer leaves
// /dev/ttyS<n-1>. Asked at each open, so a device that comes back is found again.
using PortLookup = std::function<std::string(std::size_t portIndex)>;

// "COMn" → the path in HB27_COMn, else /dev/ttyS<n-1>. Empty for any other name.
std::string ResolvePortPath(const std::string& portName);

// The path in HB27_COMn for portIndex n-1; empty when it is unset, empty or no COM.
std::string EnvironmentPortPath(std::size_t portIndex);

// /dev/ttyS<n-1> for portIndex n-1; empty beyond the table.
std::string DefaultPortPath(std::size_t portIndex);

}  // namespace hb27

#pragma once
// A panel as one is found on site: display lines with digits, formats and alarms, brightness and
// its switch times, three slave meters and what they report, flags set in status, recalibration
// that is not the identity. It is the example configuration docs/example-panel.json, which the
// demo and the pictures of the manual show too.

#include <gtest/gtest.h>

#include <string>

#include "sim/Panel.h"

namespace hb27::test {

inline const std::string kExamplePanel = std::string(HB27_SOURCE_DIR) + "/docs/example-panel.json";

inline void MakeBelievable(sim::Panel& p) {
    ASSERT_TRUE(p.Load(kExamplePanel)) << kExamplePanel;
}

}  // namespace hb27::test

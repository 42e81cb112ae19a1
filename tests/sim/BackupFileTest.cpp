// The simulated panel takes a saved configuration (docs/example-panel.json) as well as its own
// register map, all or nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sim/Panel.h"

using namespace hb27::sim;

namespace {

const std::string kExample = std::string(HB27_SOURCE_DIR) + "/docs/example-panel.json";

std::string Temp(const std::string& name, const std::string& content) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("hb27-backupfile-" + std::to_string(getpid()) + "-" + name);
    std::ofstream(path) << content;
    return path.string();
}

}  // namespace

TEST(BackupFile, TheExampleConfigurationLoadsEveryBlockButTheClock) {
    Panel panel;
    ASSERT_TRUE(panel.Load(kExample));
    EXPECT_EQ(panel.Register(4006), 5u);       // line 1: 5 digits
    EXPECT_EQ(panel.Register(4025), 80u);      // day brightness
    EXPECT_EQ(panel.Register(4027), 630u);     // day from 06:30
    EXPECT_EQ(panel.Register(4029), 0x0600u);  // flags set
    EXPECT_EQ(panel.Register(4300), 11u);      // first slave meter
    EXPECT_FLOAT_EQ(panel.Float(7610), 10.5f);
    EXPECT_FLOAT_EQ(panel.Float(7643), 1.02f);
    EXPECT_EQ(panel.Comm().address, 1);
}

TEST(BackupFile, ABadBackupChangesNothing) {
    std::ifstream in(kExample);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string bad = text.replace(text.find("\"4025\": 80"), 10, "\"4025\": 70000");
    Panel panel;
    EXPECT_FALSE(panel.Load(Temp("bad.json", bad)));
    EXPECT_EQ(panel.Register(4006), 0u);
    EXPECT_EQ(panel.Register(4025), 0u);
}

TEST(BackupFile, TheSimulatorsOwnMapStillLoads) {
    const std::string path = Temp("own.json", "{\"registers\": {\"4025\": 55}}");
    Panel panel;
    EXPECT_TRUE(panel.Load(path));
    EXPECT_EQ(panel.Register(4025), 55u);
}

// The simulated panel takes a saved configuration (docs/example-panel.json) as well as its own
// register map, all or nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sim/Panel.h"
#include "tests/common/BelievablePanel.h"

using namespace hb27::sim;

namespace {

const std::string kExample = hb27::test::kExamplePanel;

// A file in the temporary directory that goes away with the test.
class Temp {
public:
    Temp(const std::string& name, const std::string& content)
        : path_(std::filesystem::temp_directory_path() /
                ("hb27-backupfile-" + std::to_string(getpid()) + "-" + name)) {
        std::ofstream(path_) << content;
    }
    ~Temp() { std::filesystem::remove(path_); }
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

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
    EXPECT_FLOAT_EQ(panel.Float(7500), 23.4f);  // what the first meter reports, beside the blocks
    EXPECT_FLOAT_EQ(panel.Float(7520), 50.0f);
    EXPECT_EQ(panel.Comm().address, 1);
}

TEST(BackupFile, ABadBackupChangesNothing) {
    std::ifstream in(kExample);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::pair<std::string, std::string> faults[] = {
        {"\"4025\": 80", "\"4025\": 70000"},   // a register's value out of range
        {"\"7504\": 412", "\"4025\": 412"},    // a float beside the blocks in a 16-bit register
        {"\"7520\": 50", "\"7520\": \"50\""},  // and not a number
    };
    for (const auto& [good, fault] : faults) {
        std::string bad = text;
        bad.replace(bad.find(good), good.size(), fault);
        Panel panel;
        const Temp file("bad.json", bad);
        EXPECT_FALSE(panel.Load(file.path())) << fault;
        EXPECT_EQ(panel.Register(4006), 0u) << fault;
        EXPECT_EQ(panel.Register(4025), 0u) << fault;
        EXPECT_EQ(panel.Register(7500), 0u) << fault;
    }
}

TEST(BackupFile, TheSimulatorsOwnMapStillLoads) {
    const Temp file("own.json", "{\"registers\": {\"4025\": 55}}");
    Panel panel;
    EXPECT_TRUE(panel.Load(file.path()));
    EXPECT_EQ(panel.Register(4025), 55u);
}

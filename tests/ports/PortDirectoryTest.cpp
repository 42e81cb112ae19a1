// Which device each "COM n" opens: the order of the devices, the rules in their order, the
// choices remembered between runs under stable names, and the link opening what they say.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

#include "ports/PortDirectory.h"
#include "tests/common/Pty.h"

namespace hb27 {
namespace {

// Checks how a port number counted from 0 becomes a device path. The tests put devices into a
// ListedDevices and choices into PortBindings, then a PortDirectory weighs both against the
// HB27_COMn variables and answers with a path, the rule that gave it and, where known, the device.
// The PortRules tests share one such directory and begin with those variables cleared. Later tests
// write choices to a file and read them back, and open pseudo-terminals through a Link that asks
// the directory. The last test lists the devices of the machine it runs on.
const QString kFtdiById =
    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

// The path is the by-id name whatever ttyUsb says; only systemLocation changes. Two calls with
// different kernel names therefore describe one adapter that was plugged in again.
SerialDevice Ftdi(const QString& ttyUsb = QStringLiteral("/dev/ttyUSB0")) {
    return {kFtdiById,
            ttyUsb,
            QStringLiteral("FT232R USB UART"),
            QStringLiteral("FTDI"),
            QStringLiteral("A50285BI"),
            true};
}

// The path serves as the system location too, and the three texts stay empty. The caller states
// whether it is an adapter, as nothing here derives that from the name.
SerialDevice Plain(const QString& path, bool adapter) {
    return {path, path, QString(), QString(), QString(), adapter};
}

// A list of devices the test decides.
class ListedDevices final : public DeviceSource {
public:
    QList<SerialDevice> Devices() override {
        // The count lets a test prove that a rule was settled without listing the devices.
        ++asked;
        return devices;
    }
    QList<SerialDevice> devices;
    int asked = 0;
};

// No HB27_COMn for the test's life, whatever the environment had.
class NoEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 1; n <= 8; ++n) {
            const std::string name = "HB27_COM" + std::to_string(n);
            // The value is copied into a string before unsetenv, which may invalidate the pointer
            // getenv returned.
            if (const char* v = std::getenv(name.c_str())) saved.emplace_back(name, v);
            unsetenv(name.c_str());
        }
    }
    // Puts back only what SetUp found. A test that sets one of these variables itself has to unset
    // it again, or it stays set for the tests that follow.
    void TearDown() override {
        for (const auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved;
};

// The input is shuffled across all four groups. Numbers in names count as numbers: ttyUSB2 comes
// before ttyUSB10, which plain text order would reverse. The FTDI device leads because of its
// by-id path, although its kernel name ttyUSB3 would place it between those two.
TEST(SortDevices, StableNamesFirstThenAdaptersThenOthersThenBuiltInPorts) {
    QList<SerialDevice> devices = {
        Plain("/dev/ttyS1", false), Plain("/dev/ttyUSB10", true), Plain("/dev/ttyAMA0", false),
        Plain("/dev/ttyS0", false), Plain("/dev/ttyACM0", true),  Plain("/dev/ttyUSB2", true),
        Ftdi("/dev/ttyUSB3"),
    };
    SortDevices(devices);
    std::vector<std::string> paths;
    for (const SerialDevice& d : devices)
        paths.push_back(d.path.toStdString());
    EXPECT_EQ(paths, (std::vector<std::string>{kFtdiById.toStdString(), "/dev/ttyACM0",
                                               "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyAMA0",
                                               "/dev/ttyS0", "/dev/ttyS1"}));
}

TEST(DeviceTexts, PathThenWhatIsKnown) {
    PortChoice choice{kFtdiById, PortRule::Binding, Ftdi()};
    EXPECT_EQ(ChoiceText(choice), kFtdiById + QStringLiteral(" — FT232R USB UART, FTDI, A50285BI"));
    SerialDevice partial = Plain("/dev/ttyACM0", true);
    // The trailing space must be trimmed, and the empty description and serial number must leave
    // no stray commas behind.
    partial.manufacturer = QStringLiteral("Arduino ");
    choice = {partial.path, PortRule::SingleAdapter, partial};
    EXPECT_EQ(ChoiceText(choice), QStringLiteral("/dev/ttyACM0 — Arduino"));
    // Without a device there is nothing to add, so the dash goes as well.
    choice = {QStringLiteral("/dev/ttyS3"), PortRule::Default, std::nullopt};
    EXPECT_EQ(ChoiceText(choice), QStringLiteral("/dev/ttyS3"));
}

class PortRules : public NoEnvironment {
protected:
    ListedDevices source;
    PortBindings bindings;  // for this run only
    // Declared after source and bindings because it is built from them. It works on these very
    // objects, so a test may change either one later and the next Resolve sees it.
    PortDirectory directory{source, bindings};
};

TEST_F(PortRules, TheEnvironmentThenTheChoiceThenTheSingleAdapterThenTheDefault) {
    const struct {
        const char* name;
        QList<SerialDevice> devices;
        const char* environment;  // HB27_COM of the port, nullptr for none
        // Empty means that nothing is chosen. A chosen path need not be in the device list:
        // /tmp/pty-link is taken as it stands, ahead of the single adapter.
        QString bound;
        // Counted from 0, so port 0 is COM 1 and reads HB27_COM1. The single adapter goes to port
        // 0 alone: with the same adapter present, port 1 gets its default /dev/ttyS1.
        int port;
        QString path;
        PortRule rule;
    } cases[] = {
        {"one adapter, COM 1",
         {Plain("/dev/ttyS0", false), Ftdi()},
         nullptr,
         {},
         0,
         kFtdiById,
         PortRule::SingleAdapter},
        {"one adapter, COM 2", {Ftdi()}, nullptr, {}, 1, "/dev/ttyS1", PortRule::Default},
        {"two adapters",
         {Ftdi(), Plain("/dev/ttyACM0", true)},
         nullptr,
         {},
         0,
         "/dev/ttyS0",
         PortRule::Default},
        {"built-in ports only",
         {Plain("/dev/ttyS0", false), Plain("/dev/ttyS1", false)},
         nullptr,
         {},
         0,
         "/dev/ttyS0",
         PortRule::Default},
        {"chosen", {Ftdi()}, nullptr, "/tmp/pty-link", 0, "/tmp/pty-link", PortRule::Binding},
        {"chosen, COM 8", {}, nullptr, "/dev/ttyUSB5", 7, "/dev/ttyUSB5", PortRule::Binding},
        {"environment over choice",
         {Ftdi()},
         "/tmp/from-env",
         "/dev/ttyUSB0",
         0,
         "/tmp/from-env",
         PortRule::Environment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        source.devices = c.devices;
        // Clears all eight ports, as the bindings outlive a row and an earlier choice would
        // otherwise win in the next one.
        for (int i = 0; i < 8; ++i)
            bindings.Bind(i, {});
        bindings.Bind(c.port, c.bound);
        const std::string variable = "HB27_COM" + std::to_string(c.port + 1);
        if (c.environment) setenv(variable.c_str(), c.environment, 1);
        const PortChoice choice = directory.Resolve(c.port);
        // Unset before the checks and whether or not the row set it, so no row inherits the
        // variable.
        unsetenv(variable.c_str());
        EXPECT_EQ(choice.path, c.path);
        EXPECT_EQ(choice.rule, c.rule);
    }
}

TEST_F(PortRules, TheDeviceListIsAskedForOnlyWhenARuleNeedsIt) {
    source.devices = {Ftdi()};
    // Port 1 has no choice and goes to its default, which needs no list even though an adapter is
    // present.
    directory.Resolve(1);
    bindings.Bind(0, QStringLiteral("/dev/ttyUSB4"));
    directory.Resolve(0);
    EXPECT_EQ(source.asked, 0);
    // With the choice gone, port 0 depends on the single adapter rule, and that one has to look at
    // the devices.
    bindings.Bind(0, {});
    EXPECT_EQ(directory.Resolve(0).device->serialNumber, QStringLiteral("A50285BI"));
    EXPECT_EQ(source.asked, 1);
}

TEST_F(PortRules, AChoiceIsRememberedByItsStableNameAndSurvivesANewKernelName) {
    QTemporaryDir folder;
    // The hb27 subfolder does not exist yet, so storing a choice has to create it.
    const QString file = folder.filePath(QStringLiteral("hb27/hb27.conf"));
    {
        PortBindings onDisk(file);
        PortDirectory first(source, onDisk);
        // Picked by its kernel name, bound by its by-id name.
        first.Bind(2, QStringLiteral(" /dev/ttyUSB0 "), {Plain("/dev/ttyS0", false), Ftdi()});
        // No listed device matches this path, so it is kept as typed.
        first.Bind(3, QStringLiteral("/tmp/hb27/COM1"), {Ftdi()});
    }
    PortBindings next(file);  // the next run
    EXPECT_EQ(next.Bound(2), kFtdiById);
    EXPECT_EQ(next.Bound(3), QStringLiteral("/tmp/hb27/COM1"));
    PortDirectory second(source, next);
    // The adapter comes back as ttyUSB1: the same stable name, the same details.
    const PortChoice choice = second.Resolve(2, {Ftdi(QStringLiteral("/dev/ttyUSB1"))});
    EXPECT_EQ(choice.path, kFtdiById);
    EXPECT_EQ(choice.rule, PortRule::Binding);
    ASSERT_TRUE(choice.device);
    // The path stays the stable name while the details come from the list passed in, here with the
    // new kernel name.
    EXPECT_EQ(choice.device->systemLocation, QStringLiteral("/dev/ttyUSB1"));

    // An empty path removes the choice. The check below reads the file anew while the old bindings
    // still live, so the removal must already be on disk.
    second.Bind(2, {}, {});
    EXPECT_TRUE(PortBindings(file).Bound(2).isEmpty());
}

TEST_F(PortRules, TheLinkOpensTheChosenDeviceAndTheSingleAdapter) {
    test::Pty chosen, adapter;
    Link link;
    // From here the link asks the directory at each open, which is why the later changes to
    // bindings and environment take effect without installing it again.
    directory.Install(link);
    source.devices = {Plain(QString::fromStdString(adapter.slavePath()), true)};
    ASSERT_EQ(OpenPort(link, 0, 1, 2), 1);  // COM 1, nothing chosen: the one adapter
    EXPECT_TRUE(adapter.IsSlave(link.port.handle));

    bindings.Bind(0, QString::fromStdString(chosen.slavePath()));
    // The port is still open on the adapter; opening again has to switch to the newly chosen
    // device.
    ASSERT_EQ(OpenPort(link, 0, 1, 2), 1);
    EXPECT_TRUE(chosen.IsSlave(link.port.handle));

    // HB27_COM1 still wins.
    setenv("HB27_COM1", adapter.slavePath().c_str(), 1);
    ASSERT_EQ(OpenPort(link, 0, 1, 2), 1);
    EXPECT_TRUE(adapter.IsSlave(link.port.handle));
    unsetenv("HB27_COM1");

    // Another port without a choice: its built-in default, whatever adapters there are.
    EXPECT_EQ(ResolvePortPath(link, 4), "/dev/ttyS4");
    ClosePort(link);
}

TEST(SystemDevices, ListsOnlyDevicesThatExistInOrder) {
    SystemDevices system;
    QList<SerialDevice> devices = system.Devices();
    // The list should arrive already sorted, so sorting a copy must change nothing. A machine
    // without serial devices gives an empty list, and the loop then checks nothing.
    QList<SerialDevice> sorted = devices;
    SortDevices(sorted);
    for (int i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(devices[i].path.toStdString());
        EXPECT_TRUE(QFileInfo::exists(devices[i].path));
        EXPECT_EQ(devices[i].path, sorted[i].path);
    }
}

}  // namespace
}  // namespace hb27

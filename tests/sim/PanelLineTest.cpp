// The simulated panel on its pty, as a Modbus master sees it: libmodbus, and the tool's own
// transactions.

#include <gtest/gtest.h>
#include <modbus.h>

#include <cerrno>
#include <cmath>

#include "FastWaiter.h"
#include "Modbus.h"
#include "SimulatedPanel.h"

namespace hb27::sim {
namespace {

using namespace std::chrono_literals;

// A libmodbus RTU master on the simulated panel's link.
class Master {
public:
    Master(const std::string& path, int baud = 9600, char parity = 'N', int stopBits = 2,
           int slave = 1) {
        ctx_ = modbus_new_rtu(path.c_str(), baud, parity, 8, stopBits);
        if (!ctx_) return;
        modbus_set_slave(ctx_, slave);
        modbus_set_response_timeout(ctx_, 0, 400000);
        connected_ = modbus_connect(ctx_) == 0;
    }
    ~Master() {
        if (!ctx_) return;
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    bool connected() const { return connected_; }
    modbus_t* get() { return ctx_; }

private:
    modbus_t* ctx_ = nullptr;
    bool connected_ = false;
};

TEST(PanelLine, LibmodbusMasterReadsAndWrites16BitRegisters) {
    test::SimulatedPanel sim;
    sim.panel.SetRegister(4029, 0x8001);
    sim.panel.SetRegister(4349, 65535);
    Master master(sim.path());
    ASSERT_TRUE(master.connected());

    const std::uint16_t lines[4] = {4, 1, 7500, 0xFF38};
    ASSERT_EQ(modbus_write_registers(master.get(), 4006, 4, lines), 4) << modbus_strerror(errno);
    EXPECT_EQ(sim.panel.Register(4006), 4u);
    EXPECT_EQ(sim.panel.Register(4008), 7500u);
    EXPECT_EQ(sim.panel.Register(4009), 0xFF38u);

    std::uint16_t got[4] = {};
    ASSERT_EQ(modbus_read_registers(master.get(), 4006, 4, got), 4) << modbus_strerror(errno);
    EXPECT_EQ(std::vector<std::uint16_t>(got, got + 4),
              std::vector<std::uint16_t>(lines, lines + 4));

    std::uint16_t slaves[50] = {};
    ASSERT_EQ(modbus_read_registers(master.get(), 4300, 50, slaves), 50);
    EXPECT_EQ(slaves[49], 65535);
    std::uint16_t flags[2] = {};
    ASSERT_EQ(modbus_read_registers(master.get(), 4029, 2, flags), 2);
    EXPECT_EQ(flags[0], 0x8001);

    // Both exchanges of the first write are on the wire log, at the panel's line settings.
    const auto exchanges = sim.line->Exchanges();
    ASSERT_EQ(exchanges.size(), 4u);
    EXPECT_EQ(exchanges[0].request[1], 16);
    EXPECT_EQ(exchanges[0].reply.size(), 8u);
    EXPECT_EQ(exchanges[0].baud, 9600u);
    EXPECT_EQ(exchanges[0].frameFormat, 1);
}

TEST(PanelLine, LibmodbusSeesStandardExceptions) {
    test::SimulatedPanel sim;
    Master master(sim.path());
    ASSERT_TRUE(master.connected());
    const struct {
        const char* what;
        int (*call)(modbus_t*);
        int error;
    } cases[] = {
        {"register without a cell",
         [](modbus_t* m) {
             std::uint16_t v[2];
             return modbus_read_registers(m, 4039, 2, v);
         },
         EMBXILADD},
        {"block across the two 16-bit ranges",
         [](modbus_t* m) {
             std::uint16_t v[1] = {0};
             return modbus_write_registers(m, 4299, 1, v);
         },
         EMBXILADD},
        {"input registers",
         [](modbus_t* m) {
             std::uint16_t v[1];
             return modbus_read_input_registers(m, 4000, 1, v);
         },
         EMBXILFUN},
        {"write single register", [](modbus_t* m) { return modbus_write_register(m, 4025, 5); },
         EMBXILFUN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errno = 0;
        EXPECT_EQ(c.call(master.get()), -1);
        EXPECT_EQ(errno, c.error) << modbus_strerror(errno);
    }
    EXPECT_EQ(sim.panel.Register(4025), 0u);
}

TEST(PanelLine, ToolTransactionsMoveFloatsAndWords) {
    test::SimulatedPanel sim;
    sim.panel.SetFloat(7610, 1.5f);
    sim.panel.SetFloat(7617, -273.15f);
    Link link;
    link.settings.baudIndex = 2;  // 9600 8n2, as the tool starts
    test::FastWaiter fast;
    link.waiter = &fast;
    ASSERT_TRUE(EnsurePortOpen(link));

    EXPECT_EQ(ReadBlock(link, {.first = 7610, .count = 8, .waitMs = 500}), ReadResult::Stored);
    EXPECT_EQ(link.image.Float(7610), 1.5f);
    EXPECT_EQ(link.image.Float(7617), -273.15f);

    link.image.SetFloat(7643, 0.25f);
    link.image.SetFloat(7644, 12.0f);
    EXPECT_EQ(WriteBlock(link, {.first = 7643, .count = 2, .waitMs = 500}, WriteCheck::Function16),
              WriteResult::Done);
    EXPECT_EQ(sim.panel.Float(7643), 0.25f);
    EXPECT_EQ(sim.panel.Float(7644), 12.0f);

    link.image[4025] = 80;
    link.image[4028] = 2130;
    EXPECT_EQ(WriteBlock(link, {.first = 4025, .count = 4, .waitMs = 500}), WriteResult::Done);
    EXPECT_EQ(sim.panel.Register(4028), 2130u);
    ClosePort(link);
}

}  // namespace
}  // namespace hb27::sim

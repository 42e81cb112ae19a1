#pragma once
// A Modbus TCP gateway on the loopback made of libmodbus's own TCP server: registers 4000..4349
// at unit `unit`; for unit `noPathUnit` it answers exception 0x0A, for `noAnswerUnit` 0x0B, and
// any other unit gets nothing. Runs on a thread of its own for as long as it lives. A test may
// have the next answer come late, in two segments or followed by a frame of nobody, and may drop
// the client's connection. (Include only in tests linked with libmodbus.)

#include <modbus.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <vector>

#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/common/Ser2net.h"

namespace hb27::test {

class ModbusGateway {
public:
    static constexpr int kFirst = 4000;
    static constexpr int kCount = 350;

    explicit ModbusGateway(std::uint8_t unitId = 1) : unit(unitId) {
        port = FreeTcpPort();
        ctx_ = modbus_new_tcp("127.0.0.1", port);
        map_ = modbus_mapping_new_start_address(0, 0, 0, 0, kFirst, kCount, 0, 0);
        if (!ctx_ || !map_) throw std::runtime_error("libmodbus");
        listener_ = modbus_tcp_listen(ctx_, 4);
        if (listener_ < 0) throw std::runtime_error("cannot listen");
        thread_ = std::thread([this] { Run(); });
    }
    ~ModbusGateway() {
        stop_ = true;
        thread_.join();
        if (client_ >= 0) close(client_);
        close(listener_);
        modbus_mapping_free(map_);
        modbus_free(ctx_);
    }
    ModbusGateway(const ModbusGateway&) = delete;
    ModbusGateway& operator=(const ModbusGateway&) = delete;

    std::string Name() const { return "modbus-tcp://127.0.0.1:" + std::to_string(port); }

    std::uint16_t Register(int reg) {
        std::lock_guard lock(mutex_);
        return map_->tab_registers[reg - kFirst];
    }
    void SetRegister(int reg, std::uint16_t value) {
        std::lock_guard lock(mutex_);
        map_->tab_registers[reg - kFirst] = value;
    }
    // Requests the gateway has taken in, any unit.
    int requests() const { return requests_; }

    // The next answer: `ms` later than at once; stopped `ms` after its first half; followed by
    // a frame of a transaction nobody asked for.
    void DelayNextReply(int ms) { delayNext_ = ms; }
    void PauseNextReply(int ms) { pauseNext_ = ms; }
    void StrayAfterNextReply() { strayNext_ = true; }
    // Closes the client's connection, as a gateway restarted in the cabinet would.
    void DropClient() {
        drop_ = true;
        while (drop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::uint16_t port = 0;
    std::uint8_t unit;
    std::uint8_t noPathUnit = 10;
    std::uint8_t noAnswerUnit = 11;
    // Negative: any other unit gets nothing. Else it is answered 0x0B after this long, as a real
    // gateway does once its own time-out for the unit has passed (busy meanwhile, one request at
    // a time).
    std::atomic<int> absentAnswerMs{-1};

private:
    void Run() {
        std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!stop_) {
            if (drop_) {
                if (client_ >= 0) close(client_);
                client_ = -1;
                modbus_set_socket(ctx_, -1);
                drop_ = false;
            }
            fd_set set;
            FD_ZERO(&set);
            const int fd = client_ >= 0 ? client_ : listener_;
            FD_SET(fd, &set);
            timeval tv{0, 20000};
            if (select(fd + 1, &set, nullptr, nullptr, &tv) <= 0) continue;
            if (client_ < 0) {
                client_ = modbus_tcp_accept(ctx_, &listener_);
                continue;
            }
            const int length = modbus_receive(ctx_, query);
            if (length <= 0) {  // the client went: wait for the next one
                close(client_);
                client_ = -1;
                modbus_set_socket(ctx_, -1);
                continue;
            }
            ++requests_;
            const std::uint8_t id = query[6];  // the MBAP header's unit
            const bool absent = id != unit && id != noPathUnit && id != noAnswerUnit;
            if (absent && absentAnswerMs >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(absentAnswerMs.load()));
                modbus_reply_exception(ctx_, query, MODBUS_EXCEPTION_GATEWAY_TARGET);
                continue;
            }
            std::lock_guard lock(mutex_);
            if (id == unit)
                Reply(query, length);
            else if (id == noPathUnit)
                modbus_reply_exception(ctx_, query, MODBUS_EXCEPTION_GATEWAY_PATH);
            else if (id == noAnswerUnit)
                modbus_reply_exception(ctx_, query, MODBUS_EXCEPTION_GATEWAY_TARGET);
        }
    }

    // libmodbus's own answer, sent as the test asked: at once, or taken from a socket pair and
    // sent late, in two parts or with a stray frame after it.
    void Reply(const std::uint8_t* query, int length) {
        const int delay = delayNext_.exchange(0), pause = pauseNext_.exchange(0);
        const bool stray = strayNext_.exchange(false);
        if (delay == 0 && pause == 0 && !stray) {
            modbus_reply(ctx_, query, length, map_);
            return;
        }
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
        modbus_set_socket(ctx_, pair[0]);
        modbus_reply(ctx_, query, length, map_);
        modbus_set_socket(ctx_, client_);
        std::uint8_t answer[MODBUS_TCP_MAX_ADU_LENGTH];
        const ssize_t n = recv(pair[1], answer, sizeof answer, MSG_DONTWAIT);
        close(pair[0]);
        close(pair[1]);
        if (n <= 0) return;
        const auto bytes = static_cast<std::size_t>(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        send(client_, answer, bytes / 2, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        send(client_, answer + bytes / 2, bytes - bytes / 2, MSG_NOSIGNAL);
        if (stray) {
            // The answer again, under a transaction number nobody has used.
            answer[0] = static_cast<std::uint8_t>(answer[0] ^ 0x80);
            send(client_, answer, bytes, MSG_NOSIGNAL);
        }
    }

    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    int listener_ = -1;
    int client_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> delayNext_{0};
    std::atomic<int> pauseNext_{0};
    std::atomic<bool> strayNext_{false};
    std::atomic<bool> drop_{false};
    std::mutex mutex_;
};

}  // namespace hb27::test

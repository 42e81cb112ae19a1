#pragma once
// A serial device server on the loopback: ser2net serving one device (the simulated panel's pty)
// with a raw TCP accepter and an RFC 2217 one, both with kickolduser, started and stopped by the
// test. Tests skip when ser2net is not installed (scripts/deps.sh installs it).

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/common/TestSupport.h"

namespace hb27::test {

// A TCP port on 127.0.0.1 that nobody listens on now.
inline std::uint16_t FreeTcpPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        throw std::runtime_error("no free TCP port");
    close(fd);
    return ntohs(a.sin_port);
}

// True when something holds 127.0.0.1:port (a listener), seen without connecting to it: a
// connection would make the server open its device, and it would stay busy a while after.
inline bool Listening(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const int reuse = 1;  // a connection of the server before a restart may linger in TIME_WAIT
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
    close(fd);
    return taken;
}

class Ser2net {
public:
    // True when a ser2net program is on the PATH.
    static bool Installed() {
        const char* path = std::getenv("PATH");
        std::string rest = path ? path : "/usr/sbin:/usr/bin";
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string dir = rest.substr(0, colon);
            if (!dir.empty() && access((dir + "/ser2net").c_str(), X_OK) == 0) return true;
            if (colon == std::string::npos) break;
            rest = rest.substr(colon + 1);
        }
        return access("/usr/sbin/ser2net", X_OK) == 0;
    }

    // Serves `device` at `line` (ser2net's words: "9600n82").
    explicit Ser2net(std::string device, std::string line = "9600n82")
        : device_(std::move(device)), line_(std::move(line)) {
        rawPort = FreeTcpPort();
        telnetPort = FreeTcpPort();
        while (telnetPort == rawPort)
            telnetPort = FreeTcpPort();
        std::ofstream config(dir_ / "ser2net.yaml");
        config << "%YAML 1.1\n---\n";
        Accepter(config, "raw", "tcp(nodelay),127.0.0.1," + std::to_string(rawPort));
        Accepter(config, "rfc2217",
                 "telnet(rfc2217),tcp(nodelay),127.0.0.1," + std::to_string(telnetPort));
        config.close();
        Start();
    }
    ~Ser2net() { Kill(); }
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;

    std::uint16_t rawPort = 0;
    std::uint16_t telnetPort = 0;

    std::string RawName() const { return "socket://127.0.0.1:" + std::to_string(rawPort); }
    std::string TelnetName() const { return "rfc2217://127.0.0.1:" + std::to_string(telnetPort); }

    // Starts the server and waits until both accepters listen.
    void Start() {
        if (pid_ > 0) return;
        const std::string config = dir_ / "ser2net.yaml";
        const std::string log = dir_ / "ser2net.log";
        const std::string pidFile = dir_ / "ser2net.pid";
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            if (!freopen(log.c_str(), "a", stdout) || !freopen(log.c_str(), "a", stderr))
                _exit(126);
            execlp("ser2net", "ser2net", "-n", "-d", "-u", "-P", pidFile.c_str(), "-c",
                   config.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(Listening(rawPort) && Listening(telnetPort))) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("ser2net ended at start");
            }
            if (std::chrono::steady_clock::now() > end) throw std::runtime_error("ser2net deaf");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // A fresh server: every connection and the device let go.
    void Restart() {
        Kill();
        Start();
    }

    // Ends the server at once, as a power cut in the cabinet would.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    void Accepter(std::ofstream& out, const std::string& name, const std::string& accepter) {
        out << "connection: &" << name << "\n"
            << "    accepter: " << accepter << "\n"
            << "    enable: on\n"
            << "    options:\n"
            << "      kickolduser: true\n"
            << "    connector: serialdev," << device_ << "," << line_ << ",local\n";
    }

    TempDir dir_;
    std::string device_;
    std::string line_;
    pid_t pid_ = -1;
};

}  // namespace hb27::test

#pragma once
// Running the real hb27ctl as a process against simulated panels on ptys, and reading what
// crossed the wire.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "tests/common/SimulatedPanel.h"

namespace hb27::test {

struct Ran {
    int exitCode = -1;
    std::string out, err;
};

// hb27ctl started with `args`, its standard output and error captured.
class Process {
public:
    explicit Process(const std::vector<std::string>& args) {
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        std::vector<char*> argv;
        std::string program = HB27CTL;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Process() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            Wait(std::chrono::seconds(5));
        }
        close(out_);
        close(err_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void Signal(int sig) { kill(pid_, sig); }

    // Collects the output until the program ends (or the time is up: exit code -1).
    Ran Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while ((outOpen_ || errOpen_) && std::chrono::steady_clock::now() < end)
            Collect();
        int status = 0;
        while (!done_) {
            const pid_t w = waitpid(pid_, &status, WNOHANG);
            if (w == pid_) {
                done_ = true;
                ran_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= end) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ran_;
    }

    // Collects the output while the program runs until `text` is in its standard output (or
    // error); false when the program ended or the time was up first.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
        return WaitFor(ran_.out, text, timeout);
    }
    bool WaitForError(const std::string& text, std::chrono::milliseconds timeout) {
        return WaitFor(ran_.err, text, timeout);
    }

private:
    bool WaitFor(const std::string& in, const std::string& text,
                 std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (in.find(text) == std::string::npos && (outOpen_ || errOpen_) &&
               std::chrono::steady_clock::now() < end)
            Collect();
        return in.find(text) != std::string::npos;
    }

    // Takes in what the program wrote within 50 ms.
    void Collect() {
        pollfd p[2] = {{outOpen_ ? out_ : -1, POLLIN, 0}, {errOpen_ ? err_ : -1, POLLIN, 0}};
        if (poll(p, 2, 50) <= 0) return;
        char buffer[4096];
        if (p[0].revents) {
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n > 0)
                ran_.out.append(buffer, static_cast<std::size_t>(n));
            else
                outOpen_ = false;
        }
        if (p[1].revents) {
            const ssize_t n = read(err_, buffer, sizeof buffer);
            if (n > 0)
                ran_.err.append(buffer, static_cast<std::size_t>(n));
            else
                errOpen_ = false;
        }
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool outOpen_ = true, errOpen_ = true;
    bool done_ = false;
    Ran ran_;
};

// The real program. Unless the test sets its own, the answer budget is wider than the default,
// so that a machine busy with other work cannot starve the simulated panel into a time-out
// (a scan keeps its own budget).
inline Ran Hb27ctl(std::vector<std::string> args) {
    const auto has = [&](const char* a) {
        return std::find(args.begin(), args.end(), a) != args.end();
    };
    if (!has("--timeout") && !has("scan")) args.insert(args.begin(), {"--timeout", "500"});
    Process p(args);
    return p.Wait();
}

// A request as the bus log shows it: function, first register, count.
struct Request {
    int function;
    int first;
    int count;
    bool operator==(const Request&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Request& r) {
    return os << (r.function == 16  ? "W"
                  : r.function == 3 ? "R"
                                    : "F")
              << r.first << "x" << r.count;
}

inline std::vector<Request> Requests(const sim::PanelLine& line) {
    std::vector<Request> out;
    for (const sim::Exchange& e : line.Exchanges()) {
        if (e.request.size() < 6) continue;
        out.push_back(
            {e.request[1], e.request[2] << 8 | e.request[3], e.request[4] << 8 | e.request[5]});
    }
    return out;
}

inline std::vector<Request> Writes(const sim::PanelLine& line) {
    std::vector<Request> out;
    for (const Request& r : Requests(line))
        if (r.function == 16) out.push_back(r);
    return out;
}

// A panel set up as a technician leaves one: values its screens accept in every block.
inline void FillPanel(sim::Panel& p, int seed = 0) {
    p.SetRegister(4003, 3);
    p.SetRegister(4004, 1);
    p.SetRegister(4005, 9);
    for (int n = 0; n < 4; ++n) {
        p.SetRegister(4006 + 4 * n, static_cast<std::uint32_t>(5 + seed));
        p.SetRegister(4007 + 4 * n, 1);
        p.SetRegister(4008 + 4 * n, static_cast<std::uint32_t>(110 + n));
        p.SetRegister(4009 + 4 * n, n == 0 ? 1 : 0);
        p.SetFloat(7610 + 2 * n, 10.5f + static_cast<float>(seed));
        p.SetFloat(7611 + 2 * n, 80.0f);
    }
    p.SetRegister(4025, static_cast<std::uint32_t>(80 - seed));
    p.SetRegister(4026, 20);
    p.SetRegister(4027, 630);
    p.SetRegister(4028, 2115);
    for (int k = 0; k < 10; ++k) {
        p.SetRegister(4300 + 5 * k, k < 3 ? static_cast<std::uint32_t>(k + 1 + seed) : 0);
        p.SetRegister(4301 + 5 * k, k < 3 ? 100 : 0);
        p.SetRegister(4302 + 5 * k, k < 3 ? 2 : 0);
        p.SetRegister(4303 + 5 * k, k < 3 ? 6 : 0);
        p.SetRegister(4304 + 5 * k, k < 3 ? 10 : 0);
    }
    p.SetFloat(7643, 1.25f + static_cast<float>(seed));
    p.SetFloat(7644, -1.0f);
    p.SetFloat(7647, 1.0f);
    p.SetFloat(7648, 0.5f);
}

// A private folder for files and lock files, HB27_LOCK_DIR pointing there.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hb27-cli-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path_ = pattern;
        setenv("HB27_LOCK_DIR", path_.c_str(), 1);
    }
    ~TempFolder() {
        unsetenv("HB27_LOCK_DIR");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

    // Lock files left in the folder.
    int LockFiles() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            if (e.path().filename().string().rfind("LCK..", 0) == 0) ++n;
        return n;
    }

private:
    std::string path_;
};

}  // namespace hb27::test

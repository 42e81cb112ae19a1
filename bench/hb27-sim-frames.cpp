// The simulated panel's memory over a long run: reads of four registers, one after the other, on
// a pty at 115200 baud, with the resident set size after the first thousand and at checkpoints.
// What it keeps of the exchanges is bounded, so the figure stays flat however long it runs.
//
//     hb27-sim-frames [FRAMES]   (20000 unless given)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "link/transport/RawLine.h"
#include "sim/FrameBytes.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"

namespace {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Reads until `want` bytes have come or half a second passed without any.
std::size_t ReadReply(int fd, std::uint8_t* buffer, std::size_t want) {
    std::size_t got = 0;
    while (got < want) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 500) <= 0) break;
        const ssize_t n = read(fd, buffer + got, want - got);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    return got;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hb27::sim;
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hb27-sim-frames-" + std::to_string(getpid()));

    Panel panel(PanelComm{1, 0, 9});  // 115200 8n1
    LineOptions options;
    options.linkPath = (dir / "COM1").string();
    options.comm = panel.Comm();
    options.answerDelay = std::chrono::milliseconds(0);
    options.minGap = std::chrono::microseconds(300);
    PanelLine line(panel, options);

    const int fd = open(line.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (fd < 0 || tcgetattr(fd, &t) != 0 || !hb27::SetRawLine(fd, t, 0, 115200)) {
        std::perror("open the pty");
        return 1;
    }
    Bytes request{1, 3};
    PutWord(request, 4006);
    PutWord(request, 4);
    AppendCrc(request);

    long answered = 0;
    long before = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 1; i <= frames; ++i) {
        if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            break;
        std::uint8_t reply[13];
        if (ReadReply(fd, reply, sizeof reply) == sizeof reply) ++answered;
        if (i == 1000) before = ResidentKiB();
        if (i % 5000 == 0 || i == frames) {
            std::printf("%6ld frames: RSS %ld KiB, %zu exchanges kept, %zu counted\n", i,
                        ResidentKiB(), line.Exchanges().size(), line.ExchangeCount());
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%ld of %ld answered in %.1f s; RSS after 1000 frames %ld KiB, at the end %ld KiB "
        "(%+ld KiB)\n",
        answered, frames, seconds, before, ResidentKiB(), ResidentKiB() - before);
    close(fd);
    line.Stop();
    std::filesystem::remove_all(dir);
    return answered == frames ? 0 : 1;
}

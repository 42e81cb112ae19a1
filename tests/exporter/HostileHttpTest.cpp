// Hostile HTTP input against the exporter, sent as raw bytes on the loopback: every malformed,
// over-long or odd request gets a 4xx, or the connection closed where the library's parser
// cannot read a request at all, and touches no panel; random requests in bulk (HB27_FUZZ_ITERATIONS
// under the sanitizers) leave the server answering.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "tests/common/FuzzIterations.h"
#include "tests/exporter/ExporterTestSupport.h"

namespace hb27::test {
namespace {

// Sends `bytes` on a fresh connection and returns the status of the reply's first line: 0 when
// the server closed without a status line, -1 when nothing came within five seconds.
int StatusFor(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -2;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    shutdown(fd, SHUT_WR);  // the request ends here, whatever it is
    std::string reply;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (reply.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char chunk[512];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            close(fd);
            return reply.empty() ? 0 : -1;
        }
        reply.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    if (reply.rfind("HTTP/1.", 0) != 0 || reply.size() < 12) return -1;
    return std::stoi(reply.substr(9, 3));
}

class HostileHttp : public ::testing::Test {
protected:
    TempDir locks;
    ScopedEnv lockDir{"HB27_LOCK_DIR", locks.path()};
    SimulatedPanel panel{1, sim::PanelComm{3, 1, 2}};
    RunningExporter exporter{SiteOf({&panel}, {3})};
};

TEST_F(HostileHttp, EachMalformedRequestGetsA4xxAndTouchesNoPanel) {
    const std::string end = " HTTP/1.1\r\nHost: x\r\n\r\n";
    const struct {
        const char* what;
        std::string bytes;
        int status;  // 0: closed without a reply
    } cases[] = {
        {"not HTTP", "hello\r\n\r\n", 400},
        {"no version", "GET /probe?target=panel1\r\n\r\n", 400},
        {"bad escape", "GET /probe?target=%zz" + end, 404},
        {"NUL in the target", "GET /probe?target=pan%00el1" + end, 400},
        {"over-long target", "GET /probe?target=" + std::string(20000, 'a') + end, 414},
        {"over-long header", "GET /metrics HTTP/1.1\r\nX: " + std::string(20000, 'b') + "\r\n\r\n",
         400},
        {"many parameters",
         "GET /probe?" +
             [] {
                 std::string q;
                 for (int i = 0; i < 500; ++i)
                     q += "a" + std::to_string(i) + "=1&";
                 return q;
             }() +
             end,
         400},
        {"a body where none belongs",
         "POST /probe?target=panel1 HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" +
             std::string(100000, 'c'),
         413},
        {"unknown method", "BREW /probe?target=panel1" + end, 400},
        {"path outside", "GET /../../etc/passwd" + end, 400},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int status = StatusFor(exporter.port, c.bytes);
        // The library's parser answers what it can read as a request with a 4xx and closes
        // on anything it cannot: never a 2xx or 5xx, never a hang.
        if (c.status == 0)
            EXPECT_EQ(status, 0);
        else
            EXPECT_TRUE(status == 0 || (status >= 400 && status < 500)) << status;
    }
    EXPECT_EQ(panel.line->ExchangeCount(), 0u);
    EXPECT_EQ(exporter.Get("/metrics").status, 200);
}

TEST_F(HostileHttp, RandomRequestsLeaveTheServerAnswering) {
    std::mt19937 random(27);
    const std::string pieces[] = {"GET ",
                                  "/probe",
                                  "?",
                                  "target=",
                                  "panel1",
                                  "&",
                                  "%",
                                  "=",
                                  " HTTP/1.1",
                                  "\r\n",
                                  "Host: x",
                                  "Content-Length: 5",
                                  "Transfer-Encoding: chunked",
                                  "\0",
                                  "\xff",
                                  "port=",
                                  "/dev/tty",
                                  "address=",
                                  "9999999999",
                                  "Range: bytes=0-"};
    // Each round is a connection of its own: the loopback's ephemeral ports (held a minute after
    // each close) bound how many fit, so the long run stops at a few thousand.
    const int rounds = std::min(FuzzIterations(200), 5000);
    int unanswered = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string bytes;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % std::size(pieces)];
        if (!bytes.empty() && random() % 4 == 0)
            for (int i = 0; i < 8; ++i)
                bytes[random() % bytes.size()] ^= static_cast<char>(random());
        const int status = StatusFor(exporter.port, bytes + "\r\n\r\n");
        if (status == -1 || status == -2) ++unanswered;
    }
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(exporter.Get("/metrics").status, 200);
    EXPECT_EQ(Series(exporter.Get("/probe?target=panel1").body, "hb27_up"), 1);
}

}  // namespace
}  // namespace hb27::test

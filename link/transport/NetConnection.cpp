/*
 * Runs a non-blocking TCP connection as if it were a serial line. Connect looks the host up, tries
 * its addresses in turn and ends with the derived class's Greet. After that Pump moves socket
 * bytes through Take into inbox_, and Pending, Wait and Read work from that buffer. An error while
 * sending or pumping goes to Lose, and once lost() is nonzero Pending and Read take nothing more
 * from the socket.
 */
#include "link/transport/NetConnection.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link/transport/Waiter.h"

namespace hb27 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Beyond this much unread line data the oldest goes: a server that floods the connection
// cannot grow it without end (a serial driver keeps no more either).
constexpr std::size_t kInboxLimit = 64 * 1024;

// Milliseconds until `end`, cut down to whole ones. A deadline already past gives 0, because poll
// takes a negative time as "wait for ever".
int LeftMs(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

// A refused option is not reported; the connection goes on without it.
void SetOption(int fd, int level, int name, int value) {
    setsockopt(fd, level, name, &value, sizeof value);
}

// A dead peer (a server switched off, a cable cut in the cabinet) is noticed within seconds.
void TuneSocket(int fd) {
    // Small frames leave at once instead of waiting for the acknowledgement of earlier data.
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    SetOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, 10);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, 3);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPCNT, 3);
    // In milliseconds, while the keepalive times above are in seconds. It limits how long sent
    // data may stay unacknowledged, and on Linux it also takes the place of the probe count in
    // deciding when a silent peer ends the connection.
    SetOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, 10000);
}

// A host name looked up on a thread of its own, so that a resolver that does not answer holds
// up nothing: the caller waits for it as for any other answer and may give up on it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Set under the mutex by a caller that gave up; it decides who frees the address list.
    bool abandoned = false;
    int result = EAI_AGAIN;
    int error = 0;  // errno for EAI_SYSTEM
    addrinfo* found = nullptr;
};

// The thread is detached and may outlive the caller, so it holds its own share of the Lookup and
// its own copies of both strings.
void StartLookup(const std::shared_ptr<Lookup>& lookup, std::string host, std::string service) {
    std::thread([lookup, host = std::move(host), service = std::move(service)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int result = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        // errno belongs to this thread, so it is saved before another call can change it and
        // handed over in the Lookup.
        const int error = errno;
        std::lock_guard lock(lookup->mutex);
        // Nobody will read the result any more, so the list is freed here.
        if (lookup->abandoned) {
            if (found) freeaddrinfo(found);
            return;
        }
        lookup->result = result;
        lookup->error = error;
        lookup->found = found;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
}

}  // namespace

// Without a waiter `ready` is called once with all the time that is left, so it has to do the
// waiting itself.
bool NetConnection::Await(Clock::time_point end,
                          const std::function<bool(milliseconds)>& ready) const {
    const milliseconds left{LeftMs(end)};
    return waiter_ ? waiter_->WaitUntil(left, ready) : ready(left);
}

// One address, within `end`; the socket, or -errno.
int NetConnection::ConnectOne(const addrinfo* a, Clock::time_point end) const {
    // The socket stays non-blocking for life; connect then returns at once with EINPROGRESS and
    // the wait below keeps to the deadline.
    const int fd =
        socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) return -errno;
    int error = 0;
    if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            error = errno;
        } else {
            pollfd p{fd, POLLOUT, 0};
            const bool writable = Await(end, [&](milliseconds t) {
                int n;
                do {
                    n = poll(&p, 1, static_cast<int>(t.count()));
                } while (n < 0 && errno == EINTR);
                return n > 0;
            });
            // Writable only means that the attempt is over. SO_ERROR tells how it went, with 0 for
            // connected.
            socklen_t length = sizeof error;
            if (!writable)
                error = ETIMEDOUT;
            else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        close(fd);
        return -error;
    }
    TuneSocket(fd);
    return fd;
}

// The addresses of the host: a numeric one at once, a name through the resolver within
// kNetLookupTimeout; 0 with `found` set, or why not.
int NetConnection::LookUp(addrinfo*& found) const {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST;
    const std::string service = std::to_string(address_.port);
    // AI_NUMERICHOST asks no name server, so this call cannot hang and a numeric address needs no
    // thread.
    if (getaddrinfo(address_.host.c_str(), service.c_str(), &hints, &found) == 0 && found) return 0;
    found = nullptr;
    auto lookup = std::make_shared<Lookup>();
    StartLookup(lookup, address_.host, service);
    // The result of the wait is not used: the lookup may still finish between the time-out and the
    // lock below, so `finished` is read again under the mutex.
    Await(Clock::now() + kNetLookupTimeout, [&](milliseconds t) {
        std::unique_lock lock(lookup->mutex);
        return lookup->done.wait_for(lock, t, [&] { return lookup->finished; });
    });
    std::lock_guard lock(lookup->mutex);
    if (!lookup->finished) {
        lookup->abandoned = true;  // the thread frees what it finds
        return kNetNameUnresolved;
    }
    // From here the caller owns the list and frees it.
    found = lookup->found;
    if (lookup->result == EAI_SYSTEM) return lookup->error ? lookup->error : kNetNameUnresolved;
    if (lookup->result != 0 || !found) return kNetNameUnresolved;
    return 0;
}
NetConnection::~NetConnection() {
    if (fd_ >= 0) close(fd_);
}

int NetConnection::Open(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    return Connect(ComPortLineOf(frameFormatIndex, baudIndex));
}

int NetConnection::Connect(const ComPortLine& line) {
    if (address_.host.empty() || address_.port == 0) return kNetBadName;
    addrinfo* found = nullptr;
    if (const int e = LookUp(found)) return e;
    // One deadline for all addresses, started after the lookup: if the first address fails after 2
    // s, the next has 1 s left.
    const auto end = Clock::now() + kNetConnectTimeout;
    int error = ETIMEDOUT;
    // Stops at the first address that connects. When none does, the error of the last one tried is
    // returned.
    for (const addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
        const int r = ConnectOne(a, end);
        if (r >= 0)
            fd_ = r;
        else
            error = -r;
    }
    freeaddrinfo(found);
    if (fd_ < 0) return error;
    return Greet(line);
}

// The kernel gives tcpi_rtt in microseconds. Allowance builds on it: a round trip of 10 ms gives
// 25 + 4 * 10 = 65 ms, an unknown one just the 25 ms.
std::chrono::microseconds NetConnection::RoundTrip() const {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (fd_ < 0 || getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return std::chrono::microseconds(0);
    return std::chrono::microseconds(info.tcpi_rtt);
}

// send may take only part of the bytes, so the loop goes on from `done`. The 2 s cover the whole
// frame, not each part.
int NetConnection::WriteAll(const std::uint8_t* bytes, std::size_t length) {
    std::size_t done = 0;
    const auto end = Clock::now() + milliseconds(2000);
    while (done < length) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed raises SIGPIPE, which
        // ends the process by default.
        const ssize_t n = send(fd_, bytes + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, LeftMs(end)) <= 0) return ETIMEDOUT;
            if (p.revents & (POLLERR | POLLHUP)) return ECONNRESET;
        } else {
            return n < 0 ? errno : EPIPE;
        }
    }
    return 0;
}

// All or nothing for the caller: the length of the RTU frame, whatever its size on the wire, or 0
// after the connection was given up.
int NetConnection::Send(const std::uint8_t* frame, std::size_t length) {
    if (const int error = SendFrame(frame, length)) {
        Lose(error);
        return 0;
    }
    return static_cast<int>(length);
}

// Reads until the kernel has no more. Take may hold bytes back or use them up itself, so a
// successful pump can leave the inbox empty.
int NetConnection::Pump() {
    if (fd_ < 0) return EPIPE;
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            Take(chunk, static_cast<std::size_t>(n), inbox_);
            // Trimmed after each chunk: at 66000 bytes the oldest 464 go and 65536 stay.
            if (inbox_.size() > kInboxLimit)
                inbox_.erase(inbox_.begin(), inbox_.end() - static_cast<long>(kInboxLimit));
        } else if (n == 0) {
            return EPIPE;  // the server closed the connection
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        } else {
            return errno;
        }
    }
}

bool NetConnection::PumpOrLose() {
    if (lost() != 0) return false;
    if (const int error = Pump()) {
        Lose(error);
        return false;
    }
    return true;
}

int NetConnection::Pending() {
    return PumpOrLose() ? Counted() : 0;
}

// The inbox comes first because ppoll sees only the socket: bytes already pumped would otherwise
// sit through the whole time-out. True from the socket does not promise line data yet.
bool NetConnection::Wait(std::chrono::microseconds timeout) {
    return !inbox_.empty() || WaitReadable(timeout);
}

// A lost connection reads as -1 with EPIPE, whatever ended it; the real cause went to Lose. A
// result of 0 only means that nothing is waiting.
int NetConnection::Read(std::uint8_t* into, std::size_t room) {
    if (!PumpOrLose()) {
        errno = EPIPE;
        return -1;
    }
    const std::size_t n = std::min(room, inbox_.size());
    std::copy_n(inbox_.begin(), n, into);
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<long>(n));
    return static_cast<int>(n);
}

bool NetConnection::WaitReadable(std::chrono::microseconds timeout) const {
    if (fd_ < 0) return false;
    // ppoll refuses a negative time with EINVAL.
    if (timeout < std::chrono::microseconds::zero()) timeout = std::chrono::microseconds::zero();
    // Split into seconds and nanoseconds: 2500000 microseconds become 2 s and 500000000 ns.
    const timespec ts{static_cast<time_t>(timeout.count() / 1000000),
                      static_cast<long>(timeout.count() % 1000000) * 1000};
    pollfd p{fd_, POLLIN, 0};
    // A hang-up or an error counts as something to read, so that the next pump finds out how the
    // connection ended.
    return ppoll(&p, 1, &ts, nullptr) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

}  // namespace hb27

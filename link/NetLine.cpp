/*
 * Turns a port name into a host and port, connects to it without blocking in the kernel, and
 * carries RTU frames over the connection. Outgoing frames are wrapped by Send according to the
 * address kind and written by WriteAll; incoming bytes are read by Pump, decoded by Take and
 * gathered in inbox_ for the caller. Connect must succeed before anything is sent, and on RFC 2217
 * it also negotiates the serial settings through SetLine. Waits of the lookup, the connect and the
 * settings share Await, which works against a fixed deadline. Results are 0, a positive errno
 * value or one of the negative kNet codes.
 */
#include "link/NetLine.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link/LinkSettings.h"
#include "link/Transaction.h"

namespace hb27 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The one table behind parsing, kind lookup and naming. Serial has no entry, so it is what remains
// when no scheme matches. No scheme is a prefix of another, so the order does not matter.
constexpr struct {
    const char* scheme;
    PortKind kind;
} kSchemes[] = {
    {"socket://", PortKind::RawTcp},
    {"rfc2217://", PortKind::Rfc2217},
    {"modbus-tcp://", PortKind::ModbusTcp},
};

// Beyond this much unread line data the oldest goes: a server that floods the connection
// cannot grow it without end (a serial driver keeps no more either).
constexpr std::size_t kInboxLimit = 64 * 1024;

// Never negative: poll would take a negative time-out as a wait without end.
int LeftMs(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

void SetOption(int fd, int level, int name, int value) {
    setsockopt(fd, level, name, &value, sizeof value);
}

// A dead peer (a server switched off, a cable cut in the cabinet) is noticed within seconds.
void TuneSocket(int fd) {
    // Requests are small and each waits for its reply, so they must not be held back to be merged
    // with later data.
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    SetOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
    // An idle connection is probed after 10 s of silence and then every 3 s; the user time-out, in
    // milliseconds, limits how long sent data may stay unacknowledged.
    SetOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, 10);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, 3);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPCNT, 3);
    SetOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, 10000);
}

// A host name looked up on a thread of its own, so that a resolver that does not answer holds
// up nothing: the caller waits for it as for any other answer and may give up on it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Decides, under mutex, who owns the address list: once set, the resolver thread frees what it
    // finds; otherwise the list passes to the waiting caller.
    bool abandoned = false;
    int result = EAI_AGAIN;
    int error = 0;  // errno for EAI_SYSTEM
    addrinfo* found = nullptr;
};

void StartLookup(const std::shared_ptr<Lookup>& lookup, std::string host, std::string service) {
    // The thread is detached and may outlive the caller, so it holds its own share of the Lookup
    // and its own copies of the strings.
    std::thread([lookup, host = std::move(host), service = std::move(service)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int result = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        // Read at once, before another call can change errno.
        const int error = errno;
        std::lock_guard lock(lookup->mutex);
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

bool NetConnection::Await(Clock::time_point end,
                          const std::function<bool(milliseconds)>& ready) const {
    // The time left is worked out once per call. Without a waiter, ready gets all of it and blocks
    // by itself.
    const milliseconds left{LeftMs(end)};
    return waiter_ ? waiter_->WaitUntil(left, ready) : ready(left);
}

// One address, within `end`; the socket, or -errno.
int NetConnection::ConnectOne(const addrinfo* a, Clock::time_point end) const {
    const int fd =
        socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) return -errno;
    int error = 0;
    if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            error = errno;
        } else {
            // A non-blocking connect that is under way reports its end by making the socket
            // writable, on failure as well as success. SO_ERROR then tells which it was, leaving 0
            // in error for a connection that stands.
            pollfd p{fd, POLLOUT, 0};
            const bool writable = Await(end, [&](milliseconds t) {
                int n;
                do {
                    n = poll(&p, 1, static_cast<int>(t.count()));
                } while (n < 0 && errno == EINTR);
                return n > 0;
            });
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
    // With this flag getaddrinfo only parses the text and asks no name server, so a numeric host
    // needs no thread. Any other host fails here and goes on to the resolver.
    hints.ai_flags = AI_NUMERICHOST;
    const std::string service = std::to_string(address_.port);
    if (getaddrinfo(address_.host.c_str(), service.c_str(), &hints, &found) == 0 && found) return 0;
    found = nullptr;
    auto lookup = std::make_shared<Lookup>();
    StartLookup(lookup, address_.host, service);
    Await(Clock::now() + kNetLookupTimeout, [&](milliseconds t) {
        std::unique_lock lock(lookup->mutex);
        return lookup->done.wait_for(lock, t, [&] { return lookup->finished; });
    });
    std::lock_guard lock(lookup->mutex);
    // The result of Await is not needed: finished is read again under the lock, so an answer that
    // arrives just after the time-out is still used. A list handed out through found is the
    // caller's to free.
    if (!lookup->finished) {
        lookup->abandoned = true;  // the thread frees what it finds
        return kNetNameUnresolved;
    }
    found = lookup->found;
    if (lookup->result == EAI_SYSTEM) return lookup->error ? lookup->error : kNetNameUnresolved;
    if (lookup->result != 0 || !found) return kNetNameUnresolved;
    return 0;
}

std::optional<NetAddress> ParseNetAddress(const std::string& name) {
    for (const auto& s : kSchemes) {
        const std::size_t schemeLength = std::strlen(s.scheme);
        if (name.compare(0, schemeLength, s.scheme) != 0) continue;
        NetAddress a;
        a.kind = s.kind;
        std::string rest = name.substr(schemeLength);
        if (!rest.empty() && rest.back() == '/') rest.pop_back();
        std::string portText;
        const bool bracketed = !rest.empty() && rest.front() == '[';
        if (bracketed) {  // [v6 address]:port
            const std::size_t close = rest.find(']');
            if (close == std::string::npos) return std::nullopt;
            a.host = rest.substr(1, close - 1);
            if (close + 1 < rest.size()) {
                if (rest[close + 1] != ':') return std::nullopt;
                portText = rest.substr(close + 2);
                // A colon with nothing after it is an error, not a request for the default port.
                if (portText.empty()) return std::nullopt;
            }
        } else {
            // Splitting at the last colon leaves any earlier one in the host, where the check
            // below rejects it; a v6 address therefore has to be bracketed.
            const std::size_t colon = rest.rfind(':');
            a.host = rest.substr(0, colon);
            if (colon != std::string::npos) {
                portText = rest.substr(colon + 1);
                if (portText.empty()) return std::nullopt;
            }
        }
        if (a.host.empty()) return std::nullopt;
        if (a.host.find_first_of(bracketed ? "/ []" : "/ []:") != std::string::npos)
            return std::nullopt;
        if (portText.empty()) {
            a.port = DefaultNetPort(a.kind);
        } else {
            // Five digits at most keep stoi from overflowing, and digits alone rule out signs and
            // spaces. Values such as 70000 still pass here and are stopped by the range check.
            if (portText.size() > 5 ||
                portText.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            const int port = std::stoi(portText);
            if (port < 1 || port > 65535) return std::nullopt;
            a.port = static_cast<std::uint16_t>(port);
        }
        if (a.port == 0) return std::nullopt;
        return a;
    }
    return std::nullopt;
}

bool IsNetworkPortName(const std::string& name) {
    return std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](const auto& s) {
        return name.compare(0, std::strlen(s.scheme), s.scheme) == 0;
    });
}

PortKind PortKindOf(const std::string& name) {
    for (const auto& s : kSchemes)
        if (name.compare(0, std::strlen(s.scheme), s.scheme) == 0) return s.kind;
    return PortKind::Serial;
}

const char* PortScheme(PortKind kind) {
    for (const auto& s : kSchemes)
        if (s.kind == kind) return s.scheme;
    return "";
}

std::string NetAddressName(const NetAddress& a) {
    const std::string scheme = PortScheme(a.kind);
    // A colon in the host marks a v6 address, which needs its brackets back for ParseNetAddress to
    // find the port again.
    const bool v6 = a.host.find(':') != std::string::npos;
    return scheme + (v6 ? "[" + a.host + "]" : a.host) + ":" + std::to_string(a.port);
}

const char* PortKindWords(PortKind kind) {
    switch (kind) {
        case PortKind::Serial:
            return "serial";
        case PortKind::RawTcp:
            return "raw TCP";
        case PortKind::Rfc2217:
            return "RFC 2217";
        case PortKind::ModbusTcp:
            return "Modbus TCP";
    }
    return "?";
}

std::uint16_t DefaultNetPort(PortKind kind) {
    return kind == PortKind::ModbusTcp ? 502 : 0;
}

ComPortLine ComPortLineOf(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    // An index past the table falls back to its last entry, 8o1, so the array is never read beyond
    // its end.
    const FrameFormat& f = FrameFormats[std::min<std::size_t>(frameFormatIndex, 3)];
    ComPortLine line;
    line.baud = BaudOfIndex(baudIndex);
    line.dataSize = 8;
    // RFC 2217 numbers parity 1 for none, 2 for odd and 3 for even. Its stop size codes 1 and 2
    // equal the stop bit counts, so these are passed on as they are. Format index 2, 8e1, gives
    // data size 8, parity 3 and stop size 1.
    line.parity = f.parity == Parity::None ? 1 : f.parity == Parity::Odd ? 2 : 3;
    line.stopSize = static_cast<std::uint8_t>(f.stopBits);
    return line;
}

NetConnection::~NetConnection() {
    // Also closes a socket left open when Connect got through but the greeting or the line
    // settings failed.
    if (fd_ >= 0) close(fd_);
}

int NetConnection::Connect(const ComPortLine& line) {
    if (address_.host.empty() || address_.port == 0) return kNetBadName;
    addrinfo* found = nullptr;
    if (const int e = LookUp(found)) return e;
    // One deadline covers all the addresses together, and it starts only after the lookup, whose
    // time is limited separately.
    const auto end = Clock::now() + kNetConnectTimeout;
    int error = ETIMEDOUT;
    // The first address that answers wins. If none does, the error of the last one tried is
    // reported.
    for (const addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
        const int r = ConnectOne(a, end);
        if (r >= 0)
            fd_ = r;
        else
            error = -r;
    }
    freeaddrinfo(found);
    if (fd_ < 0) return error;
    // Only RFC 2217 goes on to negotiate; on a raw port these bytes would reach the serial device
    // as data.
    if (address_.kind != PortKind::Rfc2217) return 0;
    const std::vector<std::uint8_t> greeting = TelnetGreeting();
    if (const int e = WriteAll(greeting.data(), greeting.size())) return e;
    return SetLine(line);
}

std::chrono::microseconds NetConnection::RoundTrip() const {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (fd_ < 0 || getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return std::chrono::microseconds(0);
    // The kernel gives this value in microseconds.
    return std::chrono::microseconds(info.tcpi_rtt);
}

int NetConnection::SetLine(const ComPortLine& line) {
    if (address_.kind != PortKind::Rfc2217) return 0;
    // The decoder is told to expect acknowledgements before the commands go out. They come back
    // through Pump and Take, which feed the decoder that the loop below watches.
    telnet_.ExpectSettings();
    const std::vector<std::uint8_t> commands = ComPortSettings(line);
    if (const int e = WriteAll(commands.data(), commands.size())) return e;
    const auto end = Clock::now() + kNetSettingsTimeout;
    while (!telnet_.AllAcknowledged() && !telnet_.refused()) {
        if (Clock::now() >= end) return kNetLineTimedOut;
        // A wait that brought nothing returns to the deadline check. A hang-up counts as readable,
        // so Pump gets to report the closed connection.
        if (!Await(end, [&](milliseconds t) { return WaitReadable(t); })) continue;
        if (const int e = Pump()) return e;
    }
    if (telnet_.refused()) return kNetLineRefused;
    // What the server says it set; a pty behind it may drop the parity bit, the server still
    // tells what it was asked, so the speed and sizes are what is held against it.
    const ComPortLine& acked = telnet_.line();
    // All four values must match, parity included. A server asked for 115200 that acknowledges
    // 57600 counts as having refused.
    if (acked.baud != line.baud || acked.dataSize != line.dataSize ||
        acked.stopSize != line.stopSize || acked.parity != line.parity)
        return kNetLineRefused;
    return 0;
}

int NetConnection::WriteAll(const std::uint8_t* bytes, std::size_t length) {
    std::size_t done = 0;
    const auto end = Clock::now() + milliseconds(2000);
    while (done < length) {
        // The kernel may take only part of the data, so done moves on by what was accepted.
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a signal that
        // would end the process.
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

int NetConnection::Send(const std::uint8_t* rtu, std::size_t length) {
    switch (address_.kind) {
        case PortKind::Rfc2217: {
            std::vector<std::uint8_t> out;
            // Spare room for escape bytes; the vector grows if a frame needs more.
            out.reserve(length + 8);
            AppendEscaped(out, rtu, length);
            return WriteAll(out.data(), out.size());
        }
        case PortKind::ModbusTcp: {
            // Each request gets a new number, wrapping from 65535 to 0, by which its reply can be
            // told from a late one.
            ++transaction_;
            const std::vector<std::uint8_t> frame = MbapOfRtu(rtu, length, transaction_);
            // Nothing is sent and no reply is expected when the conversion yields no frame; the
            // result is still 0.
            if (frame.empty()) return 0;
            // Set before the write, so the decoder knows the transaction and the slave address,
            // the first RTU byte, by the time a reply is read.
            mbap_.Expect(transaction_, rtu[0]);
            return WriteAll(frame.data(), frame.size());
        }
        default:
            return WriteAll(rtu, length);
    }
}

void NetConnection::Take(const std::uint8_t* bytes, std::size_t length) {
    switch (address_.kind) {
        case PortKind::Rfc2217: {
            std::vector<std::uint8_t> reply;
            telnet_.Feed(bytes, length, inbox_, reply);
            // Telnet negotiation is answered from here, so the answers go out whenever Pump is
            // called, and only line data reaches inbox_.
            if (!reply.empty()) WriteAll(reply.data(), reply.size());
            break;
        }
        case PortKind::ModbusTcp:
            mbap_.Feed(bytes, length, inbox_);
            break;
        default:
            inbox_.insert(inbox_.end(), bytes, bytes + length);
            break;
    }
    // Trimmed after each chunk: at 70000 bytes the first 4464 are dropped and the newest 65536
    // stay.
    if (inbox_.size() > kInboxLimit)
        inbox_.erase(inbox_.begin(), inbox_.end() - static_cast<long>(kInboxLimit));
}

int NetConnection::Pump() {
    if (fd_ < 0) return EPIPE;
    std::uint8_t chunk[4096];
    // Reads until the socket is empty. Data that came before a close or an error is already in
    // inbox_ when the failure is returned, so it can still be used.
    for (;;) {
        const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            Take(chunk, static_cast<std::size_t>(n));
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

bool NetConnection::WaitReadable(std::chrono::microseconds timeout) const {
    if (fd_ < 0) return false;
    // ppoll rejects a negative time, so a deadline already past becomes a plain check without
    // waiting.
    if (timeout < std::chrono::microseconds::zero()) timeout = std::chrono::microseconds::zero();
    // Split into seconds and nanoseconds: 1500000 microseconds become 1 s and 500000000 ns. This
    // keeps waits below a millisecond, which poll would round away.
    const timespec ts{static_cast<time_t>(timeout.count() / 1000000),
                      static_cast<long>(timeout.count() % 1000000) * 1000};
    pollfd p{fd_, POLLIN, 0};
    return ppoll(&p, 1, &ts, nullptr) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

}  // namespace hb27

#pragma once
// What the three network transports share: the host looked up and connected to within the
// time-outs, what the server sends taken in without blocking and turned into line data in the
// RTU form, sends that never block for long, and a connection that ends let go as a pulled cable
// is. No Qt, no lock files (the server allows one user at a time itself). Each kind adds how it
// greets the server, puts a frame on the connection and takes the server's bytes apart.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "link/transport/NetLine.h"
#include "link/transport/Transport.h"

struct addrinfo;

namespace hb27 {

class NetConnection : public Transport {
public:
    // Every wait of the connect and of the line settings goes through `waiter` (the link's: in
    // the window it keeps painting); none, they block.
    explicit NetConnection(NetAddress address, Waiter* waiter = nullptr)
        : address_(std::move(address)), waiter_(waiter) {}
    ~NetConnection() override;
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    PortKind kind() const override { return address_.kind; }
    // Connects, then greets the server as the kind does (Connect).
    int Open(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) override;
    int descriptor() const override { return fd_; }
    int Send(const std::uint8_t* frame, std::size_t length) override;
    int Pending() override;
    int Counted() const override { return static_cast<int>(inbox_.size()); }
    bool Wait(std::chrono::microseconds timeout) override;
    int Read(std::uint8_t* into, std::size_t room) override;
    void DropWaiting() override { inbox_.clear(); }

    // Looks the host up (within kNetLookupTimeout) and connects (non-blocking, within
    // kNetConnectTimeout); 0, or why not (an errno value or one of kNet...). Then greets the
    // server with `line` (RFC 2217 sets it).
    int Connect(const ComPortLine& line);
    // Takes in what the server has sent so far, without waiting; 0, or why the connection ended.
    int Pump();
    // Waits up to `timeout` for something from the server; true when something came.
    bool WaitReadable(std::chrono::microseconds timeout) const;

    const NetAddress& address() const { return address_; }
    // The connection's smoothed round trip as the kernel measures it; 0 when not known.
    std::chrono::microseconds RoundTrip() const;

protected:
    // What the way to the panel adds to a reply's wait: NetAllowance of the round trip.
    std::chrono::milliseconds Allowance() const { return NetAllowance(RoundTrip()); }

    // What the kind says first on a new connection; 0, or why not.
    virtual int Greet(const ComPortLine&) { return 0; }
    // Puts one frame in the RTU form on the connection as the kind carries it; 0, or why not.
    virtual int SendFrame(const std::uint8_t* rtu, std::size_t length) = 0;
    // Takes bytes the server sent apart: line data in the RTU form to `data`.
    virtual void Take(const std::uint8_t* bytes, std::size_t length,
                      std::vector<std::uint8_t>& data) = 0;

    // Sends all of `bytes` within a short time; 0, or why not.
    int WriteAll(const std::uint8_t* bytes, std::size_t length);
    // Waits until `ready` holds or `end` passes, through the waiter when there is one.
    bool Await(std::chrono::steady_clock::time_point end,
               const std::function<bool(std::chrono::milliseconds)>& ready) const;

private:
    int ConnectOne(const addrinfo* address, std::chrono::steady_clock::time_point end) const;
    int LookUp(addrinfo*& found) const;
    // Pump, and the connection let go when it ended; false then.
    bool PumpOrLose();

    NetAddress address_;
    Waiter* waiter_ = nullptr;
    int fd_ = -1;
    std::vector<std::uint8_t> inbox_;  // line data in the RTU form, waiting to be taken
};

}  // namespace hb27

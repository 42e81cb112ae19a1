#pragma once
// A 2-wire RS-485 adapter that does not suppress its own echo hands each request back before the
// reply. This line sits on top of the real one (serial, raw TCP, RFC 2217: wherever the bus's own
// bytes come through) and, while dropping is on, reads what comes after a request, compares it
// with the request byte for byte and drops it once the whole request has come back; bytes that
// part from the request on the way are handed on whole, so a reply that merely begins as its
// request does (a write's reply) is never lost. With dropping off it only passes calls through.

#include <cstdint>
#include <memory>
#include <vector>

#include "link/transport/Transport.h"

namespace hb27 {

class EchoDroppingLine final : public Transport {
public:
    explicit EchoDroppingLine(std::unique_ptr<Transport> inner) : inner_(std::move(inner)) {}

    // Whether the next requests' echoes are looked for and dropped.
    void SetEchoDropping(bool on) override { dropping_ = on; }
    // Whole echoes dropped since the line opened.
    int EchoesDropped() const override { return echoes_; }

    PortKind kind() const override { return inner_->kind(); }
    TransportTraits traits() const override { return inner_->traits(); }
    int Open(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) override;
    int descriptor() const override { return inner_->descriptor(); }
    int Send(const std::uint8_t* frame, std::size_t length) override;
    int Pending() override;
    int Counted() const override;
    bool Wait(std::chrono::microseconds timeout) override;
    int Read(std::uint8_t* into, std::size_t room) override;
    void DropWaiting() override;
    int SetLine(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) override;
    int gatewayException() const override { return inner_->gatewayException(); }
    // The echoes dropped since the last call (so the monitor still shows every byte that came),
    // then the line's own.
    std::vector<std::uint8_t> TakeStray() override;
    int warning() const override { return inner_->warning(); }

private:
    // Takes in what has arrived and sorts it: echo (held until whole, then dropped) or data.
    void Pull() const;
    void Sort(std::uint8_t byte) const;
    // Hands the part of an echo held so far on as data: it was no echo after all.
    void Release() const;
    void TakeLoss();

    std::unique_ptr<Transport> inner_;
    bool dropping_ = false;
    mutable std::vector<std::uint8_t> expect_;  // the request whose echo may come
    mutable std::size_t matched_ = 0;           // bytes of it that came back so far
    mutable std::vector<std::uint8_t> data_;    // what came that is no echo, not yet read
    mutable int echoes_ = 0;
    mutable std::vector<std::uint8_t> dropped_;  // echoes not yet told
};

}  // namespace hb27

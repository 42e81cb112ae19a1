#pragma once
// The bus log: each request and reply in hex, decoded (function, first register, count,
// values), with the time and the line settings it travelled at.

#include <string>

#include "sim/Panel.h"

namespace hb27::sim {

// "01 03 0F A6 00 10 E6 F0"
std::string HexBytes(const Bytes& bytes);

// What a request asks: "read 4006 x16", "write 4022 x3: 2026 1216 1605", "bad CRC" ...
std::string DescribeRequest(const Bytes& request);

// What a reply says, read against its request: "4022..4024 = 2026 1216 1605",
// "wrote 4022 x3", "exception 2 (illegal data address)", "bad CRC" ...
std::string DescribeReply(const Bytes& request, const Bytes& reply);

// "9600 8n2", "38400 (or 14400) 8n1/8e1" for what a pty shows of the tool's settings.
std::string DescribeLine(std::uint32_t baud, int frameFormat);

// The log lines of one exchange; `note` says why nothing was answered when the line was wrong.
std::string FormatExchange(const Exchange& exchange, const std::string& note = {});

}  // namespace hb27::sim

#pragma once
// The Modbus codes this link speaks, named once: the function codes of its requests and replies,
// the bit that marks a refusal, and the exception codes a refusal carries. What each exception
// is called is in the panel's table (link/panel/PanelMap.h, ModbusExceptions); the words for people
// stay with each front end, keyed by these names.

#include <cstdint>
#include <string_view>

namespace hb27 {

// Function codes.
enum FunctionCode : std::uint8_t {
    kReadHoldingRegisters = 0x03,
    kWriteMultipleRegisters = 0x10,
    kReportServerId = 0x11,  // accepted as a reply, never asked
};

// A refusal answers with the request's function code with this bit set (0x83, 0x90).
inline constexpr std::uint8_t kExceptionFlag = 0x80;

constexpr std::uint8_t ExceptionReplyOf(std::uint8_t function) {
    return static_cast<std::uint8_t>(function | kExceptionFlag);
}

constexpr bool IsExceptionReply(int function) {
    return (function & kExceptionFlag) != 0;
}

// Exception codes.
enum ExceptionCode : std::uint8_t {
    kIllegalFunction = 0x01,
    kIllegalDataAddress = 0x02,
    kIllegalDataValue = 0x03,
    kServerDeviceFailure = 0x04,
    kAcknowledge = 0x05,
    kServerDeviceBusy = 0x06,
    kNegativeAcknowledge = 0x07,
    kMemoryParityError = 0x08,
    kGatewayPathUnavailable = 0x0A,
    kGatewayTargetFailed = 0x0B,
};

// What each exception code is called, as a key the front ends put into words:
//   FindException(2)->key == "illegalDataAddress"
struct ExceptionInfo {
    int code;
    std::string_view key;
};

inline constexpr ExceptionInfo ModbusExceptions[] = {
    {kIllegalFunction, "illegalFunction"},
    {kIllegalDataAddress, "illegalDataAddress"},
    {kIllegalDataValue, "illegalDataValue"},
    {kServerDeviceFailure, "deviceFailure"},
    {kAcknowledge, "acknowledge"},
    {kServerDeviceBusy, "deviceBusy"},
    {kNegativeAcknowledge, "negativeAcknowledge"},
    {kMemoryParityError, "memoryParityError"},
    {kGatewayPathUnavailable, "gatewayPathUnavailable"},
    {kGatewayTargetFailed, "gatewayTargetFailed"},
};

// nullptr for a code without a meaning.
constexpr const ExceptionInfo* FindException(int code) {
    for (const ExceptionInfo& e : ModbusExceptions)
        if (e.code == code) return &e;
    return nullptr;
}

}  // namespace hb27

#pragma once
// Why a serial port will not open, or was lost under an open port, in words a technician can act
// on: for a device of a group the user is not in, the group and the command that adds the user;
// for a busy device, the program holding it. The windows, the monitor and the status line all
// say it this way.

#include <string>

#include "link/exchange/Link.h"

namespace hb27 {

// The words for the facts; empty for Kind::None, "Puerto desconocido." for a failure without a
// device path.
std::string PortDiagnosisText(const PortDiagnosis& diagnosis);

// Why the device at path cannot be opened for the given error (an errno value: ENOENT, EACCES,
// EBUSY, ENOTTY, ...), looked into now. Empty for 0.
std::string PortErrorReason(const std::string& path, int error);

// Why the last OpenPort failed; empty when it did not.
std::string PortFailureReason(const ModbusPort& port);

// Puts the words on a record of a port that would not open or a line lost (FrameRecord::note,
// from FrameRecord::port); any other record, or one already worded, is left as it is.
void WordPortRecord(FrameRecord& record);

}  // namespace hb27

#pragma once
// Why a serial device cannot be opened, or was lost under an open port, as facts: each front end
// puts them into its own words.

#include <string>

namespace hb27 {

struct PortDiagnosis {
    enum class Kind {
        None,               // error 0
        Missing,            // no such path (ENOENT)
        NoDevice,           // nothing behind the node (ENXIO, ENODEV, EIO)
        LineCut,            // the device hung up under an open port (EPIPE)
        NotSerial,          // not a terminal device (ENOTTY)
        Busy,               // another holder has it (EBUSY): holderPid, holderName
        Denied,             // permission denied, no more known
        OwnerOnly,          // only its owner may open it: no group would help
        GroupNotInSession,  // the account is in `group`, this session not yet
        NotInGroup,         // joining `group` would help
        Other,              // any other errno
    };
    Kind kind = Kind::None;
    std::string path;
    int error = 0;
    std::string group;        // the device's group (OwnerOnly, GroupNotInSession, NotInGroup)
    long holderPid = 0;       // Busy: the holding process, 0 when unknown
    std::string holderName;   // its program's name, empty when unknown
    bool holderIsUs = false;  // this very process holds it

    bool operator==(const PortDiagnosis&) const = default;
};

// The facts behind `error` (an errno value: ENOENT, EACCES, EBUSY, ENOTTY, ...) for the device at
// path, looked up now: for a busy device the process holding it, for a denied one its group and
// whether joining it would help. Kind::None for 0.
PortDiagnosis DiagnosePort(const std::string& path, int error);

}  // namespace hb27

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
        // A network port ("socket://", "rfc2217://", "modbus-tcp://"):
        Refused,          // the server refused the connection (ECONNREFUSED)
        NoRoute,          // no route to the server (EHOSTUNREACH, ENETUNREACH)
        TimedOut,         // the server did not answer the connect (ETIMEDOUT)
        NameUnresolved,   // the host name does not resolve
        BadName,          // the name lacks its host or port
        ConnectionLost,   // the server closed or reset the connection under the open port
        LineRefused,      // the server turned the line settings down (RFC 2217)
        LineTimedOut,     // the server never acknowledged the line settings (RFC 2217)
        GatewayNoPath,    // the gateway finds no path to the panel (exception 0x0A)
        GatewayNoAnswer,  // the panel did not answer the gateway (exception 0x0B)
        LooksTelnet,      // a raw TCP port that answers in Telnet: an RFC 2217 port, by the look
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

// The facts behind `error` (an errno value, or for a network port one of the kNet... values of
// NetLine.h: ENOENT, EACCES, EBUSY, ENOTTY, ...) for the device at
// path, looked up now: for a busy device the process holding it, for a denied one its group and
// whether joining it would help. Kind::None for 0.
PortDiagnosis DiagnosePort(const std::string& path, int error);

// The system's own words for an errno value, whatever the desktop's language ("Input/output
// error"): for errors without words of their own, inside a sentence of the run's language.
std::string SystemErrorText(int error);

}  // namespace hb27

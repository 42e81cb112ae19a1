#include "ui/PortTexts.h"

#include <cstring>

namespace hb27 {

std::string PortDiagnosisText(const PortDiagnosis& d) {
    using K = PortDiagnosis::Kind;
    if (d.kind == K::None) return {};
    if (d.path.empty()) return "Puerto desconocido.";
    const std::string& path = d.path;
    const std::string denied = path + ": permiso denegado";
    switch (d.kind) {
        case K::None:
            return {};
        case K::Missing:
            return path + ": no existe (¿adaptador desconectado?).";
        case K::NoDevice:
            return path + ": no hay ningún dispositivo detrás (¿adaptador desconectado?).";
        case K::LineCut:
            return path + ": la línea se ha cortado (¿cable o adaptador desconectado?).";
        case K::Denied:
            return denied + ".";
        case K::OwnerOnly:
            return denied +
                   " (sólo su propietario puede abrirlo; pida a quien administra el equipo "
                   "acceso al dispositivo).";
        case K::GroupNotInSession:
            return denied + " (su usuario ya está en el grupo " + d.group +
                   ", pero esta sesión todavía no: cierre la sesión y vuelva a entrar).";
        case K::NotInGroup:
            return denied + " (añada su usuario al grupo " + d.group + ": sudo usermod -aG " +
                   d.group + " $USER, y vuelva a iniciar la sesión).";
        case K::Busy: {
            std::string holder = "otro programa";
            if (d.holderPid > 0) {
                const std::string number = "proceso " + std::to_string(d.holderPid);
                holder = d.holderIsUs ? "este mismo programa (" + number + ")"
                         : d.holderName.empty()
                             ? "el " + number
                             : "el programa " + d.holderName + " (" + number + ")";
            }
            return path + ": ocupado por " + holder + ".";
        }
        case K::NotSerial:
            return path + ": no es un puerto serie.";
        case K::Refused:
            return path +
                   ": conexión rechazada (¿servidor apagado, puerto TCP equivocado u ocupado por "
                   "otro usuario?).";
        case K::NoRoute:
            return path + ": sin ruta hasta el servidor (¿red caída o dirección equivocada?).";
        case K::TimedOut:
            return path +
                   ": tiempo agotado: el servidor no contesta (¿apagado o tras un "
                   "cortafuegos?).";
        case K::NameUnresolved:
            return path + ": el nombre no se resuelve (¿bien escrito? ¿servidor de nombres?).";
        case K::BadName:
            return path +
                   ": nombre de puerto de red incompleto (socket://HOST:PUERTO, "
                   "rfc2217://HOST:PUERTO, modbus-tcp://HOST[:PUERTO]).";
        case K::ConnectionLost:
            return path +
                   ": el servidor cerró la conexión (¿se reinició, u otro usuario tomó el "
                   "puerto?).";
        case K::LineRefused:
            return path +
                   ": el servidor no acepta los ajustes de la línea (¿es un puerto RFC 2217? "
                   "¿admite esa velocidad?).";
        case K::LineTimedOut:
            return path +
                   ": el servidor no confirmó los ajustes de la línea (¿es un puerto RFC "
                   "2217?).";
        case K::GatewayNoPath:
            return path + ": la pasarela no encuentra la ruta (excepción 0x0A).";
        case K::GatewayNoAnswer:
            return path + ": el panel no respondió a la pasarela (excepción 0x0B).";
        case K::Other:
            break;
    }
    if (d.error < 0) return path + ": error de red.";
    return path + ": " + std::strerror(d.error) + ".";
}

std::string PortErrorReason(const std::string& path, int error) {
    return PortDiagnosisText(DiagnosePort(path, error));
}

std::string PortFailureReason(const ModbusPort& port) {
    return PortErrorReason(port.lastOpenPath, port.lastOpenError);
}

void WordPortRecord(FrameRecord& record) {
    // A missing reply carries facts when a gateway said why.
    const bool port = record.direction == FrameDirection::PortFailed ||
                      record.direction == FrameDirection::LineLost ||
                      (record.direction == FrameDirection::Missing &&
                       record.port.kind != PortDiagnosis::Kind::None);
    if (port && record.note.empty()) record.note = PortDiagnosisText(record.port);
}

}  // namespace hb27

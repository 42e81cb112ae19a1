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
        case K::Other:
            break;
    }
    return path + ": " + std::strerror(d.error) + ".";
}

std::string PortErrorReason(const std::string& path, int error) {
    return PortDiagnosisText(DiagnosePort(path, error));
}

std::string PortFailureReason(const ModbusPort& port) {
    return PortErrorReason(port.lastOpenPath, port.lastOpenError);
}

void WordPortRecord(FrameRecord& record) {
    const bool port = record.direction == FrameDirection::PortFailed ||
                      record.direction == FrameDirection::LineLost;
    if (port && record.note.empty()) record.note = PortDiagnosisText(record.port);
}

}  // namespace hb27

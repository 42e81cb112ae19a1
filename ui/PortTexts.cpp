#include "ui/PortTexts.h"

#include <QCoreApplication>

namespace hb27 {
namespace {
// This file's words, for the translations.
struct PortTextsWords {
    Q_DECLARE_TR_FUNCTIONS(PortTextsWords)
};
}  // namespace

std::string PortDiagnosisText(const PortDiagnosis& d) {
    using K = PortDiagnosis::Kind;
    if (d.kind == K::None) return {};
    if (d.path.empty()) return PortTextsWords::tr("Puerto desconocido.").toStdString();
    const QString path = QString::fromStdString(d.path);
    const QString group = QString::fromStdString(d.group);
    QString text;
    switch (d.kind) {
        case K::None:
            return {};
        case K::Missing:
            text = PortTextsWords::tr("%1: no existe (¿adaptador desconectado?).").arg(path);
            break;
        case K::NoDevice:
            text = PortTextsWords::tr(
                       "%1: no hay ningún dispositivo detrás (¿adaptador desconectado?).")
                       .arg(path);
            break;
        case K::LineCut:
            text =
                PortTextsWords::tr("%1: la línea se ha cortado (¿cable o adaptador desconectado?).")
                    .arg(path);
            break;
        case K::Denied:
            text = PortTextsWords::tr("%1: permiso denegado.").arg(path);
            break;
        case K::OwnerOnly:
            text = PortTextsWords::tr(
                       "%1: permiso denegado (sólo su propietario puede abrirlo; pida a quien "
                       "administra el equipo acceso al dispositivo).")
                       .arg(path);
            break;
        case K::GroupNotInSession:
            text = PortTextsWords::tr(
                       "%1: permiso denegado (su usuario ya está en el grupo %2, pero esta "
                       "sesión todavía no: cierre la sesión y vuelva a entrar).")
                       .arg(path, group);
            break;
        case K::NotInGroup:
            text = PortTextsWords::tr(
                       "%1: permiso denegado (añada su usuario al grupo %2: sudo usermod "
                       "-aG %2 $USER, y vuelva a iniciar la sesión).")
                       .arg(path, group);
            break;
        case K::Busy:
            if (d.holderPid <= 0) {
                text = PortTextsWords::tr("%1: ocupado por otro programa.").arg(path);
            } else if (d.holderIsUs) {
                text = PortTextsWords::tr("%1: ocupado por este mismo programa (proceso %2).")
                           .arg(path)
                           .arg(d.holderPid);
            } else if (d.holderName.empty()) {
                text =
                    PortTextsWords::tr("%1: ocupado por el proceso %2.").arg(path).arg(d.holderPid);
            } else {
                text = PortTextsWords::tr("%1: ocupado por el programa %2 (proceso %3).")
                           .arg(path, QString::fromStdString(d.holderName))
                           .arg(d.holderPid);
            }
            break;
        case K::NotSerial:
            text = PortTextsWords::tr("%1: no es un puerto serie.").arg(path);
            break;
        case K::Refused:
            text = PortTextsWords::tr(
                       "%1: conexión rechazada (¿servidor apagado, puerto TCP equivocado u ocupado "
                       "por otro usuario?).")
                       .arg(path);
            break;
        case K::NoRoute:
            text = PortTextsWords::tr(
                       "%1: sin ruta hasta el servidor (¿red caída o dirección equivocada?).")
                       .arg(path);
            break;
        case K::TimedOut:
            text = PortTextsWords::tr(
                       "%1: tiempo agotado: el servidor no contesta (¿apagado o tras un "
                       "cortafuegos?).")
                       .arg(path);
            break;
        case K::NameUnresolved:
            text = PortTextsWords::tr(
                       "%1: el nombre no se resuelve (¿bien escrito? ¿servidor de nombres?).")
                       .arg(path);
            break;
        case K::BadName:
            text = PortTextsWords::tr(
                       "%1: nombre de puerto de red incompleto (socket://HOST:PUERTO, "
                       "rfc2217://HOST:PUERTO, modbus-tcp://HOST[:PUERTO]).")
                       .arg(path);
            break;
        case K::ConnectionLost:
            text = PortTextsWords::tr(
                       "%1: el servidor cerró la conexión (¿se reinició, u otro usuario tomó el "
                       "puerto?).")
                       .arg(path);
            break;
        case K::LineRefused:
            text = PortTextsWords::tr(
                       "%1: el servidor no acepta los ajustes de la línea (¿es un puerto RFC 2217? "
                       "¿admite esa velocidad?).")
                       .arg(path);
            break;
        case K::LineTimedOut:
            text = PortTextsWords::tr(
                       "%1: el servidor no confirmó los ajustes de la línea (¿es un puerto RFC "
                       "2217?).")
                       .arg(path);
            break;
        case K::GatewayNoPath:
            text = PortTextsWords::tr("%1: la pasarela no encuentra la ruta (excepción 0x0A).")
                       .arg(path);
            break;
        case K::GatewayNoAnswer:
            text = PortTextsWords::tr("%1: el panel no respondió a la pasarela (excepción 0x0B).")
                       .arg(path);
            break;
        case K::LooksTelnet:
            text = PortTextsWords::tr(
                       "%1: el servidor habla Telnet: parece un puerto RFC 2217 (use rfc2217://).")
                       .arg(path);
            break;
        case K::Other:
            if (d.error < 0) {
                text = PortTextsWords::tr("%1: error de red.").arg(path);
            } else {
                text = PortTextsWords::tr("%1: error del sistema (%2).")
                           .arg(path, QString::fromStdString(SystemErrorText(d.error)));
            }
            break;
    }
    return text.toStdString();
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

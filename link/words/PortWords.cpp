/*
 * Turns a port diagnosis into one phrase for the user. PortProblemWords first looks the kind up in
 * a table of fixed phrases, then handles the kinds that need a group or a holder filled in, and
 * last falls back on the error number. Each phrase goes through the caller's FrameWords before
 * FillWords puts the arguments in, because the translation is looked up by the pattern with its
 * place holders still in it.
 */
#include "link/words/PortWords.h"

namespace hb27 {
namespace {

using K = PortDiagnosis::Kind;

// The kinds whose words need nothing but themselves.
constexpr struct {
    // At most one row per kind has any effect: the search stops at the first match. A kind whose
    // phrase has a place holder does not belong here, as these words are shown without filling.
    K kind;
    const char* words;
} kPlainWords[] = {
    {K::Missing, QT_TRANSLATE_NOOP("hb27::PortWords", "no existe (¿adaptador desconectado?)")},
    {K::NoDevice, QT_TRANSLATE_NOOP("hb27::PortWords",
                                    "no hay ningún dispositivo detrás (¿adaptador desconectado?)")},
    {K::LineCut, QT_TRANSLATE_NOOP("hb27::PortWords",
                                   "la línea se ha cortado (¿cable o adaptador desconectado?)")},
    {K::NotSerial, QT_TRANSLATE_NOOP("hb27::PortWords", "no es un puerto serie")},
    {K::Denied, QT_TRANSLATE_NOOP("hb27::PortWords", "permiso denegado")},
    {K::OwnerOnly, QT_TRANSLATE_NOOP("hb27::PortWords",
                                     "permiso denegado (sólo su propietario puede abrirlo; pida a "
                                     "quien administra el equipo acceso al dispositivo)")},
    {K::Refused, QT_TRANSLATE_NOOP("hb27::PortWords",
                                   "conexión rechazada (¿servidor apagado, puerto TCP equivocado u "
                                   "ocupado por otro usuario?)")},
    {K::NoRoute,
     QT_TRANSLATE_NOOP("hb27::PortWords",
                       "sin ruta hasta el servidor (¿red caída o dirección equivocada?)")},
    {K::TimedOut, QT_TRANSLATE_NOOP(
                      "hb27::PortWords",
                      "tiempo agotado: el servidor no contesta (¿apagado o tras un cortafuegos?)")},
    {K::NameUnresolved,
     QT_TRANSLATE_NOOP("hb27::PortWords",
                       "el nombre no se resuelve (¿bien escrito? ¿servidor de nombres?)")},
    {K::BadName, QT_TRANSLATE_NOOP("hb27::PortWords",
                                   "nombre de puerto de red incompleto (socket://HOST:PUERTO, "
                                   "rfc2217://HOST:PUERTO, modbus-tcp://HOST[:PUERTO])")},
    {K::ConnectionLost, QT_TRANSLATE_NOOP("hb27::PortWords",
                                          "el servidor cerró la conexión (¿se reinició, u otro "
                                          "usuario tomó el puerto?)")},
    {K::LineRefused, QT_TRANSLATE_NOOP("hb27::PortWords",
                                       "el servidor no acepta los ajustes de la línea (¿es un "
                                       "puerto RFC 2217? ¿admite esa velocidad?)")},
    {K::LineTimedOut, QT_TRANSLATE_NOOP("hb27::PortWords",
                                        "el servidor no confirmó los ajustes de la línea (¿es un "
                                        "puerto RFC 2217?)")},
    {K::GatewayNoPath,
     QT_TRANSLATE_NOOP("hb27::PortWords", "la pasarela no encuentra la ruta (excepción 0x0A)")},
    {K::GatewayNoAnswer,
     QT_TRANSLATE_NOOP("hb27::PortWords", "el panel no respondió a la pasarela (excepción 0x0B)")},
    {K::LooksTelnet,
     QT_TRANSLATE_NOOP("hb27::PortWords",
                       "el servidor habla Telnet: parece un puerto RFC 2217 (use rfc2217://)")},
};

// Says who holds the port, as exactly as the diagnosis allows; the tests run from the least known
// to the most, and each relies on the ones before it.
std::string BusyWords(const PortDiagnosis& d, const FrameWords& w) {
    const std::string pid = std::to_string(d.holderPid);
    // Zero or a negative number means no known process, so neither the number nor a name is shown.
    if (d.holderPid <= 0)
        return w(QT_TRANSLATE_NOOP("hb27::PortWords", "ocupado por otro programa"));
    // Tested before the name, so that our own process is told as "este mismo programa" even when
    // its name is known.
    if (d.holderIsUs)
        return FillWords(
            w(QT_TRANSLATE_NOOP("hb27::PortWords", "ocupado por este mismo programa (proceso %1)")),
            {pid});
    // The process is known but not its name; the pattern below would leave a gap where the name
    // goes.
    if (d.holderName.empty())
        return FillWords(w(QT_TRANSLATE_NOOP("hb27::PortWords", "ocupado por el proceso %1")),
                         {pid});
    return FillWords(
        w(QT_TRANSLATE_NOOP("hb27::PortWords", "ocupado por el programa %1 (proceso %2)")),
        {d.holderName, pid});
}

}  // namespace

// Gives an empty string only for K::None, unless a translation is itself empty; a kind without
// words of its own still gets a general phrase from the error number.
std::string PortProblemWords(const PortDiagnosis& d, const FrameWords& w) {
    for (const auto& plain : kPlainWords)
        if (plain.kind == d.kind) return w(plain.words);
    switch (d.kind) {
        // Decided by the kind alone: an error number left in the diagnosis is not told.
        case K::None:
            return {};
        // Logging in again is enough here, while NotInGroup below needs the usermod command first.
        case K::GroupNotInSession:
            return FillWords(w(QT_TRANSLATE_NOOP("hb27::PortWords",
                                                 "permiso denegado (su usuario ya está en el grupo "
                                                 "%1, pero esta sesión todavía no: cierre la "
                                                 "sesión y vuelva a entrar)")),
                             {d.group});
        // The group is given once and fills both %1, in the sentence and in the command.
        case K::NotInGroup:
            return FillWords(w(QT_TRANSLATE_NOOP("hb27::PortWords",
                                                 "permiso denegado (añada su usuario al grupo %1: "
                                                 "sudo usermod -aG %1 $USER, y vuelva a iniciar "
                                                 "la sesión)")),
                             {d.group});
        case K::Busy:
            return BusyWords(d, w);
        // A kind added to the enumeration without words lands here too, and the default keeps
        // compilers from warning about it.
        default:
            break;
    }
    // Negative values are not errno values, so they must not reach SystemErrorText; they get a
    // general network phrase without the number.
    if (d.error < 0) return w(QT_TRANSLATE_NOOP("hb27::PortWords", "error de red"));
    // The system's own text goes in as an argument, so a percent sign in it is left alone.
    return FillWords(w(QT_TRANSLATE_NOOP("hb27::PortWords", "error del sistema (%1)")),
                     {SystemErrorText(d.error)});
}

}  // namespace hb27

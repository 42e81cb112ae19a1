#pragma once
// How the dialogs that work at the speed of the wire (find, save, load) say things: an engine's
// result (ResultText, lang/Language.h), the line settings and the port, in the run's language.

#include <QString>

#include "jobs/PanelJobs.h"
#include "lang/Language.h"
#include "link/exchange/Engine.h"
#include "link/exchange/Link.h"

namespace hb27 {

// "COM 1" as the connection settings show it.
QString PortText(int portIndex);

// "19200 8e1"
QString LineText(int frameFormatIndex, int baudIndex);

// "No se puede abrir el puerto COM 1: /dev/ttyS0: no existe (¿adaptador desconectado?)."
QString PortFailureText(const Link& link);

// Why a job stopped: "No se pudo leer el bloque «lines» (registros 4006 x16): sin respuesta.",
// "Lectura cancelada en el bloque «lines».", ...
QString JobFailureText(const jobs::Failure& failure);

// " El panel responde a los 1.5 s; sube «Espera de respuesta» (ahora 1000 ms)." when a reply in
// the job just ended came only after the answer budget (it was taken, heard in the grace after
// it); empty otherwise. Told once: the journal forgets it.
QString SlowPanelNote(Link& link);

// "12 s", "3 min 05 s"
QString DurationText(double seconds);

// Opens the link's port at its settings when it is closed; true when it is open.
bool OpenLinkPort(Link& link);

}  // namespace hb27

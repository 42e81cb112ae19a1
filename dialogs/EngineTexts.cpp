/*
 * Words what the dialogs say about the serial line and its jobs: port and line settings, why a
 * port or a job failed, how long something takes. Two functions also act: SlowPanelNote takes the
 * late answers out of the link's journal, and OpenLinkPort opens the port. PortFailureText reads
 * its reason from the link's port, so it needs the same link on which the opening failed.
 */
#include "dialogs/EngineTexts.h"

#include "lang/Language.h"

#include <QCoreApplication>

#include <cmath>

#include "ui/PortTexts.h"
#include "ui/Texts.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct EngineTextsWords {
    Q_DECLARE_TR_FUNCTIONS(EngineTextsWords)
};
}  // namespace

QString PortText(int portIndex) {
    // Indices count from 0 and the names from 1, so index 0 is "COM 1".
    return EngineTextsWords::tr("COM %1").arg(portIndex + 1);
}

QString LineText(int frameFormatIndex, int baudIndex) {
    // An index outside its table falls back to a fixed entry, format 1 or speed 2, so the tables
    // are not read out of bounds.
    const int f =
        frameFormatIndex >= 0 && frameFormatIndex < int(FrameFormats.size()) ? frameFormatIndex : 1;
    const int b = baudIndex >= 0 && baudIndex < int(BaudRates.size()) ? baudIndex : 2;
    return QStringLiteral("%1 %2").arg(BaudRates[b]).arg(QString::fromLatin1(FrameFormats[f].text));
}

QString PortFailureText(const Link& link) {
    QString text = EngineTextsWords::tr("No se puede abrir el puerto %1")
                       .arg(PortText(link.settings.portIndex));
    const std::string reason = PortFailureReason(link.port);
    if (!reason.empty())
        text += QStringLiteral(": ") + QString::fromStdString(reason);
    else
        text += QLatin1Char('.');
    return text;
}

QString SlowPanelNote(Link& link) {
    const LateAnswers late = link.journal.TakeLate();
    if (late.count == 0) return {};
    // The delay is rounded to tenths of a second before FloatToStr gets it: 1460 ms gives 14.6,
    // then 15, then 1.5.
    return EngineTextsWords::tr(
               " El panel responde a los %1 s; sube «Espera de respuesta» (ahora %2 ms).")
        .arg(FloatToStr(std::round(late.slowestMs / 100.0) / 10.0))
        .arg(link.answerBudget.count());
}

QString JobFailureText(const jobs::Failure& f) {
    const QString range = EngineTextsWords::tr("%1 x%2").arg(f.range.first).arg(f.range.count);
    switch (f.during) {
        case jobs::During::Reading:
            if (f.cancelled)
                return EngineTextsWords::tr("Lectura cancelada en el bloque «%1».").arg(f.block);
            return EngineTextsWords::tr("No se pudo leer el bloque «%1» (registros %2): %3.")
                .arg(f.block, range, ResultText(f.result));
        case jobs::During::ReadingBack:
            if (f.cancelled)
                return EngineTextsWords::tr("Envío cancelado al releer el bloque «%1».")
                    .arg(f.block);
            return EngineTextsWords::tr("No se pudo releer el bloque «%1» (registros %2): %3.")
                .arg(f.block, range, ResultText(f.result));
        case jobs::During::Writing:
        case jobs::During::Changing:
            if (f.cancelled) return EngineTextsWords::tr("Envío cancelado.");
            // A refused change names the item and the panel's answer without registers; a refusal
            // during Writing gets the text with registers below.
            if (f.during == jobs::During::Changing && f.result.status == EngineStatus::Exception)
                return EngineTextsWords::tr("El panel rechazó «%1»: %2.")
                    .arg(f.block, ResultText(f.result));
            return EngineTextsWords::tr("No se pudo escribir el bloque «%1» (registros %2): %3.")
                .arg(f.block, range, ResultText(f.result));
    }
    return {};
}

QString DurationText(double seconds) {
    // Rounds up, and a negative time counts as 0: 59.2 becomes 60 and so "1 min 00 s", 184.3
    // becomes 185 and so "3 min 05 s".
    const long long s = std::max(0LL, static_cast<long long>(std::ceil(seconds)));
    if (s < 60) return EngineTextsWords::tr("%1 s").arg(s);
    return EngineTextsWords::tr("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

bool OpenLinkPort(Link& link) {
    // A port that is already open is left as it is, so settings changed since it was opened do not
    // take effect here.
    if (!link.portOpen()) {
        OpenPort(link, link.settings.portIndex, link.settings.frameFormatIndex,
                 link.settings.baudIndex);
    }
    return link.portOpen();
}

}  // namespace hb27

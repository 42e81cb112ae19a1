#include "ui/PortTexts.h"

#include <QCoreApplication>

#include "lang/Language.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct PortTextsWords {
    Q_DECLARE_TR_FUNCTIONS(PortTextsWords)
};
}  // namespace

std::string PortDiagnosisText(const PortDiagnosis& d) {
    if (d.kind == PortDiagnosis::Kind::None) return {};
    if (d.path.empty()) return PortTextsWords::tr("Puerto desconocido.").toStdString();
    // The words are hb27ctl's too (lang/, PortText); a window gives them as a sentence.
    return (QString::fromStdString(d.path) + QStringLiteral(": ") + PortText(d) + QLatin1Char('.'))
        .toStdString();
}

// DiagnosePort sorts the path and error into a kind first, so the wording matches that of a
// diagnosis already stored in a record.
std::string PortErrorReason(const std::string& path, int error) {
    return PortDiagnosisText(DiagnosePort(path, error));
}

// Works from what the port itself remembers, not from the journal. CommunicationError turns to it
// when the last journal entry gives no port text but its outcome is NoPort.
std::string PortFailureReason(const ModbusPort& port) {
    return PortErrorReason(port.lastOpenPath, port.lastOpenError);
}

// Changes the record in place; one whose direction has nothing to do with the port passes through
// untouched.
void WordPortRecord(FrameRecord& record) {
    // A missing reply carries facts when a gateway said why.
    const bool port = record.direction == FrameDirection::PortFailed ||
                      record.direction == FrameDirection::LineLost ||
                      (record.direction == FrameDirection::Missing &&
                       record.port.kind != PortDiagnosis::Kind::None);
    // A note already written is kept, so wording a record twice does no harm. With a kind of None
    // the note stays empty.
    if (port && record.note.empty()) record.note = PortDiagnosisText(record.port);
}

}  // namespace hb27

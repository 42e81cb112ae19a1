/*
 * Holds the doctor's sentences as constant pointers to Spanish literals; nothing here fills in or
 * translates them. QT_TRANSLATE_NOOP yields the literal unchanged and only marks it, so the same
 * text is both what an untranslated run shows and the key its translation is found by: changing
 * one letter here loses the translation until the catalogues follow. Findings are mostly told in
 * three parts, a Line saying what is wrong, an Evidence with the figures and an Action to take.
 * Place holders are numbered afresh in each string, so an argument list made for one seldom fits
 * another, even within one finding.
 */
#pragma once
// The line doctor's words (jobs/Doctor.h), written once in Spanish as the link's other words are
// and put into the run's language by whoever shows them (the context "hb27::FrameWords"). A %n
// stands for a number, a line ("9600 8n2"), a list, or the name of a setting as the front end
// calls it (hb27ctl "--timeout", the window «Espera de respuesta»).

#include "link/words/FrameWords.h"

namespace hb27::doctor_words {

// What the doctor does now.
inline constexpr const char* kStepPort =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Puerto: abriendo %1");
inline constexpr const char* kStepListen =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Escuchando el bus sin enviar nada (%1 s)");
// %1 and %2 are the address and the line being asked at; %3 and %4 count the progress, as in "(2
// de 5)".
inline constexpr const char* kStepAsk =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Preguntando al panel, dirección %1 a %2 (%3 de %4)");
inline constexpr const char* kStepSearch =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Buscando el panel: dirección %1 a %2");
inline constexpr const char* kStepDone = QT_TRANSLATE_NOOP("hb27::FrameWords", "Terminado");

// The settings as the window names them.
inline constexpr const char* kSettingAnswerBudget =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Espera de respuesta");
// The setting names are themselves arguments of the actions below. FillWords copies an argument as
// it is given, so a name has to be translated before it is filled in, or a Spanish name ends up
// inside a translated sentence.
inline constexpr const char* kSettingEcho = QT_TRANSLATE_NOOP("hb27::FrameWords", "Descartar eco");
inline constexpr const char* kSettingPort = QT_TRANSLATE_NOOP("hb27::FrameWords", "Puerto");
inline constexpr const char* kSettingAddress = QT_TRANSLATE_NOOP("hb27::FrameWords", "Dirección");
inline constexpr const char* kSettingFormat = QT_TRANSLATE_NOOP("hb27::FrameWords", "Tipo");
inline constexpr const char* kSettingSpeed = QT_TRANSLATE_NOOP("hb27::FrameWords", "Velocidad");

// The line comes first and the address second, the reverse of kElsewhereLine.
inline constexpr const char* kHealthyLine =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "El panel responde bien a %1, dirección %2");
// All the times here are in milliseconds, while the kSlow... strings take seconds: the same
// measurement needs converting before it goes into the other.
inline constexpr const char* kHealthyEvidence = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "%1 de %2 respuestas; tiempo de respuesta mín. %3 ms, mediana %4 ms, máx. %5 ms; "
    "espera %6 ms");
inline constexpr const char* kHealthyAction =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Nada que hacer");

inline constexpr const char* kPortLine =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "El puerto %1 no se abre");
// %1 follows "otro", so it reads as the setting's name and not as a path: with kSettingPort it
// gives "elija otro Puerto".
inline constexpr const char* kPortMissingAction =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Conecte el adaptador, o elija otro %1");
inline constexpr const char* kPortBusyAction =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Cierre el programa que lo tiene y vuelva a probar");
// One argument, the group, fills both places, since FillWords replaces a number wherever it
// occurs. $USER has no percent sign and stays for the shell to expand.
inline constexpr const char* kPortJoinAction =
    QT_TRANSLATE_NOOP("hb27::FrameWords",
                      "Únase al grupo %1 (sudo usermod -aG %1 $USER) y vuelva a iniciar la sesión");
// For an account that is already a member: group membership is taken on at login, so running
// usermod again would change nothing.
inline constexpr const char* kPortSessionAction = QT_TRANSLATE_NOOP(
    "hb27::FrameWords", "Vuelva a iniciar la sesión: su cuenta ya está en el grupo %1");
inline constexpr const char* kPortOtherAction =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Compruebe el adaptador y el %1 elegido");

// %1 is the delay found; the 1 ms to set instead is fixed text in kLatencyAction, whose own %1 is
// how to set it.
inline constexpr const char* kLatencyLine = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "El adaptador USB retiene los bytes %1 ms antes de entregarlos (latency_timer)");
inline constexpr const char* kLatencyEvidence =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 contiene %2");
inline constexpr const char* kLatencyAction =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Póngalo a 1 ms: %1");

inline constexpr const char* kMasterLine = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "Otro maestro pregunta en este bus: el portátil está en un bus que ya tiene maestro, "
    "quizá el bus de medida del panel");
// The closing words state that nothing was sent, so this evidence holds only for requests heard
// before the doctor's first own request. %3 and %4 take lists, of addresses and of function codes.
inline constexpr const char* kMasterEvidence = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "%1 peticiones en %2 s a las direcciones %3 (funciones %4), sin haber enviado nada");
// This promises the user that the doctor stays silent while another master is heard; a change to
// when the doctor sends has to keep that true or change the words.
inline constexpr const char* kMasterAction = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "Conecte el adaptador a los bornes del panel para el PC, no al bus de los medidores; "
    "el doctor no envía nada mientras oye a otro maestro");

inline constexpr const char* kEchoLine = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "El adaptador devuelve cada petición antes de la respuesta (el eco de un adaptador de "
    "2 hilos)");
inline constexpr const char* kEchoEvidence = QT_TRANSLATE_NOOP(
    "hb27::FrameWords", "%1 de %2 peticiones volvieron tal cual antes de la respuesta (%3)");
// Keeps %1 to %3 of kEchoEvidence and adds %4 and %5, the answers and requests once the echo was
// dropped.
inline constexpr const char* kEchoDroppedEvidence = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "%1 de %2 peticiones volvieron tal cual antes de la respuesta (%3); con el eco "
    "descartado, el panel respondió %4 de %5");
// With kSettingEcho as its argument this reads "Active Descartar eco".
inline constexpr const char* kEchoAction = QT_TRANSLATE_NOOP("hb27::FrameWords", "Active %1");

inline constexpr const char* kSlowLine =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "El panel responde más tarde de lo que se le espera");
inline constexpr const char* kSlowEvidence = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "%1 de %2 respuestas llegaron después de la espera, la más lenta a %3 s (mín. %4 s, "
    "mediana %5 s); espera %6 s");
// The count of missing answers is %7 although it stands before %6 in the sentence: %1 to %6 thus
// mean the same as in kSlowEvidence, and only one argument is added.
inline constexpr const char* kSlowMissingEvidence = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "%1 de %2 respuestas llegaron después de la espera, la más lenta a %3 s (mín. %4 s, "
    "mediana %5 s), y %7 no llegaron; espera %6 s");
// The numbering differs from the two strings above: %2 is the limit after which answers were no
// longer expected, and the wait is %3 instead of %6.
inline constexpr const char* kSlowBeyondEvidence = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "%1 respuestas válidas llegaron cuando ya no se esperaban, más de %2 s después de la "
    "petición; espera %3 s");
// The new value is in seconds, for example "Suba Espera de respuesta a 2 s".
inline constexpr const char* kSlowAction = QT_TRANSLATE_NOOP("hb27::FrameWords", "Suba %1 a %2 s");

inline constexpr const char* kNoisyLine =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Respuestas dañadas: ruido en la línea");
// The last percent sign is a literal one. No digit follows it, so FillWords keeps it: 3, 40 and 7
// give "3 de 40 respuestas dañadas (CRC incorrecto): 7 %".
inline constexpr const char* kNoisyEvidence =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 de %2 respuestas dañadas (CRC incorrecto): %3 %");
inline constexpr const char* kNoisyAction = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "Revise la terminación (120 Ω en los dos extremos del bus), la malla y las conexiones "
    "de A y B; si sigue, baje %1");

inline constexpr const char* kNoFramesLine =
    QT_TRANSLATE_NOOP("hb27::FrameWords",
                      "Llegan bytes, pero nunca una trama válida, con ningún formato ni velocidad");
inline constexpr const char* kInvertedLine = QT_TRANSLATE_NOOP(
    "hb27::FrameWords", "Llegan bytes con cada bit invertido: A y B están cruzados");
inline constexpr const char* kNoFramesEvidence =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "%1 bytes a %2, ninguna trama válida (p. ej. %3)");
// %3 is a count of valid frames here and the sample moves to %4, whereas in kNoFramesEvidence %3
// is the sample itself.
inline constexpr const char* kInvertedEvidence = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "%1 bytes a %2, ninguna trama válida; leídos con los bits invertidos, %3 son tramas "
    "válidas (p. ej. %4)");
// The speeds in brackets are examples of ones the search does not try; they are plain text and
// have to be changed by hand if the list of speeds ever takes them in.
inline constexpr const char* kNoFramesAction = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "Por orden: 1) A y B cruzados: intercambie los dos hilos; 2) otro protocolo en el bus "
    "(no Modbus RTU): compruebe qué equipo contesta; 3) una velocidad fuera de la lista "
    "(28800, 76800): compruebe la del panel en su menú");

// Address first, then the line where the panel was found. kElsewhereEvidence has them the other
// way round and means the settings that got no answer, so mixing up the two lists would send the
// user back to the wrong settings.
inline constexpr const char* kElsewhereLine =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "El panel responde en otros ajustes: dirección %1, %2");
inline constexpr const char* kElsewhereEvidence = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "a %1, dirección %2, no respondió nada; la búsqueda lo encontró tras %3 pruebas");
// Three pairs of a setting's name and its value, for example "Use Dirección 5, Tipo 8n2 y
// Velocidad 9600".
inline constexpr const char* kElsewhereAction =
    QT_TRANSLATE_NOOP("hb27::FrameWords", "Use %1 %2, %3 %4 y %5 %6");

inline constexpr const char* kNothingLine = QT_TRANSLATE_NOOP(
    "hb27::FrameWords", "No llega ni un byte: el panel no contesta con ningún ajuste");
// The place holders do not appear in numeric order: %3, what was asked, comes before %2, the
// number of requests. Arguments go by number, not by their place in the sentence.
inline constexpr const char* kNothingEvidence =
    QT_TRANSLATE_NOOP("hb27::FrameWords",
                      "ni un byte en %1 s: ni escuchando, ni tras preguntar a %3 (peticiones: %2), "
                      "ni en la búsqueda en %4 ajustes de formato y velocidad, direcciones %5");
inline constexpr const char* kNothingAction = QT_TRANSLATE_NOOP(
    "hb27::FrameWords",
    "Compruebe por orden: 1) que el panel tiene alimentación; 2) los hilos A y B (pruebe a "
    "cruzarlos); 3) la terminación de 120 Ω en los extremos del bus; 4) los LED del "
    "adaptador: TX parpadea al enviar, RX cuando contesta el panel");

// A text shown as it is (already in the run's language, or no words at all): not translated.
inline constexpr const char* kAsIs = "%1";

}  // namespace hb27::doctor_words

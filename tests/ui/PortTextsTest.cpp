// A port's failure in the words the windows, the monitor and the status line give it: the cause
// and what to do about it.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "ui/PortTexts.h"

namespace hb27 {
namespace {

using K = PortDiagnosis::Kind;

// Fields not passed here keep the defaults of PortDiagnosis, so a row sets only the facts its
// wording depends on.
PortDiagnosis Facts(K kind, std::string path, int error = 0) {
    PortDiagnosis d;
    d.kind = kind;
    d.path = std::move(path);
    d.error = error;
    return d;
}

// Always a busy /dev/ttyUSB0. A pid of 0 with an empty name stands for a holder that could not be
// found.
PortDiagnosis Held(long pid, std::string name, bool us = false) {
    PortDiagnosis d = Facts(K::Busy, "/dev/ttyUSB0", EBUSY);
    d.holderPid = pid;
    d.holderName = std::move(name);
    d.holderIsUs = us;
    return d;
}

// Always a refused /dev/ttyS0 (EACCES), so rows built with it differ only in kind and group. The
// group is expected in the text of the NotInGroup and GroupNotInSession rows, while the OwnerOnly
// text leaves "root" out.
PortDiagnosis OfGroup(K kind, std::string group) {
    PortDiagnosis d = Facts(kind, "/dev/ttyS0", EACCES);
    d.group = std::move(group);
    return d;
}

// The facts are made by hand, so no port, group or process has to exist on the machine running the
// test. Whole sentences are compared, punctuation included. Kind None gives an empty text, and
// Missing with an empty path gives a sentence without the "path: " prefix. For a busy port the
// wording follows what is known of the holder: pid 4321 with "minicom" gives both, pid 4321 alone
// gives just the process, and pid 0 gives "otro programa". With holderIsUs set the name is
// dropped, so "hb27" does not appear.
TEST(PortDiagnosisText, NamesTheCauseAndWhatToDo) {
    const struct {
        const char* name;
        PortDiagnosis diagnosis;
        std::string text;
    } cases[] = {
        {"none", Facts(K::None, "/dev/ttyS0"), ""},
        {"missing", Facts(K::Missing, "/dev/ttyUSB7", ENOENT),
         "/dev/ttyUSB7: no existe (¿adaptador desconectado?)."},
        {"unknown port", Facts(K::Missing, "", ENOENT), "Puerto desconocido."},
        {"no hardware", Facts(K::NoDevice, "/dev/ttyS5", EIO),
         "/dev/ttyS5: no hay ningún dispositivo detrás (¿adaptador desconectado?)."},
        {"line cut", Facts(K::LineCut, "/dev/ttyUSB0", EPIPE),
         "/dev/ttyUSB0: la línea se ha cortado (¿cable o adaptador desconectado?)."},
        {"not a tty", Facts(K::NotSerial, "/tmp/plain-file", ENOTTY),
         "/tmp/plain-file: no es un puerto serie."},
        {"busy, holder unknown", Held(0, ""), "/dev/ttyUSB0: ocupado por otro programa."},
        {"busy, holder by name", Held(4321, "minicom"),
         "/dev/ttyUSB0: ocupado por el programa minicom (proceso 4321)."},
        {"busy, holder without a name", Held(4321, ""),
         "/dev/ttyUSB0: ocupado por el proceso 4321."},
        {"busy, this program", Held(77, "hb27", true),
         "/dev/ttyUSB0: ocupado por este mismo programa (proceso 77)."},
        {"denied", Facts(K::Denied, "/dev/ttyS0", EACCES), "/dev/ttyS0: permiso denegado."},
        {"owner only", OfGroup(K::OwnerOnly, "root"),
         "/dev/ttyS0: permiso denegado (sólo su propietario puede abrirlo; pida a quien "
         "administra el equipo acceso al dispositivo)."},
        {"not in the group", OfGroup(K::NotInGroup, "dialout"),
         "/dev/ttyS0: permiso denegado (añada su usuario al grupo dialout: sudo usermod -aG "
         "dialout $USER, y vuelva a iniciar la sesión)."},
        {"group not in this session", OfGroup(K::GroupNotInSession, "uucp"),
         "/dev/ttyS0: permiso denegado (su usuario ya está en el grupo uucp, pero esta sesión "
         "todavía no: cierre la sesión y vuelva a entrar)."},
        // The system's words for it, the same on every desktop, inside a sentence of ours.
        {"another error", Facts(K::Other, "/dev/ttyS0", EINVAL),
         "/dev/ttyS0: error del sistema (Invalid argument)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PortDiagnosisText(c.diagnosis), c.text);
    }
}

// The same sentences, this time from a path and an errno value instead of ready facts. The EBUSY
// row uses a file that no other program holds, so the text must fall back to "otro programa".
// Error 0 means no failure and gives an empty reason, even though the path exists.
TEST(PortErrorReason, LooksIntoThePathNow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("plain-file")).toStdString();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before any row looks at it.
    std::ofstream(file) << "x";
    const struct {
        const char* name;
        std::string path;
        int error;
        std::string reason;
    } cases[] = {
        {"missing", "/dev/ttyUSB7", ENOENT, "/dev/ttyUSB7: no existe (¿adaptador desconectado?)."},
        {"no hardware", "/dev/ttyS5", EIO,
         "/dev/ttyS5: no hay ningún dispositivo detrás (¿adaptador desconectado?)."},
        {"not a tty", file, ENOTTY, file + ": no es un puerto serie."},
        {"busy, holder unknown", file, EBUSY, file + ": ocupado por otro programa."},
        {"none", file, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PortErrorReason(c.path, c.error), c.reason);
    }
}

// Port 0 is led to each path through HB27_COM1. A regular file and a directory fail differently at
// system level, yet both must end in the same "no es un puerto serie".
TEST(PortFailureReason, WhyTheLastOpenFailed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.filePath(QStringLiteral("plain-file")).toStdString();
    std::ofstream(file) << "x";
    const char* old = std::getenv("HB27_COM1");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable. After this, `old` is only tested for null.
    const std::string saved = old ? old : "";
    for (const std::string& path : {file, dir.path().toStdString()}) {
        SCOPED_TRACE(path);
        setenv("HB27_COM1", path.c_str(), 1);
        // A new Link for each path, so the failure kept from the file cannot be mistaken for that
        // of the directory.
        Link link;
        EXPECT_EQ(OpenPort(link, 0, 1, 2), -1);
        EXPECT_EQ(PortFailureReason(link.port), path + ": no es un puerto serie.");
        // The journal keeps the facts of the failure; worded, they say the same.
        EXPECT_FALSE(EnsurePortOpen(link));
        EXPECT_EQ(PortDiagnosisText(link.journal.Last().port), path + ": no es un puerto serie.");
    }
    // Null from getenv means the variable was not set, which is not the same as set to an empty
    // text, so the two cases are restored differently. The checks in the loop are EXPECTs, which
    // do not leave the test when they fail, so this is still reached.
    if (old)
        setenv("HB27_COM1", saved.c_str(), 1);
    else
        unsetenv("HB27_COM1");

    // A port that was never opened has no failure to tell. With an error but no path recorded, the
    // reason is the one for an unknown port, as in the "unknown port" row above.
    ModbusPort port;
    EXPECT_EQ(PortFailureReason(port), "");
    port.lastOpenError = ENOENT;
    EXPECT_EQ(PortFailureReason(port), "Puerto desconocido.");
}

// WordPortRecord writes the sentence into the record's own note, and only for the directions
// PortFailed and LineLost.
TEST(WordPortRecord, OnlyRowsOfAPortThatFailedOrALineLost) {
    FrameRecord failed;
    failed.direction = FrameDirection::PortFailed;
    failed.port = Facts(K::Missing, "/dev/ttyUSB7", ENOENT);
    WordPortRecord(failed);
    EXPECT_EQ(failed.note, "/dev/ttyUSB7: no existe (¿adaptador desconectado?).");

    FrameRecord lost;
    lost.direction = FrameDirection::LineLost;
    lost.port = Facts(K::LineCut, "/dev/ttyUSB0", EPIPE);
    WordPortRecord(lost);
    EXPECT_EQ(lost.note,
              "/dev/ttyUSB0: la línea se ha cortado (¿cable o adaptador desconectado?).");

    // The copy already carries a note. It is replaced by a text the function would not produce, so
    // an overwrite would show.
    FrameRecord worded = failed;
    worded.note = "ya dicho";
    WordPortRecord(worded);
    EXPECT_EQ(worded.note, "ya dicho");

    // The direction keeps its default while the port facts are those of a real failure. The note
    // must stay empty: the direction decides, not the presence of facts.
    FrameRecord request;
    request.port = failed.port;
    WordPortRecord(request);
    EXPECT_EQ(request.note, "");
}

}  // namespace
}  // namespace hb27

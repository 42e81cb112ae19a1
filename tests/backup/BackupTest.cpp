// The backup file, the fields of the blocks, the checks before a restore and the comparison.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstring>

#include "backup/Backup.h"

namespace hb27::backup {
namespace {

// Copies the four bytes unchanged, so 10.5f gives 0x41280000 and not the integer 10. memcpy does
// it because reading a float through an integer pointer breaks the C++ aliasing rules.
std::uint32_t FloatBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// A panel as a technician leaves it: every block filled with values its screens accept.
Backup GoodBackup() {
    // The tests change one value at a time in a copy of this backup, so it has to pass
    // CheckForRestore by itself, comm included. Otherwise a problem of its own could come first in
    // the list and hide the one under test.
    Backup b;
    b.savedAt = QDateTime::fromString("2026-12-16T10:00:00+01:00", Qt::ISODate);
    // The same settings as the comm block in the next line: address 7, format code 2 for 8e1,
    // speed code 4 for 19200.
    b.panel = {7, "8e1", 19200};
    b.blocks["comm"] = {{4000, 7}, {4001, 2}, {4002, 4}};
    b.blocks["bus"] = {{4003, 3}, {4004, 1}, {4005, 9}};
    Registers lines;
    for (int n = 0; n < 4; ++n) {
        lines[4006 + 4 * n] = 5;
        lines[4007 + 4 * n] = 1;
        // Holds an offset from 7500, not the register number: 110 stands for 7610, which is what
        // the field line1.register shows.
        lines[4008 + 4 * n] = 110 + n;
        lines[4009 + 4 * n] = n == 0 ? 1 : 0;
        lines[7610 + 2 * n] = FloatBits(10.5f);
        lines[7611 + 2 * n] = FloatBits(12.3f);
    }
    b.blocks["lines"] = lines;
    // Month and day share one register as month * 100 + day, so 1216 is 16 December.
    b.blocks["clock"] = {{4022, 2026}, {4023, 1216}, {4024, 1405}};
    // Times of day are packed as hour * 100 + minute: 630 is 06:30 and 2115 is 21:15.
    b.blocks["brightness"] = {{4025, 80}, {4026, 20}, {4027, 630}, {4028, 2115}};
    // In 4030 each device has its own bit. 0x0005 sets bits 0 and 2, so devices 1 and 3 show as
    // set and device 2 as clear.
    b.blocks["status"] = {{4029, 0x8000}, {4030, 0x0005}};
    Registers slaves;
    // Fifty registers make ten slave records of five: address, base, count, type and period. All
    // of them must be present, because a file that lacks a register of its block is refused.
    // Address 0 marks a slave that is not polled.
    for (int r = 4300; r < 4350; ++r)
        slaves[r] = 0;
    slaves[4300] = 5;
    slaves[4301] = 65535;
    slaves[4302] = 2;
    slaves[4303] = 6;
    slaves[4304] = 10;
    b.blocks["slaves"] = slaves;
    // 7645 and 7646 are read but never written, which is why a NaN in 7645 must not stop a
    // restore. The other four have to be finite.
    b.blocks["recalibration"] = {{7643, FloatBits(1.25f)},
                                 {7644, FloatBits(-1.0f)},
                                 {7645, 0x7FC00000},  // a NaN nobody writes
                                 {7646, 0},
                                 {7647, FloatBits(1.0f)},
                                 {7648, FloatBits(0.0f)}};
    return b;
}

// For looking into the JSON without going through FromJson. Text that does not parse gives an
// empty object, so later lookups yield default values and the expectations fail.
QJsonObject Parse(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

TEST(BackupFile, RoundTripKeepsEveryRegisterAndReadsAsPeopleDo) {
    const Backup b = GoodBackup();
    const QByteArray json = ToJson(b);
    // A QJsonObject keeps its keys sorted and would put "blocks" ahead of "format", so this fails
    // if the whole backup is written as one such object. The edits in
    // BadFilesAreRefusedWithWhereAndWhy also depend on this exact spacing.
    EXPECT_TRUE(json.startsWith("{\n    \"format\": \"hb27-backup\",\n    \"version\": 1,"))
        << json.left(80).constData();

    const Loaded loaded = FromJson(json);
    // Must be an ASSERT, since the lines below dereference loaded.backup. The streamed first() is
    // evaluated only on failure, when the list has an entry.
    ASSERT_TRUE(loaded.problems.isEmpty()) << loaded.problems.first().Text().toStdString();
    EXPECT_EQ(loaded.backup->blocks, b.blocks);
    EXPECT_EQ(loaded.backup->panel.address, 7);
    EXPECT_EQ(loaded.backup->panel.format, "8e1");
    EXPECT_EQ(loaded.backup->savedAt, b.savedAt);
    EXPECT_TRUE(loaded.backup->panel.port.isEmpty());
    // Without a port the key is left out altogether, not written as an empty string.
    EXPECT_FALSE(Parse(json).value("panel").toObject().contains("port"));

    // A panel reached through the network keeps the port's name.
    Backup remote = b;
    remote.panel.port = "rfc2217://10.0.0.5:7001";
    const QByteArray remoteJson = ToJson(remote);
    EXPECT_EQ(Parse(remoteJson).value("panel").toObject().value("port").toString(),
              "rfc2217://10.0.0.5:7001");
    EXPECT_EQ(FromJson(remoteJson).backup->panel.port, "rfc2217://10.0.0.5:7001");

    const QJsonObject blocks = Parse(json).value("blocks").toObject();
    const QJsonObject brightness = blocks.value("brightness").toObject().value("fields").toObject();
    EXPECT_EQ(brightness.value("day").toInt(), 80);
    EXPECT_EQ(brightness.value("dayStart").toString(), "06:30");
    EXPECT_EQ(brightness.value("nightStart").toString(), "21:15");
    const QJsonObject lines = blocks.value("lines").toObject();
    EXPECT_EQ(lines.value("fields").toObject().value("line1.format").toString(), "0.0");
    EXPECT_EQ(lines.value("fields").toObject().value("line1.register").toInt(), 7610);
    EXPECT_EQ(lines.value("fields").toObject().value("line1.alarm").toBool(), true);
    // 12.3 as people wrote it, and the bit pattern that keeps it exactly.
    EXPECT_EQ(lines.value("fields").toObject().value("line1.alarm2").toDouble(), 12.3);
    // Read as a double because bit patterns above 0x7FFFFFFF, those of negative floats, do not fit
    // an int. A double holds any 32-bit value exactly.
    EXPECT_EQ(lines.value("registers").toObject().value("7611").toDouble(), 0x4144CCCD);
    const QJsonObject comm = blocks.value("comm").toObject().value("fields").toObject();
    EXPECT_EQ(comm.value("baud").toInt(), 19200);
    EXPECT_EQ(comm.value("format").toString(), "8e1");
    const QJsonObject bus = blocks.value("bus").toObject().value("fields").toObject();
    // The register counts steps of 100 ms, so 3 is shown as 300.
    EXPECT_EQ(bus.value("timeout").toInt(), 300);
    EXPECT_EQ(bus.value("baud").toInt(), 115200);
    const QJsonObject slaves = blocks.value("slaves").toObject().value("fields").toObject();
    EXPECT_EQ(slaves.value("slave1.type").toString(), "float");
    EXPECT_EQ(slaves.value("slave1.base").toInt(), 65535);
    const QJsonObject recal = blocks.value("recalibration").toObject().value("fields").toObject();
    // JSON has no number for NaN, so the field carries the text "nan" while the register keeps the
    // bits.
    EXPECT_EQ(recal.value("reserved7645").toString(), "nan");
    const QJsonObject status = blocks.value("status").toObject().value("fields").toObject();
    EXPECT_TRUE(status.value("service").toBool());
    EXPECT_TRUE(status.value("device1").toBool());
    EXPECT_FALSE(status.value("device2").toBool());
    EXPECT_TRUE(status.value("device3").toBool());
    // Passing true includes the comm block, which shows that the unmodified backup is acceptable
    // in every block that gets checked.
    EXPECT_TRUE(CheckForRestore(*loaded.backup, true).isEmpty());
}

TEST(BackupFile, SaveAndLoadThroughAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.json");
    // SaveFile returns the reason for a failure, and an empty string on success.
    ASSERT_EQ(SaveFile(path, GoodBackup()), QString());
    const Loaded loaded = LoadFile(path);
    ASSERT_TRUE(loaded.backup);
    EXPECT_EQ(loaded.backup->blocks, GoodBackup().blocks);
    const Loaded missing = LoadFile(dir.filePath("none.json"));
    ASSERT_EQ(missing.problems.size(), 1);
    EXPECT_TRUE(missing.problems[0].Text().startsWith("file: "))
        << missing.problems[0].Text().toStdString();
    // Missing folders are not created; the save reports an error instead.
    EXPECT_FALSE(SaveFile(dir.filePath("no/such/folder/x.json"), GoodBackup()).isEmpty());
}

// One way to spoil a good file. The edit gets its own copy of the text, so no case affects the
// next.
struct BadFile {
    const char* name;
    std::function<QByteArray(QByteArray)> edit;
    const char* says;  // part of the first problem's text
};

QByteArray Replace(QByteArray text, const char* from, const char* to) {
    // If the writer's layout changes, the search text is no longer found and the edit would
    // silently do nothing; this reports it. It is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(text.contains(from)) << from;
    return text.replace(from, to);
}

TEST(BackupFile, BadFilesAreRefusedWithWhereAndWhy) {
    // Some edits cause two problems, and the order is part of the test. Renaming 4025 to 4040 or
    // 4022 also leaves 4025 missing, yet the foreign register must be reported first. Changing
    // only the field "day" to 90 is refused too, because a field has to agree with its register,
    // which still holds 80.
    const BadFile cases[] = {
        {"malformed", [](QByteArray t) { return Replace(t, "\"version\": 1,", "\"version\" 1,"); },
         "file: not valid JSON"},
        {"truncated", [](QByteArray t) { return t.left(t.size() / 2); }, "file: not valid JSON"},
        {"empty", [](QByteArray) { return QByteArray(); }, "file: not valid JSON"},
        {"an array", [](QByteArray) { return QByteArray("[1, 2]"); }, "not an hb27 backup"},
        {"foreign format",
         [](QByteArray t) { return Replace(t, "\"hb27-backup\"", "\"other-backup\""); },
         "file: not an hb27 backup"},
        {"newer version",
         [](QByteArray t) { return Replace(t, "\"version\": 1,", "\"version\": 2,"); },
         "file: version 2 is not one this program reads"},
        {"unknown block",
         [](QByteArray t) { return Replace(t, "\"brightness\": {", "\"glow\": {"); },
         "glow: no such block"},
        {"register of no block",
         [](QByteArray t) { return Replace(t, "\"4025\": 80", "\"4040\": 80"); },
         "brightness: register 4040: not a register of this block"},
        {"register of another block",
         [](QByteArray t) { return Replace(t, "\"4025\": 80", "\"4022\": 80"); },
         "brightness: register 4022: not a register of this block"},
        {"register missing", [](QByteArray t) { return Replace(t, "\"4025\": 80,", ""); },
         "brightness: register 4025: missing"},
        {"too wide for 16 bits",
         [](QByteArray t) { return Replace(t, "\"4025\": 80", "\"4025\": 65536"); },
         "brightness: register 4025: 65536 is not a whole number within 0..65535"},
        {"negative", [](QByteArray t) { return Replace(t, "\"4025\": 80", "\"4025\": -1"); },
         "brightness: register 4025: -1 is not a whole number"},
        {"fraction", [](QByteArray t) { return Replace(t, "\"4025\": 80", "\"4025\": 80.5"); },
         "brightness: register 4025: 80.5 is not a whole number"},
        {"text", [](QByteArray t) { return Replace(t, "\"4025\": 80", "\"4025\": \"80\""); },
         "brightness: register 4025: the value is not a whole number"},
        {"field disagrees", [](QByteArray t) { return Replace(t, "\"day\": 80", "\"day\": 90"); },
         "brightness: field day: 90 disagrees with its registers, which hold 80 %"},
        {"unknown field", [](QByteArray t) { return Replace(t, "\"day\": 80", "\"dawn\": 80"); },
         "brightness: field dawn: no such field"},
    };
    const QByteArray good = ToJson(GoodBackup());
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = FromJson(c.edit(good));
        // A file with any of these problems yields no backup at all, not a partly filled one.
        EXPECT_FALSE(loaded.backup);
        ASSERT_FALSE(loaded.problems.isEmpty());
        EXPECT_TRUE(loaded.problems.first().Text().contains(QString::fromUtf8(c.says)))
            << loaded.problems.first().Text().toStdString();
    }
}

// Values a file may hold but its screen would never send: refused before anything is written.
TEST(BackupFile, ValuesOutsideWhatTheScreensAcceptAreNotRestored) {
    // One register of the good backup is overwritten with value, then the whole backup is checked
    // with or without comm.
    struct Case {
        const char* block;
        int reg;
        std::uint32_t value;
        bool withComm;
        const char* says;  // empty: acceptable
    };
    const Case cases[] = {
        {"lines", 4006, 0, false, "lines: register 4006 (line1.digits): 0 is outside 1..20"},
        {"lines", 4010, 0, false, ""},
        {"lines", 4010, 21, false, "register 4010 (line2.digits): 21 is outside 0..20"},
        {"lines", 4007, 4, false, "register 4007 (line1.format): 4 is no number format code"},
        {"lines", 4008, 150, false, "register 4008 (line1.register): 150 is outside 0..149"},
        {"lines", 4009, 2, false, "4009 (line1.alarm): 2 is neither 0 (off) nor 1 (on)"},
        {"lines", 7610, 0x7F800000, false, "7610 (line1.alarm1): inf is not a finite number"},
        {"lines", 7611, 0xFFC00000, false, "7611 (line1.alarm2): nan is not a finite number"},
        {"brightness", 4025, 101, false, "4025 (day): 101 is outside 0..100"},
        {"brightness", 4027, 2400, false, "4027 (dayStart): 2400 is no time of day"},
        {"brightness", 4028, 1260, false, "4028 (nightStart): 1260 is no time of day"},
        {"bus", 4003, 0, false, "4003 (timeout): 0 is outside 1..50 (100..5099 ms)"},
        {"bus", 4003, 51, false, "51 is outside 1..50"},
        {"bus", 4005, 10, false, "4005 (baud): 10 is no speed code"},
        {"slaves", 4302, 0, false, "4302 (slave1.count): 0 is outside 1..10"},
        {"slaves", 4304, 61, false, "4304 (slave1.period): 61 is outside 1..60"},
        {"slaves", 4303, 65535, false, "4303 (slave1.type): 65535 is no value type code"},
        {"slaves", 4305, 248, false, "4305 (slave2.address): 248 is outside 0..247"},
        {"slaves", 4307, 0, false, ""},  // slave 2 is not polled: its record is not looked at
        {"recalibration", 7643, 0x7FC00000, false, "7643 (input1.a): nan is not a finite"},
        {"recalibration", 7646, 0x7FC00000, false, ""},  // never written
        {"comm", 4000, 0, false, ""},                    // comm only with --with-comm
        {"comm", 4000, 0, true, "comm: register 4000 (address): 0 is outside 1..247"},
        {"comm", 4002, 5, true, "4002 (baud): 5 is no speed code"},
        {"clock", 4023, 1332, true, ""},  // never restored
        {"status", 4029, 0xFFFF, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " " + std::to_string(c.reg));
        // Built afresh for each case, so an earlier bad value cannot cause the problem found here.
        Backup b = GoodBackup();
        b.blocks[c.block][c.reg] = c.value;
        const QList<Problem> problems = CheckForRestore(b, c.withComm);
        if (!*c.says) {
            EXPECT_TRUE(problems.isEmpty()) << problems.first().Text().toStdString();
        } else {
            // ASSERT, because problems[0] on an empty list would be invalid.
            ASSERT_FALSE(problems.isEmpty());
            EXPECT_TRUE(problems[0].Text().contains(QString::fromUtf8(c.says)))
                << problems[0].Text().toStdString();
        }
    }
}

TEST(Fields, SetAsPeopleTypeThem) {
    // One typed text for one field, with either the register value it must produce or part of the
    // reason for refusing it.
    struct Case {
        const char* block;
        const char* field;
        const char* text;
        int reg;
        std::uint32_t value;  // ignored when an error is expected
        const char* error;    // part of the reason, empty when accepted
    };
    // Conversions worth tracing: "6:05" becomes 6 * 100 + 5 = 605, register "7649" becomes 7649 -
    // 7500 = 149, and timeout "250" drops to 2 steps of 100 ms. A base of "-1" wraps to 65535 in
    // 16 bits. Clearing device3 takes bit 2 out of 0x0005 and leaves 0x0001. "8O1" shows that
    // upper case is accepted for the format, and "4,5" that a decimal comma is not.
    const Case cases[] = {
        {"brightness", "day", "75", 4025, 75, ""},
        {"brightness", "day", "101", 4025, 0, "within 0..100"},
        {"brightness", "day", "7.5", 4025, 0, "not a whole number"},
        {"brightness", "dayStart", "6:05", 4027, 605, ""},
        {"brightness", "nightStart", "24:00", 4028, 0, "no time of day"},
        {"lines", "line1.format", "0.00", 4007, 2, ""},
        {"lines", "line1.format", "0,00", 4007, 0, "not one of 0, 0.0, 0.00, 0.000"},
        {"lines", "line2.register", "7649", 4012, 149, ""},
        {"lines", "line2.register", "7650", 4012, 0, "7500..7649"},
        {"lines", "line3.alarm", "on", 4017, 1, ""},
        {"lines", "line1.alarm1", "1.5e3", 7610, 0x44BB8000, ""},
        {"lines", "line1.alarm1", "4,5", 7610, 0, "use a point"},
        {"lines", "line1.alarm1", "1e39", 7610, 0, "beyond single precision"},
        {"lines", "line1.alarm1", "nan", 7610, 0, "no number"},
        {"bus", "timeout", "250", 4003, 2, ""},
        {"bus", "timeout", "99", 4003, 0, "100..5099"},
        {"bus", "baud", "76800", 4005, 8, ""},
        {"comm", "baud", "38400", 4002, 6, ""},
        {"comm", "baud", "28800", 4002, 0, "not one of"},
        {"comm", "format", "8O1", 4001, 3, ""},
        {"slaves", "slave3.base", "-1", 4311, 65535, ""},
        {"slaves", "slave3.type", "unsigned long", 4313, 5, ""},
        {"slaves", "slave11.type", "int", 0, 0, "no field 'slave11.type' in slaves"},
        {"clock", "date", "2027-02-28", 4023, 228, ""},
        {"clock", "date", "2027-02-30", 4023, 0, "no date"},
        {"status", "device3", "clear", 4030, 0x0001, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.text);
        Registers regs = GoodBackup().blocks[c.block];
        // Kept to show that a refused text leaves the whole block as it was, not only the register
        // named in the case.
        const Registers before = regs;
        const QString error = SetField(*FindBlock(c.block), c.field, c.text, regs);
        if (!*c.error) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(regs[c.reg], c.value);
        } else {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
            EXPECT_EQ(regs, before);
        }
    }
}

TEST(Diff, ShowsTheWrittenFieldsThatWouldChange) {
    const Backup panel = GoodBackup();
    Backup file = GoodBackup();
    // The returned error is not looked at here; a refused text would leave the field unchanged and
    // the count of two differences below would fail.
    SetField(*FindBlock("brightness"), "day", "75", file.blocks["brightness"]);
    SetField(*FindBlock("brightness"), "dayStart", "07:00", file.blocks["brightness"]);
    file.blocks["recalibration"][7645] = 0;  // read but never written: not a change
    const QList<Difference> b =
        Diff(*FindBlock("brightness"), panel.blocks.at("brightness"), file.blocks.at("brightness"));
    // Only the two changed fields may appear, although the block has four. ASSERT guards the
    // indexing that follows.
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].field, "day");
    // Differences carry the display text with its unit, not the raw register value: 80 is "80 %",
    // and 700 is "07:00".
    EXPECT_EQ(b[0].panel, "80 %");
    EXPECT_EQ(b[0].file, "75 %");
    EXPECT_EQ(b[1].field, "dayStart");
    EXPECT_EQ(b[1].file, "07:00");
    // 7645 now differs, a NaN against 0, but a restore would not write it, so there is nothing to
    // show.
    EXPECT_TRUE(Diff(*FindBlock("recalibration"), panel.blocks.at("recalibration"),
                     file.blocks.at("recalibration"))
                    .isEmpty());
}

TEST(Fields, FloatsShowAsTheyWereTyped) {
    // The text is the shortest one that reads back as the same float. Widened to double, 12.3f is
    // about 12.3000002, and those extra digits must not appear.
    EXPECT_EQ(FloatText(12.3f), "12.3");
    EXPECT_EQ(FloatText(0.0f), "0");
    EXPECT_EQ(FloatText(-2.5f), "-2.5");
    EXPECT_EQ(FloatText(3.4e38f), "3.4e+38");
    // One third needs eight digits to be told apart from its neighbouring floats.
    EXPECT_EQ(FloatText(1.0f / 3.0f), "0.33333334");
    // Choosing the fewest digits in general notation would print 80 as 8e+01 and 1500 as 1.5e+03.
    // These two must stay in plain notation, while 1e20 below takes an exponent.
    EXPECT_EQ(FloatText(80.0f), "80");
    EXPECT_EQ(FloatText(1500.0f), "1500");
    EXPECT_EQ(FloatText(0.00012f), "0.00012");
    EXPECT_EQ(FloatText(1e20f), "1e+20");
}

}  // namespace
}  // namespace hb27::backup

// What the monitor and the trace say about each kind of frame, as a table, and the line they
// print.

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "link/exchange/FrameDecode.h"
#include "link/modbus/Frames.h"

namespace hb27 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The frame with its CRC appended.
Bytes WithCrc(Bytes frame) {
    // The first argument is one less than the number of bytes, so the frame must hold at least one
    // byte: on an empty one size() - 1 would wrap around.
    const std::uint16_t crc = ModbusCrc16(frame.size() - 1, frame.data());
    // The upper half of the result goes out first. For 01 03 0F B9 00 04 the two bytes appended
    // are 96 F8, the order in which FormatFrameLine is expected to print them further down.
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return frame;
}

// The four bytes of a 32-bit register, high byte first: 80.0f has the bits 0x42A00000 and gives 42
// A0 00 00. Shifting the bits rather than copying memory keeps the order the same on any host.
Bytes Float(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

// Joins the parts in order and adds no CRC. Cases wrap it in WithCrc when the CRC must cover the
// whole frame, and put WithCrc inside it when bytes are to follow a finished frame.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

FrameRecord Request(Bytes bytes) {
    FrameRecord r;
    r.direction = FrameDirection::Request;
    r.bytes = std::move(bytes);
    return r;
}

// A reply to a request of function fn for count registers from first, taken 512 ms after it.
FrameRecord Reply(Bytes bytes, std::uint8_t fn, std::uint16_t first, std::uint16_t count,
                  int expectedLength) {
    FrameRecord r;
    r.direction = FrameDirection::Reply;
    r.bytes = std::move(bytes);
    // Fixed at 1, so a reply whose first byte is 2 is one from an address that was not asked.
    r.requestAddress = 1;
    r.requestFunction = fn;
    r.requestFirst = first;
    r.requestCount = count;
    r.afterMs = 512;
    r.expectedLength = expectedLength;
    r.waitingBytes = static_cast<int>(r.bytes.size());
    // Extra bytes still count as complete: 10 bytes with 8 expected pass, 12 with 13 expected do
    // not. An exception reply of 5 bytes is marked incomplete too, though the decoder must not
    // call it short.
    r.complete = r.waitingBytes >= expectedLength;
    return r;
}

TEST(DecodeFrame, EachKindOfFrame) {
    const Bytes brightness = {0x00, 0x50, 0x00, 0x0A, 0x02, 0x76, 0x08, 0x43};  // 80 10 630 2115
    Bytes badCrc = WithCrc({0x01, 0x03, 0x04, 0x00, 0x01, 0x00, 0x02});
    // Flipping every bit of the last byte makes sure the CRC differs, while the data stays whole.
    // The values 1 and 2 are therefore still expected, beside CrcState::Bad.
    badCrc.back() ^= 0xFF;
    // Complete, this is 3 + 8 + 2 = 13 bytes. Dropping the last one costs half of the CRC but no
    // data, so the case expects all four values with CrcState::None: a CRC that is not all there
    // is neither good nor bad.
    Bytes oneShort = WithCrc(Cat({{0x01, 0x03, 0x08}, brightness}));
    oneShort.pop_back();

    // What DecodeFrame must give for each record. A read reply carries no register number, so its
    // first register has to come from the request fields that Reply fills in. The count is -1
    // where the reply ends before its byte count, and values stay empty for frames that carry
    // none. Expected lengths of read replies are 3 bytes of head, the data and 2 of CRC: 7 for one
    // 16-bit register, 13 for four of them or for two 32-bit ones.
    const struct {
        const char* name;
        FrameRecord record;
        int address, function, exception, first, count;
        std::vector<std::uint32_t> values;
        CrcState crc;
        bool isShort;
        int extra;
        std::vector<std::string> says;  // parts of the text, in this order
    } cases[] = {
        {"read request",
         Request(WithCrc({0x01, 0x03, 0x0F, 0xA6, 0x00, 0x10})),
         1,
         3,
         0,
         4006,
         16,
         {},
         CrcState::Good,
         false,
         0,
         {"dir. 1", "fn 3 leer", "CRC bien", "4006 líneas ×16"}},
        {"read reply",
         Reply(WithCrc(Cat({{0x01, 0x03, 0x08}, brightness})), 3, 4025, 4, 13),
         1,
         3,
         0,
         4025,
         4,
         {80, 10, 630, 2115},
         CrcState::Good,
         false,
         0,
         {"tras 512 ms: completa", "fn 3", "CRC bien", "4025 brillo ×4: 80 10 630 2115"}},
        {"16-bit value above 32767",
         Reply(WithCrc({0x01, 0x03, 0x02, 0xFF, 0x38}), 3, 4027, 1, 7),
         1,
         3,
         0,
         4027,
         1,
         {65336},
         CrcState::Good,
         false,
         0,
         {"4027 brillo ×1: 65336"}},
        {"write request",
         Request(WithCrc(Cat({{0x01, 0x10, 0x0F, 0xB9, 0x00, 0x04, 0x08}, brightness}))),
         1,
         16,
         0,
         4025,
         4,
         {80, 10, 630, 2115},
         CrcState::Good,
         false,
         0,
         {"fn 16 escribir", "CRC bien", "4025 brillo ×4: 80 10 630 2115"}},
        {"write reply",
         Reply(WithCrc({0x01, 0x10, 0x0F, 0xB9, 0x00, 0x04}), 16, 4025, 4, 8),
         1,
         16,
         0,
         4025,
         4,
         {},
         CrcState::Good,
         false,
         0,
         {"fn 16", "CRC bien", "4025 brillo ×4"}},
        {"32-bit read reply",
         Reply(WithCrc(Cat({{0x01, 0x03, 0x08}, Float(80.0f), Float(-1.5f)})), 3, 7610, 2, 13),
         1,
         3,
         0,
         7610,
         2,
         {0x42A00000, 0xBFC00000},
         CrcState::Good,
         false,
         0,
         {"7610 alarmas de líneas ×2: 0x42A00000 (80) 0xBFC00000 (-1.5)"}},
        {"32-bit write request",
         Request(
             WithCrc(Cat({{0x01, 0x10, 0x1D, 0xDB, 0x00, 0x02, 0x08}, Float(1.0f), Float(0.1f)}))),
         1,
         16,
         0,
         7643,
         2,
         {0x3F800000, 0x3DCCCCCD},
         CrcState::Good,
         false,
         0,
         {"7643 recalibración ×2: 0x3F800000 (1) 0x3DCCCCCD (0.1)"}},
        {"32-bit register outside the named blocks",
         Request(WithCrc({0x01, 0x03, 0x1D, 0x4C, 0x00, 0x01})),
         1,
         3,
         0,
         7500,
         1,
         {},
         CrcState::Good,
         false,
         0,
         {"fn 3 leer", "7500 ×1"}},
        {"bad CRC",
         Reply(badCrc, 3, 4029, 2, 9),
         1,
         3,
         0,
         4029,
         2,
         {1, 2},
         CrcState::Bad,
         false,
         0,
         {"CRC MAL (", "4029 estado ×2: 1 2"}},
        {"reply one byte short",
         Reply(oneShort, 3, 4025, 4, 13),
         1,
         3,
         0,
         4025,
         4,
         {80, 10, 630, 2115},
         CrcState::None,
         true,
         0,
         {"tras 512 ms: incompleta", "corta: 12 de 13 bytes"}},
        {"reply of two bytes",
         Reply({0x01, 0x03}, 3, 4025, 4, 13),
         1,
         3,
         0,
         4025,
         -1,
         {},
         CrcState::None,
         true,
         0,
         {"corta: 2 de 13 bytes"}},
        {"stray bytes after the reply",
         Reply(Cat({WithCrc({0x01, 0x10, 0x0F, 0xB9, 0x00, 0x04}), {0xAA, 0x55}}), 16, 4025, 4, 8),
         1,
         16,
         0,
         4025,
         4,
         {},
         CrcState::Good,
         false,
         2,
         {"CRC bien", "+2 bytes de más"}},
        {"reply from another address",
         Reply(WithCrc({0x02, 0x10, 0x0F, 0xB9, 0x00, 0x04}), 16, 4025, 4, 8),
         2,
         16,
         0,
         4025,
         4,
         {},
         CrcState::Good,
         false,
         0,
         {"dir. 2 (no la pedida)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedFrame d = DecodeFrame(c.record);
        EXPECT_EQ(d.address, c.address);
        EXPECT_EQ(d.function, c.function);
        EXPECT_EQ(d.exception, c.exception);
        EXPECT_EQ(d.firstRegister, c.first);
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.values, c.values);
        EXPECT_EQ(d.crc, c.crc);
        EXPECT_EQ(d.isShort, c.isShort);
        EXPECT_EQ(d.extraBytes, c.extra);
        // Each search starts where the last part found ended, so the parts must stand in the text
        // in the order listed and may not overlap.
        std::size_t at = 0;
        for (const std::string& part : c.says) {
            const std::size_t found = d.text.find(part, at);
            EXPECT_NE(found, std::string::npos) << "'" << part << "' in: " << d.text;
            // A part that is missing leaves the position alone, so the parts after it are still
            // checked and one failure does not bring on others.
            if (found != std::string::npos) at = found + part.size();
        }
    }
}

TEST(DecodeFrame, EveryExceptionByName) {
    const struct {
        int code;
        const char* name;
    } codes[] = {{1, "función no admitida"}, {2, "dirección de registro no válida"},
                 {3, "valor no válido"},     {4, "fallo del esclavo"},
                 {5, "aceptada, en curso"},  {6, "esclavo ocupado"},
                 {7, "no ejecutada"},        {8, "error de paridad de memoria"},
                 {10, "pasarela sin ruta"},  {11, "el equipo tras la pasarela no responde"},
                 {99, "desconocida"}};
    // The functions 3 and 16 with the top bit set, which is how Modbus marks an exception reply.
    // Masking with 0x7F below gives back the function of the request.
    for (const std::uint8_t function : {0x83, 0x90}) {
        for (const auto& c : codes) {
            SCOPED_TRACE(::testing::Message() << int(function) << " " << c.code);
            // The expected length is that of the normal reply: 3 + 4 × 2 + 2 = 13 for reading four
            // registers, 8 for writing them. The exception frame itself has only 5 bytes.
            const auto record = Reply(WithCrc({0x01, function, static_cast<std::uint8_t>(c.code)}),
                                      function & 0x7F, 4025, 4, function == 0x83 ? 13 : 8);
            const DecodedFrame d = DecodeFrame(record);
            EXPECT_EQ(d.function, function);
            EXPECT_EQ(d.exception, c.code);
            EXPECT_EQ(d.crc, CrcState::Good);
            // Five bytes are fewer than the 13 or 8 expected, yet an exception reply is whole at
            // that length and must not be reported as cut off.
            EXPECT_FALSE(d.isShort);
            // The frame names no register, so the block can only come from the first register of
            // the request.
            EXPECT_EQ(d.block, "brillo");
            const std::string says = "fn " + std::to_string(function & 0x7F) + " excepción " +
                                     std::to_string(c.code) + " (" + c.name + ")";
            EXPECT_NE(d.text.find(says), std::string::npos) << d.text;
            // The sign stands before a register count, which has no place in the text of a
            // refusal.
            EXPECT_EQ(d.text.find("×"), std::string::npos) << d.text;
        }
    }
}

TEST(DecodeFrame, MissingRepliesAndStrayBytes) {
    // A missing reply has no bytes of its own: the whole text is built from the request fields,
    // the elapsed time and the two byte counts.
    FrameRecord missing;
    missing.direction = FrameDirection::Missing;
    missing.requestFunction = 3;
    missing.requestFirst = 4006;
    missing.requestCount = 16;
    missing.afterMs = 503;
    // The full reply for 16 registers: 3 + 16 × 2 + 2 = 37 bytes.
    missing.expectedLength = 37;
    missing.waitingBytes = 3;
    DecodedFrame d = DecodeFrame(missing);
    EXPECT_EQ(d.text, "sin respuesta tras 503 ms: 3 de 37 bytes · a 4006 líneas");
    EXPECT_EQ(d.block, "líneas");

    // With no request noted, stray bytes get no meaning: the address stays -1 although the first
    // byte is 0xAA, and there is no block name.
    FrameRecord stray;
    stray.direction = FrameDirection::Stray;
    stray.bytes = {0xAA, 0x55, 0x00};
    d = DecodeFrame(stray);
    EXPECT_EQ(d.text, "3 bytes sueltos");
    EXPECT_EQ(d.address, -1);
    EXPECT_EQ(FrameBlockName(stray), "");
    // Once the record names a request, the same bytes are put under that request's block.
    stray.requestFunction = 16;  // drained after a write's reply
    stray.requestFirst = 4025;
    EXPECT_EQ(FrameBlockName(stray), "brillo");
}

TEST(FormatFrameLine, TimeDirectionLineBytesAndWords) {
    FrameRecord r = Request(WithCrc({0x01, 0x03, 0x0F, 0xB9, 0x00, 0x04}));
    r.baud = 9600;
    r.frameFormatIndex = 1;
    // The time is set as local time and turned into a time point by mktime, so the printed
    // 14:03:27 does not depend on the time zone of the machine running the test.
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 11;
    local.tm_mday = 16;
    local.tm_hour = 14;
    local.tm_min = 3;
    local.tm_sec = 27;
    // A negative value leaves it to mktime to find out whether summer time applies.
    local.tm_isdst = -1;
    // std::tm holds no fraction of a second, so the 45 ms are added afterwards. They must print as
    // .045, with the leading zero.
    r.time =
        std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(45);
    EXPECT_EQ(FormatFrameLine(r),
              "14:03:27.045  → petición       9600 8n2  01 03 0F B9 00 04 96 F8  | dir. 1 · fn 3 "
              "leer · CRC bien · 4025 brillo ×4");
    EXPECT_EQ(FrameBlockName(r), "brillo");

    FrameRecord missing;
    missing.direction = FrameDirection::Missing;
    missing.time = r.time;
    missing.baud = 115200;
    missing.frameFormatIndex = 2;
    // Only the start is compared, up to the first words of the description; what follows depends
    // on request fields this record leaves unset. The lone "-" stands where the bytes would be, as
    // there are none.
    const std::string start = "14:03:27.045  ← sin respuesta  115200 8e1  -  | sin respuesta";
    EXPECT_EQ(FormatFrameLine(missing).substr(0, start.size()), start);
}

TEST(FrameLinePrinter, PrintsTheSameLinesOnePerFrame) {
    // A temporary file that the system removes once it is closed, so the test leaves nothing
    // behind.
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    FrameLinePrinter printer(stream);
    const FrameRecord request = Request(WithCrc({0x01, 0x03, 0x0F, 0xB9, 0x00, 0x04}));
    const FrameRecord reply = Reply(WithCrc({0x01, 0x83, 0x02}), 3, 4025, 4, 13);
    printer.FrameSeen(request);
    printer.FrameSeen(reply);
    // Needed between writing and reading on one stream: it moves back to the start and lets the
    // reading begin.
    std::rewind(stream);
    std::string printed;
    char chunk[256];
    // fgets stops at a newline or after 255 characters, so a longer line arrives in pieces;
    // appending them restores it unchanged.
    while (std::fgets(chunk, sizeof chunk, stream))
        printed += chunk;
    std::fclose(stream);
    EXPECT_EQ(printed, FormatFrameLine(request) + "\n" + FormatFrameLine(reply) + "\n");
}

// The text is the shortest that still means the same float: 0.1f gives "0.1", not the longer
// digits it would show as a double, and a whole number such as 80 gets no ".0".
TEST(FloatText, ShortestTextWithAPoint) {
    EXPECT_EQ(FloatText(80.0f), "80");
    EXPECT_EQ(FloatText(0.1f), "0.1");
    EXPECT_EQ(FloatText(-1.5f), "-1.5");
    EXPECT_EQ(FloatText(1e-7f), "1e-07");
}

// Translated words keep their place holders: each is filled where the translation put it.
TEST(FrameWordsTest, PlaceHoldersAreFilledWhereverTheyStand) {
    // Place holders go by number, not by position, so a translation may turn their order round. A
    // percent sign that is no place holder stays as it is, whether before a space or at the very
    // end, and so does a number with no argument, such as %3 when one is given. An empty argument
    // leaves nothing in its place.
    const struct {
        const char* pattern;
        std::initializer_list<std::string_view> args;
        const char* filled;
    } cases[] = {
        {"excepción %1: %2", {"2", "x"}, "excepción 2: x"},
        {"%2, then %1", {"a", "b"}, "b, then a"},
        {"100% of %1, %3 stays", {"it"}, "100% of it, %3 stays"},
        {"%1%2", {"4", ""}, "4"},
        {"ends with %", {}, "ends with %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillWords(c.pattern, c.args), c.filled) << c.pattern;
}

}  // namespace
}  // namespace hb27

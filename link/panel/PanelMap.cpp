/*
 * Builds the lookup tables that describe the panel's registers to the rest of the program. The
 * code lists are computed at compile time from the frame formats and speed codes, so they follow
 * those tables. The field lists are built once, on the first call of FieldsOf, by running
 * MakeFields over each block of PanelBlocks, and FindField searches the result. RestoreOrder is
 * independent of the fields: it only sorts the writable blocks. Callers get views and pointers
 * into static tables, which they don't own.
 */
#include "link/panel/PanelMap.h"

#include <iterator>
#include <map>

namespace hb27 {
namespace {

// The code equals the index in FrameFormats, so reordering that table would change what the
// register codes mean: code 2 is "8e1".
constexpr auto kFrameFormatCodes = [] {
    std::array<CodeChoice, FrameFormats.size()> out{};
    for (std::size_t i = 0; i < FrameFormats.size(); ++i)
        out[i] = {static_cast<std::uint32_t>(i), FrameFormats[i].text, 0};
    return out;
}();

// Text stays empty here, which tells lists to show the number instead.
constexpr auto kBusSpeedCodes = [] {
    std::array<CodeChoice, SpeedCodeBauds.size()> out{};
    for (std::size_t i = 0; i < SpeedCodeBauds.size(); ++i)
        out[i] = {static_cast<std::uint32_t>(i), {}, SpeedCodeBauds[i]};
    return out;
}();

// The panel's own port runs only at speeds the PC's line has too.
constexpr std::size_t kPanelSpeedCount = [] {
    // Needed as a constant because it sizes the array below: ten speed codes less 5 (28800) and 8
    // (76800) leave 8.
    std::size_t n = 0;
    for (std::size_t i = 0; i < SpeedCodeBauds.size(); ++i)
        n += ExactBaudIndexOfSpeedCode(static_cast<std::int64_t>(i)).has_value();
    return n;
}();

// Entries keep their panel code, so place and code part ways after the gap: entry 5 is code 6,
// 38400. Look a speed up by its code, not by index.
constexpr auto kPanelSpeedCodes = [] {
    std::array<CodeChoice, kPanelSpeedCount> out{};
    std::size_t n = 0;
    for (const CodeChoice& c : kBusSpeedCodes)
        if (ExactBaudIndexOfSpeedCode(c.code)) out[n++] = c;
    return out;
}();

constexpr CodeChoice kNumberFormatCodes[] = {
    {0, "0", 0}, {1, "0.0", 0}, {2, "0.00", 0}, {3, "0.000", 0}};

constexpr CodeChoice kValueTypeCodes[] = {
    {0, "char", 0}, {1, "unsigned char", 0}, {2, "int", 0},   {3, "unsigned int", 0},
    {4, "long", 0}, {5, "unsigned long", 0}, {6, "float", 0},
};

FieldInfo Field(std::string name, int reg, FieldKind kind, int min = 0, int max = 0) {
    FieldInfo f;
    f.name = std::move(name);
    f.reg = reg;
    f.kind = kind;
    f.min = min;
    f.max = max;
    return f;
}

// Min and max stay 0 for a code field; its permitted values come from CodesOf(list).
FieldInfo Codes(std::string name, int reg, CodeList list) {
    FieldInfo f = Field(std::move(name), reg, FieldKind::Code);
    f.codes = list;
    return f;
}

// The names compared here must match those in panel_map::kBlocks; a block without a branch gets an
// empty field list, with no error.
std::vector<FieldInfo> MakeFields(std::string_view block) {
    std::vector<FieldInfo> s;
    if (block == "comm") {
        s.push_back(Field("address", 4000, FieldKind::Number, 1, 247));
        s.push_back(Codes("format", 4001, CodeList::FrameFormat));
        s.push_back(Codes("baud", 4002, CodeList::PanelSpeed));
    } else if (block == "bus") {
        s.push_back(Field("timeout", 4003, FieldKind::Hundreds, 1, 50));
        s.push_back(Codes("format", 4004, CodeList::FrameFormat));
        s.push_back(Codes("baud", 4005, CodeList::BusSpeed));
    } else if (block == "lines") {
        for (int n = 0; n < kPanelDisplayLines; ++n) {
            const std::string p = "line" + std::to_string(n + 1) + ".";
            const int r = 4006 + kPanelLineRegisters * n;
            // The first line always shows at least one digit.
            s.push_back(Field(p + "digits", r, FieldKind::Number, n == 0 ? 1 : 0, 20));
            s.push_back(Codes(p + "format", r + 1, CodeList::NumberFormat));
            s.push_back(
                Field(p + "register", r + 2, FieldKind::Position, 0, ShownRegisters.count - 1));
            s.push_back(Field(p + "alarm", r + 3, FieldKind::OnOff));
            s.push_back(Field(p + "alarm1", 7610 + 2 * n, FieldKind::Float));
            s.push_back(Field(p + "alarm2", 7611 + 2 * n, FieldKind::Float));
        }
    } else if (block == "clock") {
        // A date fills two registers, 4022 and 4023, so the time follows at 4024.
        s.push_back(Field("date", 4022, FieldKind::Date));
        s.push_back(Field("time", 4024, FieldKind::Time));
    } else if (block == "brightness") {
        s.push_back(Field("day", 4025, FieldKind::PerCent, 0, 100));
        s.push_back(Field("night", 4026, FieldKind::PerCent, 0, 100));
        s.push_back(Field("dayStart", 4027, FieldKind::Time));
        s.push_back(Field("nightStart", 4028, FieldKind::Time));
    } else if (block == "status") {
        for (const StatusFlagInfo& flag : PanelStatusFlags) {
            FieldInfo f = Field(std::string(flag.name), flag.reg, FieldKind::Flag);
            f.bit = flag.bit;
            s.push_back(f);
        }
    } else if (block == "slaves") {
        for (int k = 0; k < kPanelSlaveRecords; ++k) {
            const std::string p = "slave" + std::to_string(k + 1) + ".";
            // Record 10 (k = 9) takes 4345..4349, the last registers of its bank.
            const int r = 4300 + kPanelSlaveRecordRegisters * k;
            // Address 0: the record is not polled.
            s.push_back(Field(p + "address", r, FieldKind::Number, 0, 247));
            s.push_back(Field(p + "base", r + 1, FieldKind::Word));
            s.push_back(Field(p + "count", r + 2, FieldKind::Number, 1, 10));
            s.push_back(Codes(p + "type", r + 3, CodeList::ValueType));
            s.push_back(Field(p + "period", r + 4, FieldKind::Seconds, 1, 60));
        }
    } else if (block == "recalibration") {
        // y = a·x + b for each of the panel's two inputs; 7645 and 7646 are only kept.
        s.push_back(Field("input1.a", 7643, FieldKind::Float));
        s.push_back(Field("input1.b", 7644, FieldKind::Float));
        s.push_back(Field("reserved7645", 7645, FieldKind::Float));
        s.push_back(Field("reserved7646", 7646, FieldKind::Float));
        s.push_back(Field("input2.a", 7647, FieldKind::Float));
        s.push_back(Field("input2.b", 7648, FieldKind::Float));
    }
    return s;
}

}  // namespace

constexpr std::size_t kWritableBlocks =
    static_cast<std::size_t>(std::count_if(panel_map::kBlocks, std::end(panel_map::kBlocks),
                                           [](const BlockInfo& b) { return b.Writable(); }));
// Ties the array size written in RestoreOrder to the block table: making another block writable
// stops the build here until the 6 is changed, instead of that block being dropped.
static_assert(kWritableBlocks == std::tuple_size_v<decltype(RestoreOrder())>);

// Two passes over the table, first the blocks restored by default, then those on request, giving
// bus, lines, brightness, slaves, recalibration, comm.
std::array<const BlockInfo*, 6> RestoreOrder() {
    std::array<const BlockInfo*, 6> out{};
    std::size_t n = 0;
    for (bool onRequest : {false, true})
        for (const BlockInfo& b : PanelBlocks())
            if (b.Writable() && b.restoreOnRequest == onRequest && n < out.size()) out[n++] = &b;
    return out;
}

std::span<const CodeChoice> CodesOf(CodeList list) {
    switch (list) {
        case CodeList::FrameFormat:
            return kFrameFormatCodes;
        case CodeList::PanelSpeed:
            return kPanelSpeedCodes;
        case CodeList::BusSpeed:
            return kBusSpeedCodes;
        case CodeList::NumberFormat:
            return kNumberFormatCodes;
        case CodeList::ValueType:
            return kValueTypeCodes;
    }
    // Reached only by a value outside the enumeration.
    return {};
}

// The map is keyed by name, so a copy of a BlockInfo finds the same fields. It is never changed
// after it is built, which keeps the returned spans valid.
std::span<const FieldInfo> FieldsOf(const BlockInfo& block) {
    static const std::map<std::string_view, std::vector<FieldInfo>> all = [] {
        std::map<std::string_view, std::vector<FieldInfo>> m;
        for (const BlockInfo& b : PanelBlocks())
            m[b.name] = MakeFields(b.name);
        return m;
    }();
    const auto it = all.find(block.name);
    if (it == all.end()) return {};
    return it->second;
}

// Takes the full name with its prefix, such as "line1.digits", and matches it exactly.
const FieldInfo* FindField(const BlockInfo& block, std::string_view name) {
    for (const FieldInfo& f : FieldsOf(block))
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace hb27

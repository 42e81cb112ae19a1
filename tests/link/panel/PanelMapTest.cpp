// The panel's one table against what it must agree with: its banks, the simulated panel, the
// fields of its blocks, the status flags, the speed codes and the words each front end has for
// an exception.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "link/exchange/Engine.h"
#include "link/exchange/FrameDecode.h"
#include "link/modbus/ModbusCodes.h"
#include "link/panel/PanelMap.h"
#include "link/panel/ScreenExchanges.h"
#include "sim/Panel.h"

namespace hb27 {
namespace {

TEST(PanelMap, TheBlocksOfTheScreens) {
    ASSERT_EQ(PanelBlocks().size(), 8u);
    const BlockInfo* lines = FindBlock("lines");
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->read.size(), 2u);
    EXPECT_EQ(lines->read[1].first, 7610);
    EXPECT_TRUE(lines->read[1].Wide());
    EXPECT_EQ(lines->RegisterCount(), 24);
    EXPECT_FALSE(FindBlock("clock")->Writable());
    EXPECT_FALSE(FindBlock("status")->Writable());
    EXPECT_EQ(FindBlock("nothing"), nullptr);
    const BlockInfo* recal = FindBlock("recalibration");
    EXPECT_TRUE(recal->Holds(7645));
    EXPECT_FALSE(recal->Writes(7645));
    EXPECT_TRUE(recal->Writes(7648));
    EXPECT_TRUE(FindBlock("status")->Holds(4030));
    for (const BlockInfo& b : PanelBlocks())
        EXPECT_FALSE(b.Holds(4040)) << b.name;

    std::vector<std::string_view> order;
    for (const BlockInfo* b : RestoreOrder()) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->Writable()) << b->name;
        order.push_back(b->name);
    }
    EXPECT_EQ(order, (std::vector<std::string_view>{"bus", "lines", "brightness", "slaves",
                                                    "recalibration", "comm"}));
}

// Every range a read takes or a restore writes is one request: inside one bank, of one width,
// on registers the simulated panel answers for; a restore writes only what a read takes; no
// two blocks share a register.
TEST(PanelMap, EveryBlockLiesInOneBankOfThePanel) {
    const sim::Panel panel;
    std::map<int, std::string_view> owner;
    for (const BlockInfo& b : PanelBlocks()) {
        for (const auto* ranges : {&b.read, &b.write}) {
            for (const RegisterRange& r : *ranges) {
                SCOPED_TRACE(std::string(b.name) + " " + std::to_string(r.first));
                EXPECT_TRUE(InOneBank(r.first, r.count));
                for (int reg = r.first; reg < r.first + r.count; ++reg) {
                    EXPECT_TRUE(HasCell(reg)) << reg;
                    EXPECT_EQ(r.Wide() ? sim::Panel::Is32Bit(reg) : sim::Panel::Is16Bit(reg), true)
                        << reg;
                    EXPECT_NO_THROW(panel.Register(reg)) << reg;
                    if (ranges == &b.write) {
                        EXPECT_TRUE(b.Holds(reg)) << reg;
                    }
                }
            }
        }
        for (const RegisterRange& r : b.read)
            for (int reg = r.first; reg < r.first + r.count; ++reg)
                EXPECT_TRUE(owner.emplace(reg, b.name).second)
                    << reg << " in " << b.name << " and " << owner[reg];
    }
    // The banks are the panel's registers, and only those.
    for (int reg : {3999, 4040, 4299, 4350, 7499, 7700})
        EXPECT_FALSE(HasCell(reg) || sim::Panel::Is16Bit(reg) || sim::Panel::Is32Bit(reg)) << reg;
    EXPECT_FALSE(InOneBank(4030, 300));  // 4000.. into 4300..
    EXPECT_FALSE(InOneBank(4038, 3));    // past the bank's end
}

// Each register of a block is some field's, each field's registers are its block's, a field
// that is no flag has its register alone, and the ranges and code lists say something.
TEST(PanelMap, EveryFieldLiesInItsBlock) {
    for (const BlockInfo& b : PanelBlocks()) {
        SCOPED_TRACE(std::string(b.name));
        std::set<std::string> names;
        std::map<int, int> users;  // register → fields other than flags on it
        std::set<int> covered;
        for (const FieldInfo& f : FieldsOf(b)) {
            EXPECT_TRUE(names.insert(f.name).second) << f.name;
            EXPECT_EQ(FindField(b, f.name), &f);
            for (int reg = f.reg; reg < f.reg + f.RegisterCount(); ++reg) {
                EXPECT_TRUE(b.Holds(reg)) << f.name << " " << reg;
                covered.insert(reg);
                if (f.kind != FieldKind::Flag) ++users[reg];
            }
            switch (f.kind) {
                case FieldKind::Number:
                case FieldKind::PerCent:
                case FieldKind::Seconds:
                case FieldKind::Hundreds:
                case FieldKind::Position:
                    EXPECT_LE(f.min, f.max) << f.name;
                    EXPECT_GE(f.min, 0) << f.name;
                    EXPECT_LE(f.max, 65535) << f.name;
                    break;
                case FieldKind::Code:
                    EXPECT_FALSE(CodesOf(f.codes).empty()) << f.name;
                    break;
                case FieldKind::Float:
                    EXPECT_TRUE(RegisterImage::BankOf(f.reg).wide) << f.name;
                    break;
                case FieldKind::Flag:
                    EXPECT_LT(f.bit, 16) << f.name;
                    break;
                default:
                    break;
            }
            if (f.kind != FieldKind::Float) {
                EXPECT_FALSE(RegisterImage::BankOf(f.reg).wide) << f.name;
            }
        }
        for (const auto& [reg, n] : users)
            EXPECT_EQ(n, 1) << reg;
        EXPECT_EQ(static_cast<int>(covered.size()), b.RegisterCount());
    }
    // A shown register's position names a register the panel holds.
    for (int p = 0; p < ShownRegisters.count; ++p)
        EXPECT_TRUE(HasCell(ShownRegisters.first + p)) << p;
}

TEST(PanelMap, EveryStatusFlagIsABitOfTheStatusBlock) {
    const BlockInfo& status = *FindBlock("status");
    std::set<std::pair<int, int>> bits;
    std::set<std::string_view> names;
    for (const StatusFlagInfo& f : PanelStatusFlags) {
        EXPECT_TRUE(status.Holds(f.reg)) << f.name;
        EXPECT_TRUE(f.bit >= 0 && f.bit < 16) << f.name;
        EXPECT_TRUE(bits.insert({f.reg, f.bit}).second) << f.name;
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        EXPECT_EQ(FindStatusFlag(f.name), &f);
        const FieldInfo* field = FindField(status, f.name);
        ASSERT_NE(field, nullptr) << f.name;
        EXPECT_EQ(field->reg, f.reg);
        EXPECT_EQ(field->bit, f.bit);
    }
    EXPECT_FALSE(FindStatusFlag("device6")->clearable);
    EXPECT_FALSE(FindStatusFlag("device10")->clearable);
    EXPECT_EQ(FieldsOf(status).size(), std::size(PanelStatusFlags));
}

// Every code has words, and the engine's outcome gives the monitor's words for it (the windows
// and hb27ctl say the outcome from the same words); a code without a meaning has none.
TEST(PanelMap, EveryExceptionCodeHasWordsInBothFrontEnds) {
    std::set<std::string_view> keys;
    for (const ExceptionInfo& e : ModbusExceptions) {
        SCOPED_TRACE(e.code);
        EXPECT_FALSE(e.key.empty());
        EXPECT_TRUE(keys.insert(e.key).second);
        EXPECT_NE(ExceptionName(e.code), "desconocida");
        EXPECT_EQ(Describe({EngineStatus::Exception, e.code}),
                  "rechazado por el panel (excepción " + std::to_string(e.code) + ": " +
                      ExceptionName(e.code) + ")");
    }
    for (int code : {0, 9, 12, 255}) {
        EXPECT_EQ(FindException(code), nullptr) << code;
        EXPECT_EQ(ExceptionName(code), "desconocida") << code;
        EXPECT_EQ(Describe({EngineStatus::Exception, code}),
                  "rechazado por el panel (excepción " + std::to_string(code) + ")");
    }
    EXPECT_EQ(Describe({EngineStatus::Exception, 10}),
              "rechazado por el panel (excepción 10: pasarela sin ruta)");
}

// Every word of an outcome goes through the words it is told in, the exception's own included:
// a translation gets each, and nothing of the written language is left over.
TEST(PanelMap, EveryOutcomeIsSaidThroughTheWordsGiven) {
    const FrameWords marked{[](const char* written) { return "<" + std::string(written) + ">"; }};
    const struct {
        EngineResult result;
        const char* says;
    } cases[] = {
        {{EngineStatus::Stored}, "<correcto>"},
        {{EngineStatus::NoAnswer}, "<sin respuesta>"},
        {{EngineStatus::NoAnswer, 0, 0x0A},
         "<sin respuesta (la pasarela no encuentra ruta al panel)>"},
        {{EngineStatus::NoAnswer, 0, 0x0B},
         "<sin respuesta (el panel no respondió a la pasarela)>"},
        {{EngineStatus::BadCrc}, "<respuesta dañada (CRC incorrecto)>"},
        {{EngineStatus::WrongAddress}, "<respuesta de otra dirección>"},
        {{EngineStatus::Short}, "<respuesta incompleta>"},
        {{EngineStatus::NotOpen}, "<el puerto no está abierto>"},
        {{EngineStatus::Exception, 4},
         "<rechazado por el panel (excepción 4: <fallo del esclavo>)>"},
        {{EngineStatus::Exception, 9}, "<rechazado por el panel (excepción 9)>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(c.result, marked), c.says);
        // Unmarked: as written.
        std::string bare = c.says;
        std::erase_if(bare, [](char ch) { return ch == '<' || ch == '>'; });
        EXPECT_EQ(Describe(c.result), bare);
    }
}

// The speeds a screen or a restore writes as codes come back as the same speed: the panel's own
// port through the PC's speed list, the measurement bus through the code table; the simulated
// panel runs at exactly the panel-port codes.
TEST(PanelMap, SpeedCodesRoundTripForEveryCodeWritten) {
    for (const CodeChoice& c : CodesOf(CodeList::PanelSpeed)) {
        SCOPED_TRACE(c.number);
        const auto index = ExactBaudIndexOfSpeedCode(c.code);
        ASSERT_TRUE(index.has_value());
        EXPECT_EQ(BaudOfIndex(*index), c.number);
        EXPECT_EQ(SpeedCodeOfBaudIndex(*index), static_cast<int>(c.code));
        EXPECT_EQ(BaudIndexOfSpeedCode(static_cast<int>(c.code)), *index);
        EXPECT_EQ(sim::BaudOfSpeedCode(static_cast<int>(c.code)), c.number);
    }
    // Every PC speed is a panel-port code.
    EXPECT_EQ(CodesOf(CodeList::PanelSpeed).size(), BaudRates.size());
    for (const CodeChoice& c : CodesOf(CodeList::BusSpeed)) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(BaudOfSpeedCode(static_cast<int>(c.code)), c.number);
        EXPECT_EQ(SpeedCodeOfBaud(c.number), static_cast<int>(c.code));
        const bool onThePc = ExactBaudIndexOfSpeedCode(c.code).has_value();
        EXPECT_EQ(sim::BaudOfSpeedCode(static_cast<int>(c.code)) != 0, onThePc);
    }
    const auto formats = CodesOf(CodeList::FrameFormat);
    ASSERT_EQ(formats.size(), FrameFormats.size());
    for (const CodeChoice& c : formats)
        EXPECT_EQ(c.text, FrameFormatText(static_cast<std::uint8_t>(c.code)));
}

// The monitor names each read range, first to last register, and nothing else.
TEST(PanelMap, TheMonitorNamesEveryRangeOfEveryBlock) {
    std::size_t ranges = 0;
    for (const BlockInfo& b : PanelBlocks()) {
        for (const RegisterRange& r : b.read) {
            ++ranges;
            const std::string name = BlockName(r.first);
            EXPECT_FALSE(name.empty()) << b.name << " " << r.first;
            EXPECT_EQ(BlockName(static_cast<std::uint16_t>(r.first + r.count - 1)), name);
        }
    }
    ASSERT_EQ(std::size(FrameBlocks), ranges);
    std::set<std::string> names;
    for (std::size_t i = 0; i < std::size(FrameBlocks); ++i) {
        EXPECT_TRUE(names.insert(FrameBlocks[i].name).second) << FrameBlocks[i].name;
        if (i > 0) {
            EXPECT_LT(FrameBlocks[i - 1].first, FrameBlocks[i].first);
        }
    }
    EXPECT_EQ(BlockName(4040), "");
    EXPECT_EQ(BlockName(7610), "alarmas de líneas");
}

// Every exchange of a screen moves registers of its own block, a read one of the block's reads
// and a write one the block writes, with a wait the screens know (200 ms to 1 s).
TEST(PanelMap, EveryScreenExchangeMovesRegistersOfItsBlock) {
    for (const ScreenExchange& e : ScreenExchanges) {
        SCOPED_TRACE(std::string(e.screen) + " " + std::string(e.block));
        const BlockInfo* block = FindBlock(e.block);
        ASSERT_NE(block, nullptr);
        const RegisterRange range{e.exchange.first, e.exchange.count};
        bool found = false;
        for (const RegisterRange& r : e.write && block->Writable() ? block->write : block->read)
            found = found || (r.first == range.first && r.count == range.count);
        EXPECT_TRUE(found);
        EXPECT_GE(e.exchange.waitMs, 200);
        EXPECT_LE(e.exchange.waitMs, kLongestScreenWaitMs);
    }
    // Each read range of the table is read by a screen, the answer budget being the longest wait.
    for (const BlockRange& r : BlockRanges)
        EXPECT_GT(ScreenReadWaitMs(r.range.first), 0) << r.block;
    EXPECT_EQ(EngineOptions{}.answerBudget.count(), kLongestScreenWaitMs);
}

}  // namespace
}  // namespace hb27

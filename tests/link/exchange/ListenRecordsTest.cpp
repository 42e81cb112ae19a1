// The frames heard on the measurement bus named by the panel's slave records: which record a poll
// asks for, its answer's values in the record's type, the records never polled and the meters
// that never answer, beside the panel's own error flags.

#include <gtest/gtest.h>

#include "link/exchange/ListenRecords.h"
#include "tests/common/ListenStream.h"

namespace hb27 {
namespace {

using namespace test::listen;
using std::chrono::milliseconds;
using test::Bytes;

void SetRecord(RegisterImage& image, int k, int address, int base, int count, int kind) {
    const int r = 4300 + 5 * k;
    image[r] = static_cast<std::uint32_t>(address);
    image[r + 1] = static_cast<std::uint32_t>(base);
    image[r + 2] = static_cast<std::uint32_t>(count);
    image[r + 3] = static_cast<std::uint32_t>(kind);
    image[r + 4] = 1;
}

class Records : public ::testing::Test {
protected:
    Records() {
        SetRecord(image, 0, 5, 0, 3, kChar);          // polled, never heard
        SetRecord(image, 2, 7, 100, 2, kFloat);       // answers with two floats
        SetRecord(image, 3, 7, 200, 1, kInt);         // the same meter, another register
        SetRecord(image, 4, 9, 10, 1, kUnsignedInt);  // never answers
        image[4003] = 5;                              // 500 ms
        image[4004] = 0;                              // 8n1
        image[4005] = 4;                              // 19200
        image[4030] = 1u << 4 | 1u << 2;              // devices 3 and 5 in error
    }

    // Feeds the frames, each 40 ms after the one before, and counts them.
    RecordTally Heard(const std::vector<Bytes>& frames, bool known = true) {
        RecordTally tally(ListenNames::Of(image, known, known));
        Listener listener({.timing = LineTiming::Of(0, 4)});
        int at = 0;
        for (const Bytes& f : frames) {
            listener.Feed(f.data(), f.size(), milliseconds(at));
            at += 40;
        }
        listener.Finish(milliseconds(at + 5000));
        for (const HeardFrame& f : listener.Take())
            tally.Count(f);
        return tally;
    }

    RegisterImage image;
};

TEST_F(Records, PollsAreNamedByTheirRecordAndDecodedInItsType) {
    const Bytes floats{0x41, 0x48, 0x00, 0x00, 0xC0, 0x20, 0x00, 0x00};  // 12.5, -2.5
    const RecordTally tally =
        Heard({ReadRequest(7, 100, 2), ReadReply(7, floats), ReadRequest(7, 200, 1),
               ReadReply16(7, {0xFFFE}), ReadRequest(9, 10, 1), ReadRequest(9, 10, 1)});
    const auto& r = tally.records();
    EXPECT_EQ(r[2].counts.polls, 1);
    EXPECT_EQ(r[2].counts.answers, 1);
    EXPECT_EQ(r[2].lastValues, (std::vector<std::string>{"12.5", "-2.5"}));
    EXPECT_EQ(r[3].counts.answers, 1);
    EXPECT_EQ(r[3].lastValues, (std::vector<std::string>{"-2"}));
    EXPECT_EQ(r[4].counts.polls, 2);
    EXPECT_EQ(r[4].counts.noAnswers, 2);
    EXPECT_EQ(tally.Silent(), (std::vector<int>{0}));
    EXPECT_EQ(tally.NeverAnswer(), (std::vector<int>{4}));
    EXPECT_EQ(tally.names().DeviceError(2), true);
    EXPECT_EQ(tally.names().DeviceError(4), true);
    EXPECT_EQ(tally.names().DeviceError(3), false);
    EXPECT_EQ(tally.names().BusTimeout(), milliseconds(500));
    EXPECT_EQ(tally.names().BusBaud(), 19200u);
}

TEST_F(Records, APollOfAnotherRegisterIsNamedOnlyWhenItsMeterHasOneRecord) {
    const ListenNames names = ListenNames::Of(image, true, true);
    HeardFrame poll;
    poll.kind = HeardKind::Request;
    poll.requestFunction = 3;
    const struct {
        int address, first, count, record;
    } cases[] = {
        {7, 100, 2, 2}, {7, 200, 1, 3}, {7, 300, 1, -1},  // meter 7 has two records
        {9, 11, 4, 4},                                    // meter 9 has one
        {5, 0, 3, 0},   {6, 0, 1, -1},  {0, 0, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address * 1000 + c.first);
        poll.address = c.address;
        poll.requestFirst = c.first;
        poll.requestCount = c.count;
        EXPECT_EQ(names.RecordOf(poll), c.record);
    }
}

TEST_F(Records, NothingIsNamedBeforeTheRecordsAreRead) {
    const RecordTally tally = Heard({ReadRequest(7, 100, 2)}, false);
    EXPECT_EQ(tally.records()[2].counts.polls, 0);
    EXPECT_TRUE(tally.Silent().empty());
    EXPECT_FALSE(tally.names().DeviceError(2).has_value());
    EXPECT_FALSE(tally.names().BusTimeout().has_value());
}

}  // namespace
}  // namespace hb27

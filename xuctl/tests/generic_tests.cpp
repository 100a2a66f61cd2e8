// Generic requests: value, range and default queries of the Soreth and Rutile units.
#include "xu_fixture.h"

namespace xuctl_test {
namespace {

// KSPROPERTY_TYPE_BASICSUPPORT (0x200) with the topology bit 0x10000000. The log keeps that bit,
// while SetDescription takes the type without it.
constexpr ULONG kRange = 0x10000200;
constexpr ULONG kDefault = 0x10010000;

// Each test binds its own camera, because the Soreth and Rutile calls need different init
// functions.
class Generic : public XuTest {};

TEST_F(Generic, SorethRangeReadsStepMinimumMaximumFromTheDescription) {
    ASSERT_EQ(Bind(InitSorethExtensionUnit, kSorethPath), 1);
    // The members are stored as step, minimum, maximum, one byte each from byte 56, so 56 + 3 = 59
    // is the smallest complete description.
    unit->SetDescription(kSorethUnit, 15, KSPROPERTY_TYPE_BASICSUPPORT, MakeDescription(59, {5, 0, 100}, 59));
    BYTE minimum = 0, maximum = 0, step = 0;
    ASSERT_EQ(GetVideoControlRange(0x10F, &minimum, &maximum, &step), 1);  // the selector's low 8 bits
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(step, 5);
    ASSERT_EQ(unit->log.size(), 2u);
    EXPECT_EQ(unit->log[0].flags, kRange);
    EXPECT_EQ(unit->log[0].id, 15u);
    EXPECT_EQ(unit->log[0].length, 40u);  // the fixed header first
    EXPECT_EQ(unit->log[1].length, 59u);  // then the size the camera reported
}

TEST_F(Generic, RutileRangeReadsTheLowBytesOfSixteenBitMembers) {
    ASSERT_EQ(Bind(InitExtensionUnitRutile, kRutilePath), 1);
    // Three members of two bytes make 56 + 6 = 62. The low bytes lie at 56, 58 and 60 and give
    // step 1, minimum 1 and maximum 80.
    unit->SetDescription(kRutileUnit, 2, KSPROPERTY_TYPE_BASICSUPPORT,
                         MakeDescription(62, {1, 0, 1, 0, 80, 0}, 62));
    BYTE minimum = 0, maximum = 0, step = 0;
    ASSERT_EQ(GetVideoControlRangeRutile(2, &minimum, &maximum, &step), 1);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 80);
    EXPECT_EQ(step, 1);
}

TEST_F(Generic, DefaultQueryReadsByte56) {
    ASSERT_EQ(Bind(InitSorethExtensionUnit, kSorethPath), 1);
    // One member of one byte: 56 + 1 = 57 bytes is just enough.
    unit->SetDescription(kSorethUnit, 6, KSPROPERTY_TYPE_DEFAULTVALUES, MakeDescription(57, {90}, 57));
    BYTE value = 0;
    ASSERT_EQ(GetVideoControlDefault(6, &value), 1);
    EXPECT_EQ(value, 90);
    EXPECT_EQ(unit->log[0].flags, kDefault);
}

// A camera that reports a description too short for the members it should carry: the query
// fails and reads nothing past what came back.
TEST_F(Generic, ShortDescriptionsFailWithoutTouchingTheOutputs) {
    ASSERT_EQ(Bind(InitSorethExtensionUnit, kSorethPath), 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> description;
        size_t requests;  // 1: refused after the header
    };
    // The request count tells where a description was refused. A claim of 58 stops after the
    // header because the maximum would be byte 58, one past the end. A claim of 59 passes that
    // check, so only the 57 bytes that the second request returns reveal the missing members. The
    // 6-byte header holds half of the size field, and the 4 GB claim must not lead to a second
    // request of that size.
    const Case cases[] = {
        {"claims 40 bytes", MakeDescription(40, {}, 40), 1},
        {"claims 58 bytes (no maximum)", MakeDescription(58, {1, 2}, 58), 1},
        {"claims 59, delivers 57", MakeDescription(59, {1, 2, 3}, 57), 2},
        {"header cut at 6 bytes", MakeDescription(59, {}, 6), 1},
        {"claims 4 GB", MakeDescription(0xFFFFFFFFu, {}, 64), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, since the count below is of this query's requests alone.
        unit->log.clear();
        unit->SetDescription(kSorethUnit, 7, KSPROPERTY_TYPE_BASICSUPPORT, c.description);
        unit->SetDescription(kSorethUnit, 7, KSPROPERTY_TYPE_DEFAULTVALUES, c.description);
        // No description here contains 0xEE, so an output that was written would show.
        BYTE minimum = 0xEE, maximum = 0xEE, step = 0xEE;
        EXPECT_EQ(GetVideoControlRange(7, &minimum, &maximum, &step), 0);
        EXPECT_EQ(minimum, 0xEE);
        EXPECT_EQ(maximum, 0xEE);
        EXPECT_EQ(step, 0xEE);
        EXPECT_EQ(unit->log.size(), c.requests);
    }
    // A default whose description ends where its member would start.
    unit->SetDescription(kSorethUnit, 9, KSPROPERTY_TYPE_DEFAULTVALUES, MakeDescription(56, {7}, 64));
    BYTE value = 0xEE;
    // The 7 does lie at byte 56 of the 64 stored bytes, but the description claims only 56, and
    // the claim decides.
    EXPECT_EQ(GetVideoControlDefault(9, &value), 0);
    EXPECT_EQ(value, 0xEE);
}

TEST_F(Generic, RutileRangeOneByteShortFails) {
    ASSERT_EQ(Bind(InitExtensionUnitRutile, kRutilePath), 1);
    // The maximum's low byte, 20, is present at byte 60; only its unused high byte at 61 is
    // missing, and the query must still fail.
    unit->SetDescription(kRutileUnit, 8, KSPROPERTY_TYPE_BASICSUPPORT, MakeDescription(61, {1, 0, 0, 0, 20}, 61));
    BYTE minimum = 0xEE, maximum = 0xEE, step = 0xEE;
    EXPECT_EQ(GetVideoControlRangeRutile(8, &minimum, &maximum, &step), 0);
    EXPECT_EQ(maximum, 0xEE);
}

TEST_F(Generic, FailedQueriesTraceWhichStepFailed) {
    ASSERT_EQ(Bind(InitSorethExtensionUnit, kSorethPath), 1);
    ostrel_testing::DebugOutputCapture capture;
    BYTE a = 0, b = 0, c = 0;
    // Without a description the first request, for the header, already fails, which gives the
    // message about the size.
    EXPECT_EQ(GetVideoControlRange(12, &a, &b, &c), 0);  // no description at all
    EXPECT_TRUE(Contains(capture.Lines(), L"GetVideoControlRange :: Unable to Get the Ksproperty size GetLastError = "));
    unit->SetDescription(kSorethUnit, 12, KSPROPERTY_TYPE_DEFAULTVALUES, MakeDescription(57, {1}, 57));
    int calls = 0;
    // Lets the header request through and fails the second one, so the message must be the one
    // about the values.
    unit->fail = [&](const LoggedRequest&) { return ++calls == 2 ? E_FAIL : S_OK; };
    EXPECT_EQ(GetVideoControlDefault(12, &a), 0);
    EXPECT_TRUE(Contains(capture.Lines(),
                         L"GetVideoControlDefault :: Unable to Get the min and max UVC control value GetLastError = "));
}

TEST_F(Generic, SorethRequestReadsOneByteAndTracesIt) {
    ASSERT_EQ(Bind(InitSorethExtensionUnit, kSorethPath), 1);
    // The unit answers a GET only at the stored length, so success also proves that one byte was
    // requested.
    unit->SetValue(kSorethUnit, 13, {4});
    ostrel_testing::DebugOutputCapture capture;
    BYTE value = 0;
    ASSERT_EQ(GetVideoControlRequest(13, &value), 1);
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(Contains(capture.Lines(), L"GetVideoControlRequest 4 for control 13 \n"));
    // On a failed read the unit fills the buffer with 0xCC. The 0xEE below survives only if the
    // output is left alone until the read has succeeded.
    unit->fail = [](const LoggedRequest&) { return E_FAIL; };
    value = 0xEE;
    EXPECT_EQ(GetVideoControlRequest(13, &value), 0);
    EXPECT_EQ(value, 0xEE);
    EXPECT_TRUE(Contains(capture.Lines(), L"GetVideoControlRequest:: Unable to obtain extension unit 80004005\n"));
}

// A read leaves a high byte behind; a following write must not send it.
TEST_F(Generic, RutileSetSendsHighByteZeroWhateverTheLastReadLeft) {
    ASSERT_EQ(Bind(InitExtensionUnitRutile, kRutilePath), 1);
    unit->SetValue(kRutileUnit, 9, {0x21, 0xAB});
    // Gives control 1 a length of two bytes, so a write of any other length would be refused.
    unit->SetValue(kRutileUnit, 1, {0, 0});
    BYTE value = 0;
    ASSERT_EQ(GetVideoControlRequestRutile(9, &value), 1);
    EXPECT_EQ(value, 0x21);
    // Only the low byte of 0x1F5 is sent: neither its 0x01 nor the 0xAB of the read before may
    // appear as the high byte.
    ASSERT_EQ(SetVideoControlRutile(1, 0x1F5), 1);
    EXPECT_EQ(unit->log.back().sent, (std::vector<uint8_t>{0xF5, 0x00}));
}

}  // namespace
}  // namespace xuctl_test

// The hand-written commands: unique IDs, I2C registers and the MCU firmware text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hidctl.h"
#include "ostrel/last_error.h"
#include "support/fake_transport.h"
#include "support/test_support.h"

namespace {

using hidctl_test::FakeTransport;
using hidctl_test::Head;
using hidctl_test::Report;
using Bytes = std::vector<uint8_t>;

// Fixture for the commands whose replies become text or whose requests vary in length. Each test
// gets a fresh fake transport and lock, queues replies in the order the exchanges will read them,
// then checks the request bytes and the caller's buffer. No trace recorder is installed.
class OddCommands : public ::testing::Test {
protected:
    hidctl_test::BoundFake bound;
    FakeTransport& fake = bound.fake;
};

TEST_F(OddCommands, UniqueIds) {
    wchar_t id[260] = L"untouched";
    // The ID is bytes 2 to 5 as two hex digits each, zeros kept: 01 AB 00 0F gives 01AB000F.
    fake.Reply(Report({0, 0, 0x01, 0xAB, 0x00, 0x0F}));
    EXPECT_EQ(GetCameraUniqueID(id), 1);
    EXPECT_STREQ(id, L"01AB000F");
    EXPECT_EQ(Head(fake.writes.back(), 4), (Bytes{0x00, 0x41, 0x00, 0x00}));

    // Two halves, each without leading zeros.
    fake.writes.clear();
    fake.Reply(Report({0, 0, 0x00, 0x00, 0x00, 0x01}));
    // The second half starts one byte later, at byte 3, so the 0xFF in byte 2 must not appear: 1
    // and 0A join to 1A.
    fake.Reply(Report({0, 0, 0xFF, 0x00, 0x00, 0x00, 0x0A}));
    EXPECT_EQ(GetCameraUniqueID_Garnet(id), 1);
    EXPECT_STREQ(id, L"1A");
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(Head(fake.writes[0], 3), (Bytes{0x00, 0x41, 0x00}));
    EXPECT_EQ(Head(fake.writes[1], 3), (Bytes{0x00, 0x41, 0x01}));

    // Either exchange failing leaves the buffer as it was.
    fake.Reply(Report({0, 0, 1, 2, 3, 4}));
    // The first half has arrived by now, so the old text survives only if nothing is written
    // before both halves are in.
    fake.Then(FakeTransport::Answer::TimeOut);
    EXPECT_EQ(GetCameraUniqueID_Garnet(id), 0);
    EXPECT_STREQ(id, L"1A");
    // A read that completes with zero bytes counts as a failure as well.
    fake.Then(FakeTransport::Answer::Empty);
    EXPECT_EQ(GetCameraUniqueID(id), 0);
    EXPECT_STREQ(id, L"1A");
}

TEST_F(OddCommands, RegisterWriteAndRead) {
    const unsigned char address[] = {0x30, 0x0A};
    const unsigned char data[] = {0x5A};
    EXPECT_EQ(CameraRegWrite(0x6C, 2, address, 1, data), 1);
    // After the device byte come the address length, the address, the data length and the data.
    EXPECT_EQ(Head(fake.writes.back(), 10), (Bytes{0x00, 0x11, 0x6C, 0x02, 0x30, 0x0A, 0x01, 0x5A, 0x00, 0x00}));
    EXPECT_EQ(fake.reads, 0);

    unsigned char out[2] = {0xEE, 0xEE};
    PacketBuffer reply = Report({0, 0, 0, 0, 0, 0, 0, 0x77, 0x88});
    fake.Reply(reply);
    EXPECT_EQ(CameraRegRead(0x6C, 2, address, 1, out), 1);
    // A read sends the device byte as 0x6D instead of 0x6C, and carries the data length but no
    // data.
    EXPECT_EQ(Head(fake.writes.back(), 8), (Bytes{0x00, 0x10, 0x6D, 0x02, 0x30, 0x0A, 0x01, 0x00}));
    // Reply data starts at byte 7 here, and with a length of 1 the second output byte stays as it
    // was.
    EXPECT_EQ((Bytes{out[0], out[1]}), (Bytes{0x77, 0xEE}));
    fake.Reply(reply);
    EXPECT_EQ(CameraRegRead(0x6C, 2, address, 2, out), 1);
    EXPECT_EQ((Bytes{out[0], out[1]}), (Bytes{0x77, 0x88}));

    // Lengths beyond the report are refused before anything is sent.
    std::vector<unsigned char> many(64, 0x11);
    fake.writes.clear();
    // The largest write that fits: data starts at byte 7, and 58 bytes end exactly at byte 64.
    EXPECT_EQ(CameraRegWrite(0x6C, 2, many.data(), 58, many.data()), 1);
    EXPECT_EQ(fake.writes.back().bytes[64], 0x11);
    fake.writes.clear();
    ostrel::SetLastErrorCode(0);
    EXPECT_EQ(CameraRegWrite(0x6C, 2, many.data(), 59, many.data()), 0);
    // Address and data share 60 bytes; 30 + 31 is 61, one too many.
    EXPECT_EQ(CameraRegRead(0x6C, 30, many.data(), 31, many.data()), 0);
    // The sum of -1 and 1 is 0, so a check on the total alone would let this through.
    EXPECT_EQ(CameraRegWrite(0x6C, -1, many.data(), 1, many.data()), 0);
    EXPECT_TRUE(fake.writes.empty());
    EXPECT_EQ(ostrel::GetLastErrorCode(), 87u);
    fake.Reply(reply);
    EXPECT_EQ(CameraRegRead(0x6C, 0, many.data(), 60, many.data()), 1);
}

TEST_F(OddCommands, McuFirmwareText) {
    wchar_t text[260] = L"untouched";
    // Text runs from byte 2 to the first zero, so the x behind it is dropped.
    fake.Reply(Report({0, 0, '1', '.', '2', '.', '3', 0, 'x'}));
    EXPECT_EQ(ReadMCUFirmwareVersion(text), 1);
    EXPECT_STREQ(text, L"1.2.3");
    EXPECT_EQ(Head(fake.writes.back(), 3), (Bytes{0x00, 0x43, 0x00}));

    PacketBuffer full;
    for (size_t i = 0; i < sizeof(full.bytes); ++i) full.bytes[i] = static_cast<uint8_t>('A' + i % 26);
    fake.Reply(full);
    EXPECT_EQ(ReadMCUFirmwareVersion(text), 1);
    // Without a zero in the report, the text ends with it: bytes 2 to 64 make 63 characters.
    EXPECT_EQ(std::wstring(text).size(), 63u);
    EXPECT_EQ(text[0], L'A' + 2);

    fake.Then(FakeTransport::Answer::TimeOut);
    EXPECT_EQ(ReadMCUFirmwareVersion(text), 0);
    EXPECT_EQ(std::wstring(text).size(), 63u);
}

}  // namespace

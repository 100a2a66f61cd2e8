// Marcasite and Cinnabar: the register protocol and the features built on it.
#include <cstring>
#include <memory>

#include "xu_fixture.h"

namespace xuctl_test {
namespace {

// The Marcasite unit is bound for every test, and the Cinnabar functions are called on that same
// binding. Several tests take log[0] as their own first request, so SetUp has to leave the log
// empty.
class MarcasiteCinnabar : public XuTest {
protected:
    void SetUp() override {
        XuTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
        // unbound unit.
        ASSERT_EQ(Bind(InitExtensionUnitMarcasite, kMarcasitePath), 1);
    }
    // The sensor-register writes since `from`, as (address, value).
    std::vector<std::pair<uint16_t, uint8_t>> SensorWrites(size_t from = 0) const {
        std::vector<std::pair<uint16_t, uint8_t>> writes;
        for (const auto& r : unit->Since(from, kSet)) {
            // Packets that start with 0x78 only select an address for reading and are left out.
            // The length test comes before the indexes up to 6.
            if (r.id == 16 && r.sent.size() == 9 && r.sent[0] == 0x79) {
                writes.emplace_back(static_cast<uint16_t>(r.sent[3] | (r.sent[4] << 8)), r.sent[6]);
            }
        }
        return writes;
    }
    // Fails the reads (GET) of the sensor register `address`.
    void FailSensorReadsOf(uint16_t address) {
        // A sensor GET does not carry its address, so the hook has to remember the one selected by
        // the last 0x78 packet. The hook outlives this function, hence the shared pointer instead
        // of a reference to a local.
        auto latched = std::make_shared<uint16_t>(0);
        unit->fail = [latched, address](const LoggedRequest& r) {
            if (r.id == 16 && r.flags == kSet && r.sent[0] == 0x78) *latched = static_cast<uint16_t>(r.sent[3] | (r.sent[4] << 8));
            // The selecting SET still succeeds; only the GET that follows it fails.
            return r.id == 16 && r.flags == kGet && *latched == address ? E_FAIL : S_OK;
        };
    }
};

TEST_F(MarcasiteCinnabar, FirmwareVersionsComeFromTheirEepromBytes) {
    // Addresses 148 to 153 hold 8 to 13. Marcasite's four bytes start at 150 (0x0A), Cinnabar's
    // six at 148 (0x08).
    for (uint16_t a = 148; a <= 153; ++a) unit->eeprom[a] = static_cast<uint8_t>(a - 140);
    BYTE marcasite[4] = {};
    ASSERT_EQ(GetFirmwareVersionMarcasite(marcasite), 1);
    EXPECT_EQ(0, memcmp(marcasite, "\x0A\x0B\x0C\x0D", 4));
    EXPECT_EQ(unit->log[0].sent, (std::vector<uint8_t>{0xA0, 150, 0, 0}));
    EXPECT_EQ(unit->log[0].id, 5u);
    BYTE cinnabar[6] = {};
    ASSERT_EQ(GetFirmwareVersionCinnabar(cinnabar), 1);
    EXPECT_EQ(0, memcmp(cinnabar, "\x08\x09\x0A\x0B\x0C\x0D", 6));

    // The third byte cannot be read: no byte reaches the caller.
    int reads = 0;
    // The && counts only GETs, so the address-selecting SETs between them do not shift which read
    // fails.
    unit->fail = [&](const LoggedRequest& r) { return r.flags == kGet && ++reads == 3 ? E_FAIL : S_OK; };
    BYTE untouched[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(GetFirmwareVersionMarcasite(untouched), 0);
    EXPECT_EQ(0, memcmp(untouched, "\xEE\xEE\xEE\xEE", 4));
}

TEST_F(MarcasiteCinnabar, SensorIdCombinesTwoRegistersAndFailsWhenEitherReadFails) {
    unit->sensor[0x300A] = 0x56;
    unit->sensor[0x300B] = 0x40;
    WORD id = 0;
    ASSERT_EQ(GetSensorIDMarcasite(&id), 1);
    // 0x300A gives the high byte and 0x300B the low one: 0x56 and 0x40 make 0x5640.
    EXPECT_EQ(id, 0x5640);
    // Failing each register in turn shows that half an id never reaches the caller.
    for (uint16_t failing : {0x300A, 0x300B}) {
        FailSensorReadsOf(failing);
        id = 0xEEEE;
        EXPECT_EQ(GetSensorIDCinnabar(&id), 0);
        EXPECT_EQ(id, 0xEEEE);
    }
}

TEST_F(MarcasiteCinnabar, FocusModesWriteAcknowledgeThenCommand) {
    // Pairs of the mode passed in and the command byte expected in 0x3022.
    const std::pair<int, uint8_t> modes[] = {{1, 8}, {2, 4}, {3, 3}};
    for (const auto& m : modes) {
        const size_t from = unit->log.size();
        ASSERT_EQ(SetFocusModeMarcasite(m.first), 1);
        // The order matters: 0x3023 is set to 1 first, and the unit replaces it when the command
        // arrives. Written after the command, the 1 would stay and read as a command not taken.
        EXPECT_EQ(SensorWrites(from), (std::vector<std::pair<uint16_t, uint8_t>>{{0x3023, 1}, {0x3022, m.second}}));
    }
    unit->log.clear();
    // An unknown mode must be refused before anything is sent to the camera.
    EXPECT_EQ(SetFocusModeCinnabar(4), 0);
    EXPECT_TRUE(unit->log.empty());

    unit->acknowledgeAfterCommand = 1;  // the camera did not take the command
    EXPECT_EQ(SetFocusModeCinnabar(3), 0);
}

TEST_F(MarcasiteCinnabar, AnAcknowledgeThatCannotBeReadIsAFailure) {
    // The writes still succeed, so these failures can come only from reading the acknowledge
    // register.
    FailSensorReadsOf(0x3023);
    EXPECT_EQ(SetFocusModeMarcasite(1), 0);
    EXPECT_EQ(SetManualFocusPositionMarcasite(80), 0);
    BYTE position = 0xEE;
    EXPECT_EQ(GetManualFocusPositionCinnabar(&position), 0);
    EXPECT_EQ(position, 0xEE);
}

TEST_F(MarcasiteCinnabar, ManualFocusPosition) {
    // Only the low byte of 0x1C8 is used: 0x3028 gets 0xC8 and 0x3027 gets 0. Both are written
    // before the command that uses them.
    ASSERT_EQ(SetManualFocusPositionMarcasite(0x1C8), 1);
    EXPECT_EQ(SensorWrites(), (std::vector<std::pair<uint16_t, uint8_t>>{
                                  {0x3027, 0}, {0x3028, 0xC8}, {0x3023, 1}, {0x3022, 0x1A}}));
    unit->log.clear();
    // The unit does not compute a position on command 0x1B; the test places the value the call
    // must find.
    unit->sensor[0x3028] = 0x42;
    BYTE position = 0;
    ASSERT_EQ(GetManualFocusPositionMarcasite(&position), 1);
    EXPECT_EQ(position, 0x42);
    EXPECT_EQ(SensorWrites(), (std::vector<std::pair<uint16_t, uint8_t>>{{0x3023, 1}, {0x3022, 0x1B}}));

    // The position register itself cannot be read: no position, no success.
    FailSensorReadsOf(0x3028);
    position = 0xEE;
    EXPECT_EQ(GetManualFocusPositionMarcasite(&position), 0);
    EXPECT_EQ(position, 0xEE);

    // The hook is removed so that the reads work again and only the acknowledge value can cause
    // the failures below. The 2 shows that any leftover other than 0 counts, not just the 1 that
    // was written.
    unit->fail = nullptr;
    unit->acknowledgeAfterCommand = 2;
    EXPECT_EQ(GetManualFocusPositionMarcasite(&position), 0);
    EXPECT_EQ(SetManualFocusPositionCinnabar(5), 0);
}

TEST_F(MarcasiteCinnabar, FocusStatePollsUntilTheRegisterSettles) {
    struct Case {
        std::vector<uint8_t> readings;
        uint8_t state;
    };
    // Readings in order and the state they lead to: {0, 0, 0x10} is polled past two zeros and
    // gives 6.
    const Case cases[] = {{{0x70}, 1}, {{0, 0, 0x10}, 6}, {{0, 0x20}, 0}};
    for (const Case& c : cases) {
        size_t next = 0;
        unit->readSensor = [&](uint16_t address) -> uint8_t {
            if (address != 0x3029) return 0;
            // Steps through the readings and then repeats the last one, so extra polls cannot run
            // past the end of the vector.
            return c.readings[next < c.readings.size() - 1 ? next++ : next];
        };
        BYTE state = 0xEE;
        ASSERT_EQ(GetFocusModeMarcasite(&state), 1);
        EXPECT_EQ(state, c.state);
    }
}

TEST_F(MarcasiteCinnabar, CinnabarPausesBetweenReadingsMarcasiteDoesNot) {
    int zeros = 2;
    // Holds zeros by reference, so setting it back to 2 further down replays the same two zero
    // readings for Marcasite.
    unit->readSensor = [&](uint16_t) -> uint8_t { return zeros-- > 0 ? 0 : 0x10; };
    BYTE state = 0;
    ASSERT_EQ(GetFocusModeCinnabar(&state), 1);
    EXPECT_EQ(state, 6);
    // One 500 ms pause for each of the two zero readings, none after the one that settled.
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{500, 500}));
    clock.sleeps.clear();
    zeros = 2;
    ASSERT_EQ(GetFocusModeMarcasite(&state), 1);
    EXPECT_TRUE(clock.sleeps.empty());
    unit->readSensor = [](uint16_t) -> uint8_t { return 0x01; };  // focus failed: 100 ms, state 0
    ASSERT_EQ(GetFocusModeMarcasite(&state), 1);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100}));
}

// The register stays 0: the poll gives up after its limit and reports "still running".
TEST_F(MarcasiteCinnabar, AFocusStatusStuckAtZeroEndsAfterTheLimit) {
    unit->readSensor = [](uint16_t) -> uint8_t { return 0; };
    for (auto get : {GetFocusModeMarcasite, GetFocusModeCinnabar}) {
        // Marcasite does not pause between readings, so its simulated time must come from
        // elsewhere, such as the 1 ms the unit adds to its clock per request.
        const uint64_t start = clock.now;
        BYTE state = 0xEE;
        ASSERT_EQ(get(&state), 1);
        EXPECT_EQ(state, 5);
        EXPECT_GE(clock.now - start, xuctl::kFocusPollLimitMs);
        // The margin leaves room for a last 500 ms Cinnabar pause that began just before the
        // limit.
        EXPECT_LT(clock.now - start, xuctl::kFocusPollLimitMs + 600);
    }
}

TEST_F(MarcasiteCinnabar, FocusStateFailsAtOnceWhenTheStatusCannotBeRead) {
    FailSensorReadsOf(0x3029);
    BYTE state = 0xEE;
    EXPECT_EQ(GetFocusModeMarcasite(&state), 0);
    EXPECT_EQ(GetFocusModeCinnabar(&state), 0);
    EXPECT_EQ(state, 0xEE);
    // Fewer than 10 requests for both calls together: an unreadable status is not polled like a
    // status of 0.
    EXPECT_LT(unit->log.size(), 10u);
}

TEST_F(MarcasiteCinnabar, KeyStatusIsMappedAndAcknowledged) {
    unit->keyStatus = 0x07;
    BYTE keys = 0;
    ASSERT_EQ(GetGPIStatusMarcasite(&keys), 1);
    EXPECT_EQ(keys, 0x07);
    // Checked before the next call, because the unit keeps adding clears to this list.
    EXPECT_EQ(unit->keyClears, std::vector<uint8_t>{0x06});
    unit->keyStatus = 0x01;
    ASSERT_EQ(GetGPIStatusCinnabar(&keys), 1);
    // A raw 0x01 comes out as 0x02, which shows the mapping; the 0x07 above has all three low bits
    // set and cannot show it.
    EXPECT_EQ(keys, 0x02);
    const auto sets = unit->Since(0, kSet);
    // Reading the status starts with a SET that selects it. It begins with 0x00, while a clear
    // begins with 0x20.
    EXPECT_EQ(sets[0].sent, (std::vector<uint8_t>{0x00, 0x07, 0x81, 0x00}));
}

TEST_F(MarcasiteCinnabar, KeyStatusZeroAndFailedReads) {
    unit->keyStatus = 0;
    BYTE keys = 0xEE;
    EXPECT_EQ(GetGPIStatusMarcasite(&keys), 0);  // Marcasite: a status of 0 answers 0
    EXPECT_EQ(keys, 0xEE);
    EXPECT_EQ(GetGPIStatusCinnabar(&keys), 1);   // Cinnabar: all keys low
    EXPECT_EQ(keys, 0);

    // Fails only the GET of control 4; the SET before it goes through.
    unit->fail = [](const LoggedRequest& r) { return r.id == 4 && r.flags == kGet ? E_FAIL : S_OK; };
    keys = 0xEE;
    EXPECT_EQ(GetGPIStatusMarcasite(&keys), 0);
    EXPECT_EQ(GetGPIStatusCinnabar(&keys), 0);  // a failed read is not "all keys low"
    EXPECT_EQ(keys, 0xEE);
}

TEST_F(MarcasiteCinnabar, OutputPinEightOnly) {
    EXPECT_EQ(ControlGPOMarcasite(8, 1), 1);
    EXPECT_EQ(ControlGPOCinnabar(8, 0), 1);
    EXPECT_EQ(ControlGPOMarcasite(8, 2), 1);
    EXPECT_EQ(ControlGPOMarcasite(8, 0x101), 1);  // the level's low byte counts
    // Only a low byte of 1 gives 0x22. The level 2 is treated like 0, and 0x101 counts as 1.
    EXPECT_EQ(unit->outputWrites, (std::vector<uint8_t>{0x22, 0x20, 0x20, 0x22}));
    unit->log.clear();
    EXPECT_EQ(ControlGPOMarcasite(7, 1), 0);
    EXPECT_TRUE(unit->log.empty());
    unit->fail = [](const LoggedRequest&) { return E_FAIL; };
    EXPECT_EQ(ControlGPOCinnabar(8, 1), 0);
}

// Fills the stack that the next call from the same frame will use with a pattern, so that
// bytes a call sends from past the end of one of its locals are that pattern, not whatever an
// earlier call happened to leave there (often zero).
__attribute__((noinline)) void PaintStack(uint8_t pattern) {
    // volatile keeps the compiler from dropping writes to an array that is never read.
    volatile uint8_t area[16384];
    for (size_t i = 0; i < sizeof(area); ++i) area[i] = pattern;
}

TEST_F(MarcasiteCinnabar, SensorModeSelectionSendsAFullZeroFilledSensorPacket) {
    // Must stay directly before the call under test, since another call between them could
    // overwrite the pattern.
    PaintStack(0xA5);
    ASSERT_EQ(SensorModeSelection(), 1);
    ASSERT_EQ(unit->log.size(), 2u);
    EXPECT_EQ(unit->log[1].length, 9u);
    // Four bytes of content and five zeros. An 0xA5 among the last five would mean they were read
    // from beyond the data prepared for the packet.
    EXPECT_EQ(unit->log[1].sent, (std::vector<uint8_t>{0x00, 0x02, 0x81, 0x00, 0, 0, 0, 0, 0}));
    // Controls 4 and 16 fail in turn, so an error in either step must reach the caller.
    for (ULONG failing : {4u, 16u}) {
        unit->fail = [failing](const LoggedRequest& r) { return r.id == failing ? E_FAIL : S_OK; };
        EXPECT_EQ(SensorModeSelection(), 0);
    }
}

}  // namespace
}  // namespace xuctl_test

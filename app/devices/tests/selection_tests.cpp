// The camera selection: Select is the one way to change it, the names the program reads follow the
// record, and every listener hears each change once, with the record as it now is.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "devices/selection.h"

using namespace ostrel::devices;

namespace {

std::vector<Selection> g_heardByFirst;
std::vector<Selection> g_heardBySecond;
void First(const Selection& now) { g_heardByFirst.push_back(now); }
void Second(const Selection& now) {
    // What a listener reads while it is told is the new record.
    EXPECT_EQ(g_eSelectedCamera, now.camera);
    g_heardBySecond.push_back(now);
}

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSelection();
        g_heardByFirst.clear();
        g_heardBySecond.clear();
    }
    void TearDown() override {
        StopListeningToSelection(&First);
        StopListeningToSelection(&Second);
        ResetSelection();
    }
};

}  // namespace

// Only Select writes: the names the program reads cannot be assigned.
template <class View>
constexpr bool kReadOnly = std::is_reference_v<View> && std::is_const_v<std::remove_reference_t<View>>;
static_assert(kReadOnly<decltype(g_eSelectedCamera)> && kReadOnly<decltype(g_eROICamera)> &&
              kReadOnly<decltype(g_bRutileSelected)> && kReadOnly<decltype(g_bRhyoliteMJPG)>);

TEST_F(SelectionTest, TheProgramsNamesReadTheOneRecord) {
    EXPECT_EQ(g_eSelectedCamera, CameraNone);  // start-up: no camera until the first identification
    EXPECT_EQ(g_eROICamera, 0);
    EXPECT_EQ(g_bRutileSelected, 0);
    EXPECT_EQ(g_bRhyoliteMJPG, 0);

    SelectCamera(CameraRhyolite);
    SelectTwoStreamMjpg(1);
    Select(CurrentSelection().WithRoiCameraTaken().WithRutileFamily(7));
    SelectCamera(CameraGarnet);  // a later change of type leaves the region-of-interest camera
    EXPECT_EQ(g_eSelectedCamera, CameraGarnet);
    EXPECT_EQ(g_eROICamera, CameraRhyolite);
    EXPECT_EQ(g_bRutileSelected, 1);
    EXPECT_EQ(g_bRhyoliteMJPG, 1);
    EXPECT_EQ(&CurrentSelection().camera, &g_eSelectedCamera);

    ResetSelection();
    EXPECT_EQ(g_eSelectedCamera, CameraNone);
    EXPECT_EQ(g_eROICamera, 0);
    EXPECT_EQ(g_bRutileSelected, 0);
    EXPECT_EQ(g_bRhyoliteMJPG, 0);
}

TEST_F(SelectionTest, EveryListenerHearsEachChangeOnce) {
    EXPECT_TRUE(ListenToSelection(&First));
    EXPECT_TRUE(ListenToSelection(&Second));
    EXPECT_TRUE(ListenToSelection(&First));  // already listening: not told twice
    EXPECT_FALSE(ListenToSelection(nullptr));

    SelectCamera(CameraAgate);
    SelectCamera(CameraAgate);  // the same value again is told again: a copy set aside follows it
    Select(CurrentSelection().WithRoiCameraTaken());
    ASSERT_EQ(g_heardByFirst.size(), 3u);
    ASSERT_EQ(g_heardBySecond.size(), 3u);
    EXPECT_EQ(g_heardByFirst[0].camera, CameraAgate);
    EXPECT_EQ(g_heardByFirst[2].roiCamera, CameraAgate);

    StopListeningToSelection(&First);
    ResetSelection();
    EXPECT_EQ(g_heardByFirst.size(), 3u);
    ASSERT_EQ(g_heardBySecond.size(), 4u);
    EXPECT_EQ(g_heardBySecond.back().camera, CameraNone);

    // The slots run out: a listener past them is refused, the others still hear.
    const SelectionListener extra[] = {[](const Selection&) {}, [](const Selection&) {}, [](const Selection&) {}};
    for (SelectionListener listener : extra) EXPECT_TRUE(ListenToSelection(listener));
    EXPECT_FALSE(ListenToSelection(&First));
    SelectCamera(CameraTopaz);
    EXPECT_EQ(g_heardByFirst.size(), 3u);
    EXPECT_EQ(g_heardBySecond.size(), 5u);
    for (SelectionListener listener : extra) StopListeningToSelection(listener);
}

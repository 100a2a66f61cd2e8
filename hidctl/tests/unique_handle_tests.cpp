// The link's handle owner, over handles that only record their closing.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/unique_handle.h"

namespace {

std::vector<int> g_closed;

struct CountedTraits {
    using Handle = int;
    static Handle Closed() { return -1; }
    static bool IsOpen(Handle h) { return h >= 0; }
    static void Close(Handle h) { g_closed.push_back(h); }
};
using Owned = hidctl::UniqueHandle<CountedTraits>;

class UniqueHandleTest : public ::testing::Test {
protected:
    void SetUp() override { g_closed.clear(); }
};

TEST_F(UniqueHandleTest, ClosesWhatItHeldOnceWhenReplacedResetOrDestroyed) {
    {
        Owned h(3);
        EXPECT_TRUE(h.IsOpen());
        h.Reset(4);
        EXPECT_EQ(g_closed, std::vector<int>({3}));
        h.Reset(4);  // the handle it already holds stays open
        EXPECT_EQ(g_closed, std::vector<int>({3}));
        h.Reset();
        EXPECT_FALSE(h.IsOpen());
        EXPECT_EQ(h.Get(), -1);
        h.Reset();  // nothing held: nothing closed
        h.Reset(5);
    }
    EXPECT_EQ(g_closed, std::vector<int>({3, 4, 5}));
}

TEST_F(UniqueHandleTest, MovesAndReleasesHandOwnershipOver) {
    Owned a(7);
    Owned b(std::move(a));
    EXPECT_FALSE(a.IsOpen());
    Owned c(8);
    c = std::move(b);  // 8 closed, 7 now c's
    EXPECT_EQ(g_closed, std::vector<int>({8}));
    EXPECT_EQ(c.Get(), 7);
    EXPECT_EQ(c.Release(), 7);
    EXPECT_FALSE(c.IsOpen());
    c.Reset();
    EXPECT_EQ(g_closed, std::vector<int>({8}));  // a released handle is the caller's
}

}  // namespace

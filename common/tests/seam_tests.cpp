/*
 * Checks the seams that let a test swap an object or a function for another and get the real one
 * back. One seam serves an interface and the other a plain function, and both are globals shared
 * by the tests here. Each test must therefore leave its seam without an override, since the next
 * one starts by expecting the real answer or no previous override.
 */
#include "ostrel/seam.h"

#include <gtest/gtest.h>

namespace {

struct Answer {
    virtual ~Answer() = default;
    virtual int Value() = 0;
};
struct Fixed final : Answer {
    explicit Fixed(int v) : value(v) {}
    int Value() override { return value; }
    int value;
};

// Returns the same static object on each call, which is why the tests can compare addresses as
// well as values.
Answer& RealAnswer() {
    static Fixed real(1);
    return real;
}
ostrel::Seam<Answer> g_answerSeam{&RealAnswer};

int Twice(int v) { return 2 * v; }
int Thrice(int v) { return 3 * v; }
int Negate(int v) { return -v; }
ostrel::Seam<int(int)> g_scaleSeam{&Twice};

// Overrides nest: each scope's end puts back exactly what its start found, and the real one
// answers again once none is left.
TEST(Seam, ScopedOverridesNestAndRestore) {
    Fixed outer(2), inner(3);
    EXPECT_EQ(g_answerSeam.Current().Value(), 1);
    {
        ostrel::ScopedOverride<Answer> first(g_answerSeam, outer);
        EXPECT_EQ(g_answerSeam.Current().Value(), 2);
        {
            ostrel::ScopedOverride<Answer> second(g_answerSeam, inner);
            EXPECT_EQ(g_answerSeam.Current().Value(), 3);
            // Real ignores the overrides in force, even two deep.
            EXPECT_EQ(&g_answerSeam.Real(), &RealAnswer());
        }
        EXPECT_EQ(g_answerSeam.Current().Value(), 2);
    }
    EXPECT_EQ(&g_answerSeam.Current(), &RealAnswer());
}

// Replace hands back the previous override, and null restores the real one.
TEST(Seam, ReplaceReturnsThePreviousOverride) {
    Fixed a(4), b(5);
    EXPECT_EQ(g_answerSeam.Replace(&a), nullptr);
    EXPECT_EQ(g_answerSeam.Replace(&b), &a);
    EXPECT_EQ(g_answerSeam.Current().Value(), 5);
    EXPECT_EQ(g_answerSeam.Replace(nullptr), &b);
    EXPECT_EQ(&g_answerSeam.Current(), &RealAnswer());
}

TEST(Seam, FunctionSeamsCallTheOverrideInForce) {
    EXPECT_EQ(g_scaleSeam(5), 10);
    {
        ostrel::ScopedOverride<int(int)> first(g_scaleSeam, &Thrice);
        EXPECT_EQ(g_scaleSeam(5), 15);
        {
            ostrel::ScopedOverride<int(int)> second(g_scaleSeam, &Negate);
            EXPECT_EQ(g_scaleSeam(5), -5);
        }
        EXPECT_EQ(g_scaleSeam(5), 15);
    }
    // Null here shows that the two scopes left no override behind.
    EXPECT_EQ(g_scaleSeam.Replace(nullptr), nullptr);
    EXPECT_EQ(g_scaleSeam(5), 10);
}

}  // namespace

/*
 * Checks the rectangle and word-packing helpers on plain values, with no window or desktop set up.
 * IntersectRect runs from a table of named cases, while the other helpers get fixed inputs inside
 * their own tests. The expectations share one convention: left and top edges belong to a
 * rectangle, right and bottom edges do not, and an empty result is written as all zeros.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/winuser.h"
#include "tests/win32/rect_print.h"

namespace {

struct IntersectCase {
    const char* name;
    RECT a, b;
    BOOL expected;
    RECT out;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of raw
// bytes.
void PrintTo(const IntersectCase& c, std::ostream* os) { *os << c.name; }

class IntersectRectTest : public ::testing::TestWithParam<IntersectCase> {};

TEST_P(IntersectRectTest, ReportsOnlyNonEmptyIntersections) {
    const IntersectCase& c = GetParam();
    // The sevens prove that the output is written even when the call returns FALSE.
    RECT out = {7, 7, 7, 7};
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.expected);
    EXPECT_EQ(out, c.out);
    // Symmetric.
    RECT swapped = {7, 7, 7, 7};
    EXPECT_EQ(IntersectRect(&swapped, &c.b, &c.a), c.expected);
    EXPECT_EQ(swapped, c.out);
}

// In "negative" the larger left (-100) and the smaller right (0) win. In "touching_edges" both
// come to 100, which leaves no width. GoogleTest needs unique names made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntersectRectTest,
    ::testing::Values(
        IntersectCase{"overlap", {0, 0, 100, 100}, {50, 60, 200, 200}, TRUE, {50, 60, 100, 100}},
        IntersectCase{"inside", {0, 0, 100, 100}, {10, 10, 20, 20}, TRUE, {10, 10, 20, 20}},
        IntersectCase{"negative", {-1280, 0, 0, 1024}, {-100, 10, 50, 20}, TRUE, {-100, 10, 0, 20}},
        IntersectCase{"touching_edges", {0, 0, 100, 100}, {100, 0, 200, 100}, FALSE, {0, 0, 0, 0}},
        IntersectCase{"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}},
        IntersectCase{"zero_width", {0, 0, 100, 100}, {50, 10, 50, 90}, FALSE, {0, 0, 0, 0}},
        IntersectCase{"inverted", {0, 0, 100, 100}, {90, 10, 10, 90}, FALSE, {0, 0, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RectTest, InflateAndOffsetMoveEveryEdge) {
    RECT rc = {10, 20, 110, 220};
    ASSERT_TRUE(InflateRect(&rc, -5, 7));
    // Inflating moves opposite edges apart, so -5 narrows: left 10 + 5, right 110 - 5.
    EXPECT_EQ(rc, (RECT{15, 13, 105, 227}));
    ASSERT_TRUE(OffsetRect(&rc, -20, 3));
    EXPECT_EQ(rc, (RECT{-5, 16, 85, 230}));
    EXPECT_FALSE(InflateRect(nullptr, 1, 1));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
}

// Rectangles read from files may sit at the 32-bit limits: edges stop there
// instead of overflowing.
TEST(RectTest, EdgesAtTheLimitsSaturateInsteadOfOverflowing) {
    constexpr LONG kMax = 2147483647, kMin = -2147483647 - 1;
    RECT rc = {kMax - 5, kMin + 5, kMax, 10};
    ASSERT_TRUE(OffsetRect(&rc, 100, -100));
    // Edges saturate one by one: left stops at kMax while bottom still moves from 10 to -90.
    EXPECT_EQ(rc, (RECT{kMax, kMin, kMax, -90}));
    rc = {kMin + 1, kMin + 1, kMax - 1, kMax - 1};
    ASSERT_TRUE(InflateRect(&rc, 10, 10));
    EXPECT_EQ(rc, (RECT{kMin, kMin, kMax, kMax}));
}

TEST(RectTest, EmptinessAndPointsAreHalfOpen) {
    const RECT rc = {0, 0, 10, 10};
    EXPECT_FALSE(IsRectEmpty(&rc));
    for (const RECT& empty : {RECT{0, 0, 0, 10}, RECT{0, 5, 10, 5}, RECT{10, 0, 0, 10}}) {
        EXPECT_TRUE(IsRectEmpty(&empty));
    }
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_TRUE(PtInRect(&rc, {0, 0}));
    EXPECT_TRUE(PtInRect(&rc, {9, 9}));
    EXPECT_FALSE(PtInRect(&rc, {10, 5}));
    EXPECT_FALSE(PtInRect(&rc, {5, 10}));
    EXPECT_FALSE(PtInRect(&rc, {-1, 5}));
}

TEST(RectTest, UnionIgnoresEmptyRectangles) {
    // The empty rectangle has no width but lies far away, so counting it would stretch the union
    // to 100 and 200.
    const RECT a = {0, 0, 10, 10}, b = {-5, 20, 0, 30}, empty = {100, 100, 100, 200};
    RECT out{};
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_EQ(out, (RECT{-5, 0, 10, 30}));
    EXPECT_TRUE(UnionRect(&out, &a, &empty));
    EXPECT_EQ(out, a);
    EXPECT_FALSE(UnionRect(&out, &empty, &empty));
    EXPECT_EQ(out, (RECT{0, 0, 0, 0}));
}

TEST(RectTest, WordPackingKeepsLowSixteenBits) {
    const LPARAM lp = MAKELPARAM(static_cast<WORD>(-1280), static_cast<WORD>(200));
    // In 16 bits -1280 is 0xFB00. LOWORD keeps that unsigned, whereas GET_X_LPARAM restores the
    // sign, which coordinates left of the primary monitor need.
    EXPECT_EQ(lp, 0x00C8FB00);
    EXPECT_EQ(LOWORD(lp), 0xFB00);
    EXPECT_EQ(HIWORD(lp), 200);
    EXPECT_EQ(GET_X_LPARAM(lp), -1280);
    EXPECT_EQ(GET_Y_LPARAM(lp), 200);
    EXPECT_EQ(MAKEWPARAM(1, 2), WPARAM{0x00020001});
}

}  // namespace

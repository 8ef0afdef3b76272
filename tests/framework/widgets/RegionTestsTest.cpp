// Region tests: shapes made of whole pixels, each coordinate rounded first.
#include "RegionTests.h"

#include <gtest/gtest.h>

namespace kvw {
namespace {

struct RectCase {
    QRectF rect;
    QPointF point;
    bool inside;
};

TEST(RegionTests, RectangleHoldsItsLeftAndTopEdgesOnly) {
    const QRectF r(QPointF(0, 0), QPointF(10, 10));
    const RectCase cases[] = {
        {r, {0, 0}, true},      {r, {9, 9}, true},         {r, {10, 5}, false},    {r, {5, 10}, false},
        {r, {-1, 0}, false},    {r, {9.4, 9.4}, true},     {r, {9.6, 0}, false},   {r, {-0.4, -0.4}, true},
        {QRectF(QPointF(0.4, 0.4), QPointF(9.6, 9.6)), {9, 9}, true},
        {QRectF(QPointF(0.6, 0), QPointF(10, 10)), {0, 0}, false},
        {QRectF(QPointF(5, 5), QPointF(5, 9)), {5, 6}, false},
    };
    for (const RectCase& c : cases)
        EXPECT_EQ(PointInRectRegion(c.rect, c.point), c.inside) << c.rect.left() << "," << c.rect.top() << " point "
                                                                 << c.point.x() << "," << c.point.y();
}

struct TriangleCase {
    const char* shape;
    QPointF point;
    bool inside;
};

// The group (10, 10)–(50, 30) with the margin 5: the four triangles against which corners of
// other groups are tested, at their corners and along their edges.
QVector<QPointF> Triangle(const std::string& shape) {
    const double L = 10, T = 10, R = 50, B = 30, m = 5;
    if (shape == "TRBRBL") return {{R + m, T - m}, {R + m, B + m}, {L - m, B + m}};
    if (shape == "TLBLBR") return {{L - m, T - m}, {L - m, B + m}, {R + m, B + m}};
    if (shape == "TLTRBR") return {{L - m, T - m}, {R + m, T - m}, {R + m, B + m}};
    return {{L, T}, {R, T}, {L, B}};  // TLTRBL, without the margin
}

TEST(RegionTests, TrianglesHoldTheirLeftAndTopEdgesOnly) {
    const TriangleCase cases[] = {
        {"TLTRBL", {10, 10}, true},  {"TLTRBL", {48, 10}, true},  {"TLTRBL", {49, 10}, true},
        {"TLTRBL", {50, 10}, false}, {"TLTRBL", {10, 29}, true},  {"TLTRBL", {10, 30}, false},
        {"TLTRBL", {9, 15}, false},  {"TLTRBL", {20, 15}, true},  {"TLTRBL", {35, 18}, false},
        {"TRBRBL", {54, 5}, false}, {"TRBRBL", {54, 6}, true},   {"TRBRBL", {55, 5}, false},  {"TRBRBL", {54, 34}, true},
        {"TRBRBL", {55, 35}, false}, {"TRBRBL", {5, 34}, false},  {"TRBRBL", {6, 34}, false}, {"TRBRBL", {7, 34}, true},
        {"TRBRBL", {20, 20}, false}, {"TLBLBR", {5, 5}, false}, {"TLBLBR", {5, 6}, true},    {"TLBLBR", {5, 34}, true},
        {"TLBLBR", {5, 35}, false},  {"TLBLBR", {4, 20}, false},  {"TLBLBR", {54, 34}, false},
        {"TLBLBR", {53, 34}, true},  {"TLTRBR", {5, 5}, true},   {"TLTRBR", {6, 5}, true},
        {"TLTRBR", {54, 5}, true},   {"TLTRBR", {55, 5}, false},  {"TLTRBR", {54, 34}, true},
        {"TLTRBR", {54, 35}, false}, {"TLTRBR", {20, 25}, false},
    };
    for (const TriangleCase& c : cases)
        EXPECT_EQ(PointInPolygonRegion(Triangle(c.shape), c.point), c.inside)
            << c.shape << " point " << c.point.x() << "," << c.point.y();
}

TEST(RegionTests, CornersAreRoundedBeforeTheTest) {
    // (0.4, 0.4), (20.4, 0.4), (0.4, 20.4) is the triangle (0, 0), (20, 0), (0, 20).
    const QVector<QPointF> triangle{{0.4, 0.4}, {20.4, 0.4}, {0.4, 20.4}};
    EXPECT_TRUE(PointInPolygonRegion(triangle, {0, 0}));
    EXPECT_TRUE(PointInPolygonRegion(triangle, {0.4, 18.6}));  // the pixel (0, 19)
    EXPECT_FALSE(PointInPolygonRegion(triangle, {0, 20}));
}

}  // namespace
}  // namespace kvw

/*
 * Tests SplinePoint::setPosition, the copy constructor and sortSplinePoints. setPosition clamps x
 * and y into 0..1 and turns NaN into 0. It keeps x fixed for start and end points, and moves both
 * handles by the point's own offset, each clamped to the edges. Sorting runs on shuffled pointers
 * into a vector the fixture owns. It must put a start point first, an end point last and the rest
 * by rising x, even in lists with NaN and many fixed points.
 */
#include "model/SplinePoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
    enum class Kind { ordinary, start, end };

    // Places each handle 0.1 to one side of the point, at the point's height; tests that care
    // about the handles overwrite them.
    SplinePoint makePoint (float x, float y, Kind kind = Kind::ordinary)
    {
        SplinePoint point;
        point.x = x;
        point.y = y;
        point.leftHandleX = x - 0.1f;
        point.leftHandleY = y;
        point.rightHandleX = x + 0.1f;
        point.rightHandleY = y;
        point.isStartPoint = kind == Kind::start;
        point.isEndPoint = kind == Kind::end;
        return point;
    }
}

struct SetPositionCase
{
    const char* name;
    Kind kind;
    float startX, startY;
    float newX, newY;
    float expectedX, expectedY;
};

class SplinePointSetPosition : public ::testing::TestWithParam<SetPositionCase> {};

TEST_P (SplinePointSetPosition, ClampsAndKeepsFixedX)
{
    const auto& c = GetParam();
    auto point = makePoint (c.startX, c.startY, c.kind);

    point.setPosition (c.newX, c.newY);

    EXPECT_FLOAT_EQ (point.x.load(), c.expectedX);
    EXPECT_FLOAT_EQ (point.y.load(), c.expectedY);
}

// The generator names each instance after its case, so names must stay unique identifiers.
// StartKeepsX asks for (1.3, -0.2) and gets (0, 0): x stays put and only y is clamped.
INSTANTIATE_TEST_SUITE_P (Cases, SplinePointSetPosition, ::testing::Values (
    SetPositionCase { "OrdinaryClampedHighAndLow", Kind::ordinary, 0.5f, 0.5f, 1.3f, -0.2f, 1.0f, 0.0f },
    SetPositionCase { "OrdinaryInside", Kind::ordinary, 0.5f, 0.5f, 0.25f, 0.75f, 0.25f, 0.75f },
    SetPositionCase { "NanBecomesZero", Kind::ordinary, 0.5f, 0.5f, NAN, NAN, 0.0f, 0.0f },
    SetPositionCase { "StartKeepsX", Kind::start, 0.0f, 0.5f, 1.3f, -0.2f, 0.0f, 0.0f },
    SetPositionCase { "EndKeepsX", Kind::end, 1.0f, 0.5f, 0.3f, 0.9f, 1.0f, 0.9f }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (SplinePoint, HandlesMoveWithThePointAndStopAtTheEdges)
{
    auto point = makePoint (0.5f, 0.5f);
    point.leftHandleX = 0.4f;
    point.leftHandleY = 0.45f;
    point.rightHandleX = 0.75f;
    point.rightHandleY = 0.95f;

    // The offset is (0.2, 0.1). The left handle goes to (0.6, 0.55) and the right to (0.95, 1.05),
    // whose y is clamped to 1.
    point.setPosition (0.7f, 0.6f);

    EXPECT_NEAR (point.leftHandleX.load(), 0.6f, 1e-6f);
    EXPECT_NEAR (point.leftHandleY.load(), 0.55f, 1e-6f);
    EXPECT_NEAR (point.rightHandleX.load(), 0.95f, 1e-6f);
    EXPECT_FLOAT_EQ (point.rightHandleY.load(), 1.0f);

    // The offset is (-0.7, -0.6), taking the left handle to (-0.1, -0.05), which is clamped to (0,
    // 0).
    point.setPosition (0.0f, 0.0f);

    EXPECT_FLOAT_EQ (point.leftHandleX.load(), 0.0f);
    EXPECT_FLOAT_EQ (point.leftHandleY.load(), 0.0f);
}

TEST (SplinePoint, StartPointHandlesFollowOnlyVertically)
{
    auto point = makePoint (0.0f, 0.5f, Kind::start);
    point.leftHandleX = 0.0f;

    // x stays 0, so the handles move only by dy 0.2: the right handle goes from (0.1, 0.5) to
    // (0.1, 0.7).
    point.setPosition (0.8f, 0.7f);

    EXPECT_FLOAT_EQ (point.leftHandleX.load(), 0.0f);
    EXPECT_NEAR (point.rightHandleX.load(), 0.1f, 1e-6f);
    EXPECT_NEAR (point.rightHandleY.load(), 0.7f, 1e-6f);
}

TEST (SplinePoint, CopyTakesEveryField)
{
    auto source = makePoint (0.3f, 0.6f, Kind::end);
    source.isStartPoint = true;
    source.isSelected = true;
    source.isLeftHandleSelected = true;
    source.isRightHandleSelected = true;

    const SplinePoint copy (source);

    EXPECT_FLOAT_EQ (copy.x.load(), 0.3f);
    EXPECT_FLOAT_EQ (copy.y.load(), 0.6f);
    EXPECT_FLOAT_EQ (copy.leftHandleX.load(), source.leftHandleX.load());
    EXPECT_FLOAT_EQ (copy.leftHandleY.load(), 0.6f);
    EXPECT_FLOAT_EQ (copy.rightHandleX.load(), source.rightHandleX.load());
    EXPECT_FLOAT_EQ (copy.rightHandleY.load(), 0.6f);
    EXPECT_TRUE (copy.isStartPoint.load());
    EXPECT_TRUE (copy.isEndPoint.load());
    EXPECT_TRUE (copy.isSelected.load());
    EXPECT_TRUE (copy.isLeftHandleSelected.load());
    EXPECT_TRUE (copy.isRightHandleSelected.load());
}

class SplinePointSort : public ::testing::Test
{
protected:
    std::vector<SplinePoint> storage;

    // The pointers address storage's elements, so storage must not grow after this call or they
    // dangle.
    std::vector<SplinePoint*> shuffledPointers (unsigned seed)
    {
        std::vector<SplinePoint*> pointers;

        for (auto& point : storage)
            pointers.push_back (&point);

        std::mt19937 random (seed);
        std::shuffle (pointers.begin(), pointers.end(), random);
        return pointers;
    }
};

TEST_F (SplinePointSort, StartFirstEndLastOthersByXWhateverTheirX)
{
    // The start and end points carry x values that would sort them elsewhere.
    storage.push_back (makePoint (0.9f, 0.5f, Kind::start));
    storage.push_back (makePoint (0.1f, 0.5f, Kind::end));

    // 37 and 40 share no factor, so x takes each multiple of 1/40 from 0 to 0.975 once, in
    // scrambled order (i = 1 gives 0.925).
    for (int i = 0; i < 40; ++i)
        storage.push_back (makePoint ((float) ((i * 37) % 40) / 40.0f, 0.5f));

    for (unsigned seed = 1; seed <= 5; ++seed)
    {
        auto pointers = shuffledPointers (seed);
        sortSplinePoints (pointers.data(), pointers.data() + pointers.size());

        EXPECT_TRUE (pointers.front()->isStartPoint.load());
        EXPECT_TRUE (pointers.back()->isEndPoint.load());

        // Starting at 2 makes the compared pairs run from index 1 to the one before last, leaving
        // out the start and end points.
        for (size_t i = 2; i + 1 < pointers.size(); ++i)
            EXPECT_LE (pointers[i - 1]->x.load(), pointers[i]->x.load());
    }
}

TEST_F (SplinePointSort, DamagedListsWithRepeatedFixedPointsStayInRange)
{
    // Many start and end points with NaN positions: the comparison must remain a strict weak
    // order, or the standard sort may read outside the range.
    for (int i = 0; i < 60; ++i)
    {
        // i % 3 makes 20 start, 20 end and 20 ordinary points; every seventh point, from i = 0,
        // has NaN for x.
        const auto kind = i % 3 == 0 ? Kind::start : (i % 3 == 1 ? Kind::end : Kind::ordinary);
        storage.push_back (makePoint (i % 7 == 0 ? NAN : (float) (i % 11) / 11.0f, 0.5f, kind));
    }

    auto pointers = shuffledPointers (7);
    sortSplinePoints (pointers.data(), pointers.data() + pointers.size());

    ASSERT_EQ (pointers.size(), storage.size());
    EXPECT_TRUE (pointers.front()->isStartPoint.load());
    EXPECT_TRUE (pointers.back()->isEndPoint.load());

    for (auto* pointer : pointers)
        EXPECT_TRUE (pointer >= storage.data() && pointer < storage.data() + storage.size());
}

TEST_F (SplinePointSort, EmptyAndNullRangesAreLeftAlone)
{
    // A null range must be left untouched, and a one-element range must keep its only pointer.
    sortSplinePoints (nullptr, nullptr);

    storage.push_back (makePoint (0.5f, 0.5f));
    auto pointers = shuffledPointers (1);
    sortSplinePoints (pointers.data(), pointers.data() + 1);
    EXPECT_EQ (pointers.front(), &storage.front());
}

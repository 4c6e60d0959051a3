#include "engine/voice/KivEnvelopeEvaluation.h"

#include "model/KivEnvelope.h"

#include <gtest/gtest.h>

namespace
{
    struct Point
    {
        float x, y, leftY, rightY;
    };

    /** Publishes the points in the given order, the first as start and the last as end point. */
    void publishPoints (KivEnvelope& envelope, std::initializer_list<Point> points)
    {
        juce::Array<SplinePoint> list;
        int index = 0;
        for (const auto& p : points)
        {
            SplinePoint point;
            point.x = p.x;
            point.y = p.y;
            point.leftHandleX = p.x - 0.1f;
            point.leftHandleY = p.leftY;
            point.rightHandleX = p.x + 0.1f;
            point.rightHandleY = p.rightY;
            point.isStartPoint = index == 0 && points.size() > 1;
            point.isEndPoint = index == static_cast<int> (points.size()) - 1 && points.size() > 1;
            list.add (point);
            ++index;
        }
        envelope.copyFrom (list);
    }
}

TEST (EvaluateEnvelope, DefaultEnvelopeIsFlatAtHalf)
{
    KivEnvelope envelope;
    for (float x : { 0.0f, 0.3f, 0.999f, 1.0f })
        EXPECT_FLOAT_EQ (evaluateEnvelope (envelope, x), 0.5f) << x;
}

TEST (EvaluateEnvelope, OutsideThePointsIsZero)
{
    KivEnvelope envelope;
    for (float x : { -0.01f, 1.01f, 5.0f })
        EXPECT_EQ (evaluateEnvelope (envelope, x), 0.0f) << x;
}

TEST (EvaluateEnvelope, SinglePointIsZeroEverywhere)
{
    KivEnvelope envelope;
    publishPoints (envelope, { { 0.5f, 0.8f, 0.8f, 0.8f } });
    ASSERT_EQ (envelope.getPublishedCount(), 1);
    for (float x : { 0.0f, 0.5f, 1.0f })
        EXPECT_EQ (evaluateEnvelope (envelope, x), 0.0f) << x;
}

TEST (EvaluateEnvelope, SegmentsAreCubicBezierCurvesOverTheHandleHeights)
{
    // P0 + 3 (P1 - P0) t + 3 (P2 - 2 P1 + P0) t^2 + (P3 - 3 P2 + 3 P1 - P0) t^3.
    struct Case { float x; float value; };
    KivEnvelope envelope;

    // From (0, 0) with its right handle at height 1 to (1, 1) with its left handle at 0.
    publishPoints (envelope, { { 0.0f, 0.0f, 0.0f, 1.0f }, { 1.0f, 1.0f, 0.0f, 1.0f } });
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 0.25f, 0.4375f }, Case { 0.5f, 0.5f }, Case { 0.75f, 0.5625f }, Case { 1.0f, 1.0f } })
        EXPECT_NEAR (evaluateEnvelope (envelope, c.x), c.value, 1.0e-6f) << c.x;

    // Three points: the second segment runs from (0.5, 1) to (1, 0) with flat handles.
    publishPoints (envelope, { { 0.0f, 0.2f, 0.2f, 0.2f }, { 0.5f, 1.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, 0.0f, 0.0f } });
    for (const auto& c : { Case { 0.5f, 1.0f }, Case { 0.75f, 0.5f }, Case { 0.625f, 0.84375f }, Case { 0.25f, 0.6f } })
        EXPECT_NEAR (evaluateEnvelope (envelope, c.x), c.value, 1.0e-6f) << c.x;
}

TEST (EvaluateEnvelope, ZeroWidthSegmentGivesItsStartValue)
{
    KivEnvelope envelope;
    publishPoints (envelope, { { 0.0f, 0.3f, 0.3f, 0.3f }, { 0.0f, 0.9f, 0.9f, 0.9f }, { 1.0f, 0.9f, 0.9f, 0.9f } });
    EXPECT_FLOAT_EQ (evaluateEnvelope (envelope, 0.0f), 0.3f);
    EXPECT_FLOAT_EQ (evaluateEnvelope (envelope, 0.5f), 0.9f);
}

/*
 * Checks KivEnvelope, which keeps an editable list of spline points and a separate published array
 * read through getPublishedPoint and getPublishedCount. addPoint, removePoint and sortPoints
 * change only the list, and the published array follows after publish, while copyFrom and reset
 * update both. The list is capped at maxPoints: copyFrom keeps the start point, the end point and
 * the leading ordinary points, and addPoint returns null once the list is full. Published lookups
 * clamp any index into the array, and a point held by a caller stays readable after the list is
 * replaced.
 */
#include "model/KivEnvelope.h"

#include <gtest/gtest.h>

namespace
{
    // Builds an ordinary point with flat handles 0.1 to each side; for x = 0.3 the handles sit at
    // 0.2 and 0.4 at the point's own height.
    SplinePoint pointAt (float x, float y)
    {
        SplinePoint point;
        point.x = x;
        point.y = y;
        point.leftHandleX = x - 0.1f;
        point.leftHandleY = y;
        point.rightHandleX = x + 0.1f;
        point.rightHandleY = y;
        point.setPosition (x, y);
        return point;
    }

    // A fixed point at height 0.5 with exactly one of the start and end flags set.
    SplinePoint fixedPointAt (float x, bool isStart)
    {
        auto point = pointAt (x, 0.5f);
        point.isStartPoint = isStart;
        point.isEndPoint = ! isStart;
        return point;
    }

    // A list as a document holds it: start point, ordinary points with rising x, end point.
    juce::Array<SplinePoint> documentList (int total)
    {
        // Ordinary x values are i / total, strictly between 0 and 1, with y cycling through
        // tenths; total = 5 gives x 0.2, 0.4, 0.6 at y 0.1, 0.2, 0.3, and any total below 3 yields
        // just the two fixed points.
        juce::Array<SplinePoint> list;
        list.add (fixedPointAt (0.0f, true));

        for (int i = 1; i < total - 1; ++i)
            list.add (pointAt ((float) i / (float) total, (float) (i % 10) / 10.0f));

        list.add (fixedPointAt (1.0f, false));
        return list;
    }

    // The default line is flat at 0.5 from x 0 to 1; the outer handles sit on the fixed points
    // themselves and the inner ones reach 0.1 inward, which EXPECT_NEAR compares within float
    // tolerance.
    void expectDefaultPublished (const KivEnvelope& envelope)
    {
        ASSERT_EQ (envelope.getPublishedCount(), 2);

        const auto& first = envelope.getPublishedPoint (0);
        EXPECT_TRUE (first.isStartPoint.load());
        EXPECT_FLOAT_EQ (first.x.load(), 0.0f);
        EXPECT_FLOAT_EQ (first.y.load(), 0.5f);
        EXPECT_FLOAT_EQ (first.leftHandleX.load(), 0.0f);
        EXPECT_FLOAT_EQ (first.leftHandleY.load(), 0.5f);
        EXPECT_NEAR (first.rightHandleX.load(), 0.1f, 1e-6f);
        EXPECT_FLOAT_EQ (first.rightHandleY.load(), 0.5f);

        const auto& last = envelope.getPublishedPoint (1);
        EXPECT_TRUE (last.isEndPoint.load());
        EXPECT_FLOAT_EQ (last.x.load(), 1.0f);
        EXPECT_FLOAT_EQ (last.y.load(), 0.5f);
        EXPECT_NEAR (last.leftHandleX.load(), 0.9f, 1e-6f);
        EXPECT_FLOAT_EQ (last.rightHandleX.load(), 1.0f);
        EXPECT_FLOAT_EQ (last.rightHandleY.load(), 0.5f);
    }

    // Compares x and y place by place, so a published array that lags behind an edit of the list
    // fails here.
    void expectPublishedMatchesList (const KivEnvelope& envelope)
    {
        ASSERT_EQ (envelope.getPublishedCount(), envelope.getNumPoints());

        for (int i = 0; i < envelope.getNumPoints(); ++i)
        {
            EXPECT_FLOAT_EQ (envelope.getPublishedPoint (i).x.load(), envelope.getPoint (i)->x.load()) << i;
            EXPECT_FLOAT_EQ (envelope.getPublishedPoint (i).y.load(), envelope.getPoint (i)->y.load()) << i;
        }
    }
}

TEST (KivEnvelope, NewEnvelopePublishesTheTwoDefaultPoints)
{
    KivEnvelope envelope;

    EXPECT_EQ (envelope.getNumPoints(), 2);
    expectDefaultPublished (envelope);
}

TEST (KivEnvelope, ResetReturnsToTheTwoDefaultPoints)
{
    KivEnvelope envelope;
    envelope.copyFrom (documentList (50));
    ASSERT_EQ (envelope.getNumPoints(), 50);

    envelope.reset();

    EXPECT_EQ (envelope.getNumPoints(), 2);
    expectDefaultPublished (envelope);
}

// One row of the parameterised test: the length documentList is asked for, and the count expected
// to survive copyFrom.
struct PublishCase
{
    const char* name;
    int listSize;
    int expectedCount;
};

class KivEnvelopePublish : public ::testing::TestWithParam<PublishCase> {};

// copyFrom publishes by itself, so no publish call comes between the copy and these checks.
TEST_P (KivEnvelopePublish, StoresAndPublishesAtMostTheArraySizeKeepingStartAndEnd)
{
    const auto& c = GetParam();
    KivEnvelope envelope;
    const auto list = documentList (c.listSize);

    envelope.copyFrom (list);

    ASSERT_EQ (envelope.getNumPoints(), c.expectedCount);
    ASSERT_EQ (envelope.getPublishedCount(), c.expectedCount);
    expectPublishedMatchesList (envelope);

    EXPECT_TRUE (envelope.getPublishedPoint (0).isStartPoint.load());
    EXPECT_TRUE (envelope.getPublishedPoint (c.expectedCount - 1).isEndPoint.load());

    // Ordinary points are kept from the front of the list, in order.
    for (int i = 1; i < c.expectedCount - 1; ++i)
        EXPECT_FLOAT_EQ (envelope.getPoint (i)->x.load(), list.getReference (i).x.load()) << i;
}

// The name field becomes each row's test-name suffix; the rows cover a small list, exactly
// maxPoints, one over and far over.
INSTANTIATE_TEST_SUITE_P (Sizes, KivEnvelopePublish, ::testing::Values (
    PublishCase { "Two", 2, 2 },
    PublishCase { "Ten", 10, 10 },
    PublishCase { "Full", KivEnvelope::maxPoints, KivEnvelope::maxPoints },
    PublishCase { "OneOver", KivEnvelope::maxPoints + 1, KivEnvelope::maxPoints },
    PublishCase { "ThreeHundredFifty", 350, KivEnvelope::maxPoints }),
    [] (const auto& info) { return std::string (info.param.name); });

// Checks that truncating an overlong list keeps exactly one start and one end point even when they
// are out of place.
TEST (KivEnvelope, OverlongListKeepsStartAndEndWhereverTheyStand)
{
    // A damaged document: the end point first, the start point in the middle.
    juce::Array<SplinePoint> list;
    list.add (fixedPointAt (1.0f, false));

    // The start point goes in just before ordinary point 250, so the list has 302 entries, with
    // the end point at index 0 and the start point at index 251.
    for (int i = 0; i < 300; ++i)
    {
        if (i == 250)
            list.add (fixedPointAt (0.0f, true));

        list.add (pointAt ((float) i / 300.0f, 0.25f));
    }

    KivEnvelope envelope;
    envelope.copyFrom (list);

    ASSERT_EQ (envelope.getNumPoints(), KivEnvelope::maxPoints);
    int starts = 0, ends = 0;

    for (int i = 0; i < envelope.getNumPoints(); ++i)
    {
        starts += envelope.getPoint (i)->isStartPoint.load() ? 1 : 0;
        ends += envelope.getPoint (i)->isEndPoint.load() ? 1 : 0;
    }

    // Exactly one of each, so truncation neither drops a fixed point nor adds a second one.
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 1);
}

TEST (KivEnvelope, CopyFromAnEmptyListGivesTheDefaultPoints)
{
    KivEnvelope envelope;
    envelope.copyFrom (documentList (20));

    // An empty list leaves the default two points rather than an envelope with no points.
    envelope.copyFrom (juce::Array<SplinePoint>());

    EXPECT_EQ (envelope.getNumPoints(), 2);
    expectDefaultPublished (envelope);
}

TEST (KivEnvelope, CopyFromAnotherEnvelopeTakesItsPointsInOrderAndClearsTheSelection)
{
    KivEnvelope source;
    auto list = documentList (6);
    // Flags set on the input list, which copyFrom clears in the copy it stores.
    list.getReference (2).isSelected = true;
    list.getReference (3).isLeftHandleSelected = true;
    list.getReference (4).isRightHandleSelected = true;
    source.copyFrom (list);

    // copyFrom clears the selection of the copy it made; select again in the source itself.
    source.getPoint (2)->isSelected = true;

    KivEnvelope target;
    target.copyFrom (source);

    ASSERT_EQ (target.getNumPoints(), 6);
    expectPublishedMatchesList (target);

    for (int i = 0; i < 6; ++i)
    {
        const auto* copied = target.getPoint (i);
        const auto* original = source.getPoint (i);
        // Distinct addresses show the target stores its own points and shares none with the
        // source.
        EXPECT_NE (copied, original);
        EXPECT_FLOAT_EQ (copied->leftHandleX.load(), original->leftHandleX.load());
        EXPECT_FLOAT_EQ (copied->rightHandleY.load(), original->rightHandleY.load());
        EXPECT_EQ (copied->isStartPoint.load(), original->isStartPoint.load());
        EXPECT_EQ (copied->isEndPoint.load(), original->isEndPoint.load());
        EXPECT_FALSE (copied->isSelected.load());
        EXPECT_FALSE (copied->isLeftHandleSelected.load());
        EXPECT_FALSE (copied->isRightHandleSelected.load());
    }

    // Copying leaves the source's own selection as it was.
    EXPECT_TRUE (source.getPoint (2)->isSelected.load());
}

TEST (KivEnvelope, CopyFromItselfKeepsItsPoints)
{
    KivEnvelope envelope;
    envelope.copyFrom (documentList (7));

    // Copying from itself keeps all 7 points in both the list and the published array.
    envelope.copyFrom (envelope);

    EXPECT_EQ (envelope.getNumPoints(), 7);
    EXPECT_EQ (envelope.getPublishedCount(), 7);
}

TEST (KivEnvelope, AddedPointsAreSortedInAndPublished)
{
    KivEnvelope envelope;

    // The returned pointer is later found at index 1, so it stays valid across sortPoints.
    auto* added = envelope.addPoint (pointAt (0.3f, 0.8f));
    ASSERT_NE (added, nullptr);
    ASSERT_NE (envelope.addPoint (pointAt (0.7f, 0.2f)), nullptr);
    // Adding does not publish; the count of 4 is only checked after both sortPoints and publish.
    envelope.sortPoints();
    envelope.publish();

    ASSERT_EQ (envelope.getPublishedCount(), 4);
    EXPECT_TRUE (envelope.getPublishedPoint (0).isStartPoint.load());
    EXPECT_FLOAT_EQ (envelope.getPublishedPoint (1).x.load(), 0.3f);
    EXPECT_FLOAT_EQ (envelope.getPublishedPoint (1).y.load(), 0.8f);
    EXPECT_FLOAT_EQ (envelope.getPublishedPoint (2).x.load(), 0.7f);
    EXPECT_TRUE (envelope.getPublishedPoint (3).isEndPoint.load());
    EXPECT_EQ (envelope.getPoint (1), added);
}

TEST (KivEnvelope, AddingBeyondTheArraySizeIsRefused)
{
    KivEnvelope envelope;

    // Starting from the two fixed points, maxPoints - 2 additions fill the list exactly.
    for (int i = 0; i < KivEnvelope::maxPoints - 2; ++i)
        ASSERT_NE (envelope.addPoint (pointAt ((float) (i + 1) / 300.0f, 0.5f)), nullptr) << i;

    // Once full, addPoint returns null and the list keeps its size and its fixed points.
    EXPECT_EQ (envelope.addPoint (pointAt (0.5f, 0.5f)), nullptr);
    envelope.sortPoints();
    envelope.publish();

    EXPECT_EQ (envelope.getNumPoints(), KivEnvelope::maxPoints);
    EXPECT_EQ (envelope.getPublishedCount(), KivEnvelope::maxPoints);
    EXPECT_TRUE (envelope.getPublishedPoint (0).isStartPoint.load());
    EXPECT_TRUE (envelope.getPublishedPoint (KivEnvelope::maxPoints - 1).isEndPoint.load());
}

TEST (KivEnvelope, RemovingKeepsStartAndEndPoints)
{
    KivEnvelope envelope;
    auto* middle = envelope.addPoint (pointAt (0.5f, 0.9f));
    envelope.sortPoints();
    envelope.publish();
    ASSERT_EQ (envelope.getPublishedCount(), 3);

    // The fixed points at indices 0 and 2 are refused, so the envelope cannot lose its ends.
    EXPECT_FALSE (envelope.removePoint (envelope.getPoint (0)));
    EXPECT_FALSE (envelope.removePoint (envelope.getPoint (2)));
    EXPECT_TRUE (envelope.removePoint (middle));
    // The second removal fails because the pointer is no longer in the list.
    EXPECT_FALSE (envelope.removePoint (middle));

    envelope.sortPoints();
    envelope.publish();
    EXPECT_EQ (envelope.getNumPoints(), 2);
    expectDefaultPublished (envelope);
}

TEST (KivEnvelope, ForeignAndNullPointsAreNotRemoved)
{
    KivEnvelope envelope;
    KivEnvelope other;
    auto* foreign = other.addPoint (pointAt (0.5f, 0.5f));

    // removePoint only removes a pointer held by this envelope; another envelope's point and null
    // both return false.
    EXPECT_FALSE (envelope.removePoint (foreign));
    EXPECT_FALSE (envelope.removePoint (nullptr));
    EXPECT_EQ (envelope.getNumPoints(), 2);
}

TEST (KivEnvelope, PointsTakenOutOfTheListStayReadable)
{
    // An editor view may still hold a point after a reset until it rebuilds its views.
    KivEnvelope envelope;
    auto* held = envelope.addPoint (pointAt (0.4f, 0.6f));
    ASSERT_NE (held, nullptr);

    envelope.reset();
    envelope.copyFrom (documentList (5));

    // The held pointer is written and read after reset and copyFrom have replaced the list it came
    // from.
    held->setPosition (0.2f, 0.3f);
    EXPECT_GE (held->x.load(), 0.0f);
    EXPECT_LE (held->x.load(), 1.0f);
}

TEST (KivEnvelope, OutOfRangeIndicesStayInsideTheArrays)
{
    KivEnvelope envelope;

    // getPoint returns null for any index outside the list, unlike getPublishedPoint, which
    // clamps.
    EXPECT_EQ (envelope.getPoint (-1), nullptr);
    EXPECT_EQ (envelope.getPoint (2), nullptr);
    EXPECT_EQ (envelope.getPoint (100000), nullptr);

    // Before and after the envelope has needed all its places: an index outside them reads the
    // first or the last place.
    for (const auto points : { 2, 40 })
    {
        envelope.copyFrom (documentList (points));

        const auto* first = &envelope.getPublishedPoint (0);
        // The last place is maxPoints - 1 however many points are published, so the published
        // array has a fixed size.
        const auto* last = &envelope.getPublishedPoint (KivEnvelope::maxPoints - 1);

        for (int index : { -1, -100000 })
            EXPECT_EQ (&envelope.getPublishedPoint (index), first) << points << " " << index;

        for (int index : { KivEnvelope::maxPoints, 100000 })
            EXPECT_EQ (&envelope.getPublishedPoint (index), last) << points << " " << index;
    }
}

TEST (KivEnvelope, ClearSelectionClearsAllThreeFlags)
{
    KivEnvelope envelope;
    auto* point = envelope.addPoint (pointAt (0.5f, 0.5f));
    point->isSelected = true;
    point->isLeftHandleSelected = true;
    // The start point's right-handle flag is set too, so the check covers fixed points as well.
    envelope.getPoint (0)->isRightHandleSelected = true;

    envelope.clearSelection();

    for (int i = 0; i < envelope.getNumPoints(); ++i)
    {
        EXPECT_FALSE (envelope.getPoint (i)->isSelected.load());
        EXPECT_FALSE (envelope.getPoint (i)->isLeftHandleSelected.load());
        EXPECT_FALSE (envelope.getPoint (i)->isRightHandleSelected.load());
    }
}

// Points are added one at a time, published after each, well past the few places an envelope
// starts with, then the list goes back to the default line: what is published always matches
// the list, and a place past the published ones reads as one never written.
TEST (KivEnvelope, PublishedPointsFollowTheListAsItGrowsAndShrinksBack)
{
    KivEnvelope envelope;

    // Publishing after each of 30 additions checks the published array as it grows from 2 to 32
    // points.
    for (int added = 1; added <= 30; ++added)
    {
        ASSERT_NE (envelope.addPoint (pointAt ((float) added / 31.0f, (float) (added % 7) / 7.0f)), nullptr);
        envelope.sortPoints();
        envelope.publish();
        SCOPED_TRACE (added);
        expectPublishedMatchesList (envelope);
    }

    envelope.reset();
    expectDefaultPublished (envelope);

    envelope.copyFrom (documentList (12));
    expectPublishedMatchesList (envelope);

    KivEnvelope fresh;
    // In a fresh envelope, place 2, the last place and an index clamped to it all read as a point
    // never written: x 0, rightHandleX 0.1, not an end point.
    for (const auto index : { 2, 9, KivEnvelope::maxPoints - 1, KivEnvelope::maxPoints + 5 })
    {
        SCOPED_TRACE (index);
        EXPECT_FLOAT_EQ (fresh.getPublishedPoint (index).rightHandleX.load(), 0.1f);
        EXPECT_FLOAT_EQ (fresh.getPublishedPoint (index).x.load(), 0.0f);
        EXPECT_FALSE (fresh.getPublishedPoint (index).isEndPoint.load());
    }

    // Index -3 clamps to place 0, the default start point.
    EXPECT_TRUE (fresh.getPublishedPoint (-3).isStartPoint.load());
}

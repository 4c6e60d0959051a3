/*
 * Keeps an envelope's points as an owned list, edited on the message thread under the list's lock,
 * and copies it into fixed slots that the audio thread reads through getPublishedCount and
 * getPublishedPoint. reset, copyFrom and replacePoints rebuild the list from recycled point
 * objects and then publish. Callers of addPoint and removePoint sort and publish themselves.
 * Points leaving the list go to sparePoints, and appendPoint hands them out again.
 */
#include "model/KivEnvelope.h"

namespace
{
    // The first 100 additions need no reallocation of the list's pointer array.
    constexpr int initialListCapacity = 100;

    // What a slot that was never published holds.
    void makeUnpublishedSlot (SplinePoint& slot) noexcept
    {
        slot.rightHandleX = 0.1f;
    }

    // Made before any envelope can be read, so the audio thread never initialises it.
    const SplinePoint unpublishedSlot = []
    {
        SplinePoint slot;
        makeUnpublishedSlot (slot);
        return slot;
    }();

    bool isFixedPoint (const SplinePoint& point) noexcept
    {
        return point.isStartPoint.load() || point.isEndPoint.load();
    }

    SplinePoint makeStartPoint() noexcept
    {
        SplinePoint point;
        point.x = 0.0f;
        point.y = 0.5f;
        point.leftHandleX = -0.1f;
        point.leftHandleY = 0.5f;
        point.rightHandleX = 0.1f;
        point.rightHandleY = 0.5f;
        point.setPosition (0.0f, 0.5f);
        point.isStartPoint = true;
        return point;
    }

    SplinePoint makeEndPoint() noexcept
    {
        SplinePoint point;
        point.x = 1.0f;
        point.y = 0.5f;
        point.leftHandleX = 0.9f;
        point.leftHandleY = 0.5f;
        point.rightHandleX = 1.1f;
        point.rightHandleY = 0.5f;
        point.setPosition (1.0f, 0.5f);
        point.isEndPoint = true;
        return point;
    }
}

KivEnvelope::KivEnvelope()
{
    // Slots past the published count then read as never published.
    for (auto& slot : inlineSlots)
        makeUnpublishedSlot (slot);

    points.ensureStorageAllocated (initialListCapacity);
    reset();
}

KivEnvelope::~KivEnvelope() = default;

void KivEnvelope::reset()
{
    retireAllPoints();
    appendDefaultPoints();
    sortPoints();
    publish();
}

void KivEnvelope::copyFrom (const KivEnvelope& other)
{
    // Copying from itself must not go through replacePoints. retireAllPoints would empty the very
    // list that pointAt reads, so the envelope would end up with no points.
    if (&other == this)
    {
        publish();
        clearSelection();
        return;
    }

    replacePoints (other.getNumPoints(), [&other] (int index) { return other.getPoint (index); });
}

void KivEnvelope::copyFrom (const juce::Array<SplinePoint>& newPoints)
{
    replacePoints (newPoints.size(), [&newPoints] (int index) { return &newPoints.getReference (index); });
}

template <typename PointAt>
void KivEnvelope::replacePoints (int sourceCount, PointAt&& pointAt)
{
    // No source points gives the default start and end points.
    if (sourceCount <= 0)
    {
        reset();
    }
    else
    {
        // A source longer than the published array keeps its start and end points and as many
        // ordinary points, in order, as still fit.
        int fixedCount = 0;

        // Fixed points are counted first so they always fit. For example, with 250 source points
        // of which 2 are fixed, roomForOrdinary is 198, so both fixed points and the first 198
        // ordinary points are kept, 200 in all.
        for (int i = 0; i < sourceCount; ++i)
            if (const auto* point = pointAt (i); point != nullptr && isFixedPoint (*point))
                ++fixedCount;

        auto roomForOrdinary = juce::jmax (0, maxPoints - fixedCount);
        retireAllPoints();

        for (int i = 0; i < sourceCount && getNumPoints() < maxPoints; ++i)
        {
            const auto* point = pointAt (i);

            // Indices that give no point are skipped.
            if (point == nullptr)
                continue;

            if (! isFixedPoint (*point))
            {
                if (roomForOrdinary == 0)
                    continue;

                --roomForOrdinary;
            }

            appendPoint (*point);
        }
    }

    publish();
    clearSelection();
}

void KivEnvelope::publish()
{
    // The list is capped at maxPoints; the bound only keeps the slots safe.
    const auto count = juce::jmin (getNumPoints(), maxPoints);

    // On the first publish of more than 8 points, all 200 heap slots are made. The inline slots
    // are copied across, so a reader still using the old count sees the same values in the new
    // array.
    if (count > inlinePoints && heapSlots == nullptr)
    {
        heapSlots = std::make_unique<SplinePoint[]> ((size_t) maxPoints);

        for (int i = 0; i < maxPoints; ++i)
        {
            if (i < inlinePoints)
                heapSlots[(size_t) i] = inlineSlots[i];
            else
                makeUnpublishedSlot (heapSlots[(size_t) i]);
        }

        publishedSlots.store (heapSlots.get(), std::memory_order_release);
    }

    // Relaxed is enough here because only this thread stores the pointer.
    auto* slots = publishedSlots.load (std::memory_order_relaxed);

    // Slots past count keep whatever they held before, and readers never go past the stored count.
    for (int i = 0; i < count; ++i)
        if (const auto* point = getPoint (i))
            slots[i] = *point;

    publishedCount.store (count);
}

void KivEnvelope::clearSelection()
{
    for (int i = 0; i < getNumPoints(); ++i)
    {
        if (auto* point = getPoint (i))
        {
            point->isSelected = false;
            point->isLeftHandleSelected = false;
            point->isRightHandleSelected = false;
        }
    }
}

const juce::CriticalSection& KivEnvelope::getLock() const noexcept
{
    return points.getLock();
}

int KivEnvelope::getNumPoints() const
{
    const juce::ScopedLock sl (points.getLock());
    return points.size();
}

SplinePoint* KivEnvelope::getPoint (int index) const
{
    const juce::ScopedLock sl (points.getLock());
    // An index out of range gives nullptr.
    return points[index];
}

SplinePoint* KivEnvelope::addPoint (const SplinePoint& point)
{
    const juce::ScopedLock sl (points.getLock());

    if (points.size() >= maxPoints)
        return nullptr;

    appendPoint (point);
    return points.getLast();
}

bool KivEnvelope::removePoint (SplinePoint* point)
{
    const juce::ScopedLock sl (points.getLock());
    const auto index = points.indexOf (point);

    // A point that is not in the list, or is a start or end point, leaves the list unchanged.
    if (index < 0 || isFixedPoint (*point))
        return false;

    // removeAndReturn gives up ownership without deleting the point; from here sparePoints owns
    // it.
    sparePoints.add (points.removeAndReturn (index));
    return true;
}

void KivEnvelope::sortPoints()
{
    const juce::ScopedLock sl (points.getLock());

    if (points.size() > 1)
        sortSplinePoints (points.begin(), points.end());
}

int KivEnvelope::getPublishedCount() const noexcept
{
    return juce::jlimit (0, maxPoints, publishedCount.load());
}

const SplinePoint& KivEnvelope::getPublishedPoint (int index) const noexcept
{
    const auto* slots = publishedSlots.load (std::memory_order_acquire);
    // This is 8 while the inline slots are published and 200 after the switch. For example, index
    // 12 read from the inline slots gives unpublishedSlot.
    const auto capacity = slots == inlineSlots ? inlinePoints : maxPoints;
    // A negative index reads slot 0.
    index = juce::jlimit (0, maxPoints - 1, index);

    // Past the slots made so far: a place nothing was ever published to.
    return index < capacity ? slots[index] : unpublishedSlot;
}

SplinePoint* KivEnvelope::takeSparePoint()
{
    if (sparePoints.isEmpty())
        return new SplinePoint();

    // The last spare is taken, so no other spare has to move.
    return sparePoints.removeAndReturn (sparePoints.size() - 1);
}

void KivEnvelope::retireAllPoints()
{
    const juce::ScopedLock sl (points.getLock());

    for (auto* point : points)
        sparePoints.add (point);

    // The points are not deleted, because sparePoints owns them now.
    points.clearQuick (false);
}

void KivEnvelope::appendPoint (const SplinePoint& source)
{
    const juce::ScopedLock sl (points.getLock());
    auto* point = takeSparePoint();
    *point = source;
    points.add (point);
}

void KivEnvelope::appendDefaultPoints()
{
    // Start point, then end point; reset sorts the list afterwards.
    appendPoint (makeStartPoint());
    appendPoint (makeEndPoint());
}

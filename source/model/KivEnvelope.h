#pragma once

#include "model/SplinePoint.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// The drawable modulation envelope of one mapping. The message thread edits an owned list of
// points guarded by the list's own lock and republishes it after every change into fixed slots
// that the audio thread reads without a lock (the count is stored last).
//
// Most envelopes are the default line of two points, and every pad snapshot in the kit state
// and the undo history carries eight envelopes: the slots start as a few inside the envelope,
// and the first list that outgrows them gets all maxPoints on the heap (on the thread that
// publishes it, never the audio thread), kept until the envelope goes. The slots in use are
// switched before the larger count is stored, so a reader that sees the count sees the slots.
//
// The list never holds more than maxPoints points, so it always fits the published array:
// additions beyond that are refused, and copies keep the start and end points and drop
// ordinary points from the end.
class KivEnvelope
{
public:
    static constexpr int maxPoints = 200;

    KivEnvelope();
    virtual ~KivEnvelope();

    // Back to a flat line at 0.5 made of a start and an end point; published.
    void reset();

    // Takes the other envelope's points in its order (no sort); an envelope without points
    // gives the two default points. Publishes and clears the selection afterwards.
    void copyFrom (const KivEnvelope& other);

    // The same for a list of points built elsewhere (the kit reader); an empty list gives the
    // two default points.
    void copyFrom (const juce::Array<SplinePoint>& newPoints);

    // Copies the list into the published slots, then stores the count.
    void publish();

    void clearSelection();

    //==============================================================================
    // Message-thread access to the list. A fetched pointer stays valid for the envelope's
    // whole life: points taken out of the list are kept for reuse instead of being deleted,
    // so an editor view that still holds one never reads freed memory.
    const juce::CriticalSection& getLock() const noexcept;
    int getNumPoints() const;
    SplinePoint* getPoint (int index) const;

    // Appends a copy of the point under the lock and returns the stored point, or nullptr when
    // the list is full. The caller sorts and publishes afterwards.
    SplinePoint* addPoint (const SplinePoint& point);

    // Takes the point out of the list; the start and end points stay. The caller sorts and
    // publishes afterwards.
    bool removePoint (SplinePoint* point);

    // Sorts the list into envelope order under the lock.
    void sortPoints();

    //==============================================================================
    // Audio-thread access to the published copies: no lock, no allocation.
    int getPublishedCount() const noexcept;
    const SplinePoint& getPublishedPoint (int index) const noexcept;

private:
    SplinePoint* takeSparePoint();
    void retireAllPoints();
    void appendPoint (const SplinePoint& source);
    void appendDefaultPoints();

    template <typename PointAt>
    void replacePoints (int sourceCount, PointAt&& pointAt);

    static constexpr int inlinePoints = 8;

    juce::OwnedArray<SplinePoint, juce::CriticalSection> points;
    SplinePoint inlineSlots[inlinePoints];
    std::unique_ptr<SplinePoint[]> heapSlots;
    std::atomic<SplinePoint*> publishedSlots { inlineSlots };
    std::atomic<int> publishedCount { 0 };

    // Points removed from the list, owned here until the envelope dies and handed out again
    // for new points. Touched only on the message thread under the list's lock.
    juce::OwnedArray<SplinePoint> sparePoints;

    JUCE_DECLARE_NON_COPYABLE (KivEnvelope)
};

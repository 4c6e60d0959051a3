#pragma once

#include <atomic>

// One point of a drawable spline envelope: a position, an incoming and an outgoing control
// point, and the flags the editor keeps on it. Every field is atomic because the editor, the
// kit writer and the pad-apply path read and write points while the audio thread reads the
// published copies of the same structure.
struct SplinePoint
{
    std::atomic<float> x { 0.0f };
    std::atomic<float> y { 0.0f };
    std::atomic<float> leftHandleX { 0.0f };
    std::atomic<float> leftHandleY { 0.0f };
    std::atomic<float> rightHandleX { 0.0f };
    std::atomic<float> rightHandleY { 0.0f };
    std::atomic<bool> isStartPoint { false };
    std::atomic<bool> isEndPoint { false };
    std::atomic<bool> isSelected { false };
    std::atomic<bool> isLeftHandleSelected { false };
    std::atomic<bool> isRightHandleSelected { false };

    SplinePoint() = default;
    SplinePoint (const SplinePoint& other) noexcept;
    SplinePoint& operator= (const SplinePoint& other) noexcept;

    // Moves the point (start and end points keep their x) and drags both handles along by the
    // same offset; every coordinate stays inside 0..1.
    void setPosition (float newX, float newY) noexcept;

    // Envelope order: the start point first, the end point last, the others by x.
    static bool goesBefore (const SplinePoint& a, const SplinePoint& b) noexcept;
};

// Sorts a range of point pointers into envelope order (not stable). The caller holds the
// envelope's lock.
void sortSplinePoints (SplinePoint** first, SplinePoint** last) noexcept;

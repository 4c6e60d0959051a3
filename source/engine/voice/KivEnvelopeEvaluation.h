#pragma once

class KivEnvelope;

/** Value 0..1 of a mapping's drawable envelope at x (0..1 along the sample window).

    Reads only the envelope's published points, without a lock, so it may run on the audio thread
    while the editor edits the list. Each segment between neighbouring points is a cubic Bezier
    curve over the y values of the two points and of their inner handles; handle x positions only
    matter to the editor. Fewer than two points, or an x outside the points, give 0.
*/
float evaluateEnvelope (const KivEnvelope& published, float x) noexcept;

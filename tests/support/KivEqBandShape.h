#pragma once

#include "editor/eqmod/KivEqBand.h"

// Gives a band one shape, switched on and in use, as a kit would hold it: what EQ tests and
// pictures start from.
inline void shapeEqBand (KivEqBand& b, int type, float hz, float db, float q, int slope = 0, int mode = 0)
{
    b.reset();
    b.setOn (true);
    b.setEnabled (true);
    b.setType (type);
    b.setFrequency (hz);
    b.setGain (db);
    b.setQ (q);
    b.setDbOctave (slope);
    b.setMode (mode);
}

#pragma once

// The SFZ parser as the fuzzer drives it: any bytes, read as an SFZ file's text, must be cut and read
// without a crash, and every region must come out inside the ranges the kit can hold.
//
// Header only, so that the libFuzzer program and the unit tests' corpus replay share it.
#include "processor/sfz/SfzParser.h"

#include <cstdint>
#include <cstdlib>

namespace SfzFuzzing
{
    inline int readInput (const uint8_t* data, size_t size)
    {
        SfzParser::PreDefinedValues values;

        for (const auto& segment : SfzParser::cutIntoSegments (SfzParser::decodeText (data, size)))
        {
            const auto region = SfzParser::readSegment (segment, values);

            if (! region)
                continue;

            const bool keyInRange = region->key >= -1 && region->key <= 127;
            const bool velocitiesInRange = region->lovel >= 0 && region->lovel <= 127
                                        && region->hivel >= 0 && region->hivel <= 127;
            const bool panInRange = region->pan >= -100.0 && region->pan <= 100.0;
            bool tuneInRange = true;

            if (region->tuneCents)
            {
                const auto split = SfzParser::splitTune (*region->tuneCents);
                tuneInRange = split.semitones >= -48 && split.semitones <= 48 && split.cents >= -50.0 && split.cents <= 50.0;
            }

            if (! (keyInRange && velocitiesInRange && panInRange && tuneInRange))
                std::abort();
        }

        return 0;
    }
}

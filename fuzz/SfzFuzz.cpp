// Fuzz entry of the SFZ parser (see SfzFuzzInput.h).
#include "SfzFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return SfzFuzzing::readInput (data, size);
}

// Fuzz entry of the sample reader: any bytes, as a sample file of the format the first byte picks,
// must decode to finite values within the ceiling, or be refused, without a hang (see
// SampleFileFuzzInput.h).
#include "SampleFileFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return SampleFileFuzzing::readInput (data, size);
}

// Fuzz entry of preset and pad files: any bytes, read from a file and loaded as a preset or a pad
// file, must be read or refused without a fault (see KitFileFuzzInput.h).
#include "KitFileFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return KitFileFuzzing::readInput (data, size);
}

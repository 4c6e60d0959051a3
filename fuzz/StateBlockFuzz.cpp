// Fuzz entry of the plug-in state reader: any bytes, restored as a plug-in state on one long-lived
// kit, must be read without a fault (see StateBlockFuzzKit.h).
#include "StateBlockFuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return StateBlockFuzzing::readInput (data, size);
}

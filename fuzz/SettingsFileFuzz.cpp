// Fuzz entry of the settings store: any bytes, as the settings file and as a favourites file, must
// be read, salvaged or set aside without a fault (see SettingsFileFuzzInput.h).
#include "SettingsFileFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return SettingsFileFuzzing::readInput (data, size);
}

#pragma once

#include <juce_core/juce_core.h>

/** True when a file can be created in the existing folder. Root passes every permission test, so
    this creates (and removes) a hidden file instead of asking for permissions. */
bool canCreateFilesIn (const juce::File& folder);

// Services whose subsystems are still being connected to the processor.
#include "processor/KivCore.h"
#include "processor/KivInputRecorder.h"

void KivCore::loadPreset (const juce::String&) {}
void KivCore::loadDefaultPreset() {}
void KivCore::loadInitPreset (bool) {}
void KivCore::loadPad (std::unique_ptr<juce::XmlElement>, int, const juce::String&) {}
void KivCore::setStateInformation (const void*, int) {}

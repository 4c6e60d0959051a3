#pragma once

#include "processor/KivCoreFrontEnd.h"

/*  The editor side every plug-in instance is made with: it opens the editor window (which shows
    the alerts). Stateless, so one object serves every instance in the process for its whole life. */
class KivEditorFrontEnd final : public KivCoreFrontEnd
{
public:
    static KivEditorFrontEnd& instance();

    juce::AudioProcessorEditor* createEditor (KivCore& core) override;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KivPad;

/** The mapping tab row as its ADD button sees it. Message thread. */
class IKivMappingEditor
{
public:
    virtual ~IKivMappingEditor() = default;
    virtual KivPad* getPad() = 0;
    virtual void addMapping() = 0;
    virtual bool isMappingTabDrag (const juce::DragAndDropTarget::SourceDetails& details) = 0;
    virtual void loadSampleIntoMapping (const juce::String& path, int mapping) = 0;
};

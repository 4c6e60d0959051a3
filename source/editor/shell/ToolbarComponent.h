#pragma once

#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/KivProblemReport.h"
#include "editor/shell/KivToolbarRoom.h"
#include "editor/shell/PresetAccessUtility.h"
#include "editor/shell/PresetComponent.h"

class IKivLookAndFeel;
class IKivPresetPopupMenu;
class IKivProcessorInterface;
class KivPropertiesBase;

/** The transparent layer over the whole content that carries the preset area of the top edge:
    the preset bar and the document, save, undo and redo buttons. The document button shows the
    preset browser panel and hides it again; it stays above the panel, which covers the whole
    editor while shown. Clicks on the layer's empty area fall through to the panels below. It
    owns the preset browser (the room it derives from) and lays it out first. Message thread
    only. */
class ToolbarComponent : public KivToolbarRoom,
                         public juce::Button::Listener
{
public:
    ToolbarComponent (IKivProcessorInterface& processor, IKivPresetPopupMenu& menu, IKivLookAndFeel& lookAndFeel,
                      KivPropertiesBase& settings, KivProblemReport report);
    ~ToolbarComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void showPresetBrowser() override;

    void setCentred (bool shouldCentre) { centred = shouldCentre; }

    std::unique_ptr<KivIconButtonComponent> fileButton, saveButton, undoButton, redoButton;
    std::unique_ptr<PresetComponent> presetBar;
    std::unique_ptr<PresetAccessUtility> presetAccess;

private:
    IKivProcessorInterface& processor;
    float scale = 1.0f;
    bool centred = false;
    float presetAreaWidth = 300.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarComponent)
};

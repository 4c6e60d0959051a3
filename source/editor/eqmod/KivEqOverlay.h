#pragma once

#include "editor/eqmod/KivGraphicEq.h"
#include "editor/shell/KivTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class IKivSampler;
class Params;

/*  The EQ page of the pad editor: the graphic EQ of the shown (pad, mapping) and the button
    "APPLY TO ALL MAPPINGS IN PAD". The pad editor's mapping switch calls setPadAndMapping; every
    call and every resize builds the graph anew on that mapping's bands (the selection is
    forgotten, the bands keep their values). Message thread only. */
class KivEqOverlay : public juce::Component
{
public:
    KivEqOverlay (IKivSampler& sampler, Params& params);
    ~KivEqOverlay() override;

    void setPadAndMapping (int pad, int mapping);
    void resized() override;

    /** Copies the shown mapping's band settings onto every other mapping in use of the pad. */
    void applyToAllMappings();

    KivGraphicEq* getGraph() const noexcept { return graph.get(); }
    KivTextButton& getApplyButton() noexcept { return *applyButton; }
    int getPad() const noexcept { return pad; }
    int getMapping() const noexcept { return mapping; }

private:
    std::unique_ptr<KivGraphicEq> graph;
    std::unique_ptr<KivTextButton> applyButton;
    IKivSampler& sampler;
    int pad = 0, mapping = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivEqOverlay)
};

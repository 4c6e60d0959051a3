/*
 * Builds the SATURATION page's two knobs, binds each to its pad parameter at fixed bounds, and
 * detaches both in the destructor.
 */
#include "editor/pads/SaturationComponent.h"

#include "model/KivConstants.h"

SaturationComponent::SaturationComponent (Params& p)
    : KivEffectPage (p),
      hardClip (makeKnob ("HARD CLIP", 0xffee9b00)),
      saturation (makeKnob ("SAT", 0xffee9b00))
{
    using namespace KivConstants;

    addRows ({
        { *hardClip, PadStem::hardClip, { 86, 74, 76, 94 } },
        { *saturation, PadStem::saturation, { 4, 74, 76, 94 } },
    });
}

SaturationComponent::~SaturationComponent()
{
    detachAll();
}

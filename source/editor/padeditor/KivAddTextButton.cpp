#include "editor/padeditor/KivAddTextButton.h"

#include "editor/padeditor/IKivMappingEditor.h"
#include "editor/pads/KivDropFiles.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"

KivAddTextButton::KivAddTextButton (IKivMappingEditor& o) : KivTextButton ("ADD", true), owner (o) {}

void KivAddTextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    KivTextButton::paintButton (g, highlighted, down);

    if (dragHover)
    {
        g.setColour (juce::Colour (0x80ee9b00));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);
    }
}

// A dragged mapping tab is refused (its description is an index, not a path); so is anything that
// does not name an existing file with an audio extension, and anything at all once the pad holds
// 8 mappings. The file itself is judged at the drop.
bool KivAddTextButton::isInterestedInDragSource (const SourceDetails& details)
{
    if (owner.isMappingTabDrag (details))
        return false;

    const auto description = details.description.toString();

    if (description.endsWithIgnoreCase (KivConstants::FilePattern::presetExtension) || description.endsWithIgnoreCase (".sfz"))
        return false;

    auto* pad = owner.getPad();
    return pad != nullptr && pad->numMappings.load() < 8 && KivDropFiles::hasAudioExtension (description);
}

void KivAddTextButton::itemDragEnter (const SourceDetails&)
{
    dragHover = true;
    repaint();
}

void KivAddTextButton::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    repaint();
}

void KivAddTextButton::itemDropped (const SourceDetails& details)
{
    // A refused file adds no mapping: the pad stays as it was, and the user has been told why.
    if (! KivDropFiles::judge (acceptSample, details.description.toString()))
    {
        dragHover = false;
        repaint();
        return;
    }

    owner.addMapping();

    if (auto* pad = owner.getPad())
        owner.loadSampleIntoMapping (details.description.toString(),
                                     juce::jmin (pad->numMappings.load() - 1, pad->currentMapping));

    dragHover = false;
    repaint();
}

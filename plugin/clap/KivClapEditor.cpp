// The X display is asked for directly, so this file needs juce_gui_basics' X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "KivClapEditor.h"

#include <cmath>
#include <limits>

KivClapEditor::KivClapEditor (juce::AudioProcessor& processorToUse, const KivClapHost& hostToUse)
    : processor (processorToUse), host (hostToUse)
{
}

KivClapEditor::~KivClapEditor()
{
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        editor->removeFromDesktop();
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}

bool KivClapEditor::create()
{
    if (editor != nullptr)
        return false;

    if (! processor.hasEditor() || juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return false;

    editor.reset (processor.createEditorIfNeeded());

    if (editor == nullptr)
        return false;

    editor->setOpaque (true);
    editor->addComponentListener (this);
    return true;
}

double KivClapEditor::scale() const
{
    if (editor != nullptr)
        if (auto* peer = editor->getPeer())
            return peer->getPlatformScaleFactor();

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->scale;

    return 1.0;
}

bool KivClapEditor::getSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (editor == nullptr)
        return false;

    width = (std::uint32_t) std::lround (editor->getWidth() * scale());
    height = (std::uint32_t) std::lround (editor->getHeight() * scale());
    return true;
}

bool KivClapEditor::canResize() const
{
    return editor != nullptr && editor->isResizable();
}

bool KivClapEditor::getResizeHints (clap_gui_resize_hints& hints) const
{
    if (editor == nullptr)
        return false;

    hints = {};
    hints.can_resize_horizontally = hints.can_resize_vertically = editor->isResizable();

    if (const auto* constrainer = editor->getConstrainer())
    {
        const auto ratio = constrainer->getFixedAspectRatio();

        if (ratio > 0.0)
        {
            // The ABI wants the ratio as two whole numbers; a thousandth is finer than a pixel.
            hints.preserve_aspect_ratio = true;
            hints.aspect_ratio_width = (std::uint32_t) std::lround (ratio * 1000.0);
            hints.aspect_ratio_height = 1000;
        }
    }

    return true;
}

juce::Rectangle<int> KivClapEditor::constrained (juce::Rectangle<int> bounds) const
{
    auto* constrainer = editor->getConstrainer();

    if (constrainer == nullptr)
        return bounds;

    // Asked to keep both sides, the constrainer lets the editor's current bounds choose which side
    // follows the aspect ratio, so the same request could come out a pixel apart from one call to
    // the next, and its own answer could be refused by the next call. Here the answer depends on
    // the request alone: the size with the width leading or the one with the height leading,
    // whichever is larger while fitting inside the request (else the smaller, when the limits
    // push both out of it). A size with the ratio leads to itself that way, so adjust_size's
    // answer passes set_size unchanged, and adjusting it again changes nothing.
    const juce::Rectangle<int> unlimited (0, 0, std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max() / 2);
    auto widthLeads = bounds.withZeroOrigin(), heightLeads = bounds.withZeroOrigin();
    constrainer->checkBounds (widthLeads, {}, unlimited, false, false, false, true);
    constrainer->checkBounds (heightLeads, {}, unlimited, false, false, true, false);
    widthLeads.setPosition (0, 0);   // it centres the result on the old bounds; only the size counts
    heightLeads.setPosition (0, 0);

    const auto fits = [&] (juce::Rectangle<int> r) { return r.getWidth() <= bounds.getWidth() && r.getHeight() <= bounds.getHeight(); };
    const auto larger = [] (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        return a.getWidth() != b.getWidth() ? a.getWidth() > b.getWidth() : a.getHeight() > b.getHeight();
    };

    if (fits (widthLeads) && fits (heightLeads))
        return larger (widthLeads, heightLeads) ? widthLeads : heightLeads;

    if (fits (widthLeads) != fits (heightLeads))
        return fits (widthLeads) ? widthLeads : heightLeads;

    return larger (widthLeads, heightLeads) ? heightLeads : widthLeads;
}

bool KivClapEditor::adjustSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (! canResize())
        return false;

    const auto factor = scale();
    const auto logical = constrained ({ (int) std::lround (width / factor), (int) std::lround (height / factor) });
    width = (std::uint32_t) std::lround (logical.getWidth() * factor);
    height = (std::uint32_t) std::lround (logical.getHeight() * factor);
    return true;
}

bool KivClapEditor::setSize (std::uint32_t width, std::uint32_t height)
{
    if (editor == nullptr)
        return false;

    const auto factor = scale();
    const juce::Rectangle<int> wanted (0, 0, (int) std::lround (width / factor), (int) std::lround (height / factor));

    if (! editor->isResizable())
        return wanted.getWidth() == editor->getWidth() && wanted.getHeight() == editor->getHeight();

    const auto bounds = constrained (wanted);
    const juce::ScopedValueSetter<bool> fromHost (resizingForHost, true);
    editor->setSize (bounds.getWidth(), bounds.getHeight());
    return bounds == wanted;
}

bool KivClapEditor::setParent (unsigned long x11Window)
{
    if (editor == nullptr || x11Window == 0)
        return false;

    editor->addToDesktop (0, (void*) (juce::pointer_sized_uint) x11Window);
    return editor->getPeer() != nullptr;
}

bool KivClapEditor::setVisible (bool shouldBeVisible)
{
    if (editor == nullptr)
        return false;

    editor->setVisible (shouldBeVisible);
    return true;
}

void KivClapEditor::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized || resizingForHost || editor->getPeer() == nullptr)
        return;

    std::uint32_t width = 0, height = 0;

    if (getSize (width, height))
        host.requestResize (width, height);
}

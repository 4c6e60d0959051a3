#pragma once

#include "editor/shell/IColourChangedCallback.h"
#include "editor/shell/KivColorTableEntry.h"

#include <array>

class IKivProcessor;
class KivColourDialog;

/** Eight colour swatches in one row, a custom item of the pad menu. The swatch colours are user
    settings ("ColorTable_" + swatch number, lower-case hex ARGB) shared by every pad and every
    instance, falling back to the first eight palette colours; they are read again each time the
    menu shows or hides the row. Held by reference count: the pad view keeps one reference, the
    menu item another. Message thread only. */
class KivColourTable : public juce::PopupMenu::CustomComponent,
                       public IKivColourChangedWithIndex
{
public:
    KivColourTable (IColourChangedCallback& padCallback, IKivProcessor& processor, KivColourDialog& colourDialog);
    ~KivColourTable() override;

    /** The swatch colour: its setting when present (hex digits read, others skipped), else the
        palette colour. */
    juce::uint32 getColour (int index) const;

    void colourChanged (int index, juce::uint32 argb) override;

    void visibilityChanged() override;
    void resized() override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    static inline const juce::String keyPrefix { "ColorTable_" };
    static constexpr int count = 8;

    juce::OwnedArray<KivColorTableEntry> entries;

private:
    IColourChangedCallback& padCallback;
    IKivProcessor& processor;
    std::array<juce::uint32, count> palette;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivColourTable)
};

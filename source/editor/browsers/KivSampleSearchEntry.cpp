#include "editor/browsers/KivSampleSearchEntry.h"

#include "editor/browsers/KivFolderListing.h"
#include "editor/pads/KivDropFiles.h"
#include "model/KivConstants.h"

bool isSampleFile (const juce::File& file)
{
    const auto extension = file.getFileExtension();

    if (file.getFullPathName().isEmpty() || ! file.exists() || extension.isEmpty())
        return false;

    return KivFolderListing::matchesWildcard ("x" + extension, KivConstants::FilePattern::samples);
}

KivSampleSearchEntry::KivSampleSearchEntry (const juce::String& path, IFixedSamplePathCallback* c)
    : missingPath (path), callback (c)
{
    label.setColour (juce::Label::textColourId, juce::Colour (0xffbbbbbb));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

void KivSampleSearchEntry::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (isHovered ? 0xff6c140b : 0xff333333));
}

void KivSampleSearchEntry::resized()
{
    label.setBounds (10, 0, getWidth() - 10, getHeight());
}

bool KivSampleSearchEntry::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;

    const auto path = KivDropFiles::pathOf (files[0]);
    return juce::File::isAbsolutePath (path) && isSampleFile (juce::File (path));
}

void KivSampleSearchEntry::fileDragEnter (const juce::StringArray&, int, int)
{
    isHovered = true;
    repaint();
}

void KivSampleSearchEntry::fileDragExit (const juce::StringArray&)
{
    isHovered = false;
    repaint();
}

void KivSampleSearchEntry::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty())
        drop (KivDropFiles::pathOf (files[0]));
}

bool KivSampleSearchEntry::isInterestedInDragSource (const SourceDetails& details)
{
    const auto path = details.description.toString();
    return juce::File::isAbsolutePath (path) && isSampleFile (juce::File (path));
}

void KivSampleSearchEntry::itemDragEnter (const SourceDetails&)
{
    isHovered = true;
    repaint();
}

void KivSampleSearchEntry::itemDragExit (const SourceDetails&)
{
    isHovered = false;
    repaint();
}

void KivSampleSearchEntry::itemDropped (const SourceDetails& details)
{
    drop (details.description.toString());
}

void KivSampleSearchEntry::drop (const juce::String& newPath)
{
    isHovered = false;
    repaint();

    if (callback != nullptr)
        callback->fixSamplePath (label.getText(), newPath);
}

/*
 * Makes each missing-path row a drop target for desktop file drags and for in-app drags, whose
 * description is read as a path. Both kinds share one acceptance test (takesDrop) and one action
 * (drop), which clears the hover and passes the row's path and the dropped path to the callback.
 * The hover flag only changes the row's fill colour.
 */
#include "editor/browsers/KivSampleSearchEntry.h"

#include "editor/browsers/KivFolderListing.h"
#include "editor/pads/KivDropFiles.h"
#include "model/KivConstants.h"
#include "model/KivFileNameText.h"

namespace
{
    bool hasSampleExtension (const juce::File& file)
    {
        const auto extension = file.getFileExtension();
        // A one-letter name goes in front of the extension so that the file-name pattern can match
        // it; for example, ".wav" is tested as "x.wav". A file with no extension is refused before
        // the pattern is tried.
        return extension.isNotEmpty() && KivFolderListing::matchesWildcard ("x" + extension, KivConstants::FilePattern::samples);
    }

    // By its text, a name that is not UTF-8 leads to nothing; such a drop is taken by its extension
    // so that the panel can tell the user why the file is refused, rather than the drag being
    // turned away without a word.
    bool takesDrop (const juce::String& path)
    {
        // Relative paths are refused, and so are descriptions that are not paths.
        if (! juce::File::isAbsolutePath (path))
            return false;

        // A refused name is accepted on its extension alone, without checking that the file
        // exists; any other name must exist and carry a sample extension.
        return KivFileNameText::isRefused (path) ? hasSampleExtension (juce::File (path)) : isSampleFile (juce::File (path));
    }
}

bool isSampleFile (const juce::File& file)
{
    // The empty-path test runs before the file system is asked anything.
    if (file.getFullPathName().isEmpty() || ! file.exists())
        return false;

    return hasSampleExtension (file);
}

KivSampleSearchEntry::KivSampleSearchEntry (const juce::String& path, IFixedSamplePathCallback* c)
    : missingPath (path), callback (c)
{
    label.setColour (juce::Label::textColourId, juce::Colour (0xffbbbbbb));
    // Hit tests pass through the label, so drags land on the row itself.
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
    // Only the first dragged file decides the answer, and only the first is used on drop.
    return ! files.isEmpty() && takesDrop (KivDropFiles::pathOf (files[0]));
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
    return takesDrop (details.description.toString());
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

    // The label's text, which holds the row's missing path, is sent as the old path.
    if (callback != nullptr)
        callback->fixSamplePath (label.getText(), newPath);
}

#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class IKivProcessorInterface;

/*  The preset listing that program changes and preset stepping count in.

    Both functions list the files afresh on every call, so the numbering follows the files
    present at that moment (program changes reuse a listing while its folders are unchanged:
    KivPresetListingCache). They read the disk and load presets: message thread, or the audio
    thread while the host renders offline. */

/** The folder that holds the preset file at that path, or the user's music folder when there
    is none (or it is gone), or the home folder when there is no music folder either. */
juce::String presetFolderFor (const juce::String& presetPath);

/** The listing itself, for a folder given as a path: a walk that stops early when asked (another
    listing is wanted, the processor goes) and after a bounded number of entries, so that a
    preset folder at "/" or "/etc" costs a bounded time; files more than 12 folders down are not
    listed. beforeFolderRead is called with the folder, and with every folder the walk comes to,
    before any of that folder's entries are read (KivPresetListingCache stamps them there).
    Any thread. */
juce::Array<juce::File> listPresetFiles (const juce::String& folderPath, bool recursive,
                                         const std::function<bool()>& shouldStop = {},
                                         const std::function<void (const juce::File& folder)>& beforeFolderRead = {});

/** Every file (hidden ones too, no folders) named "*.kivbeat" in the processor's preset folder,
    searched recursively when asked, sorted in natural order of the full path: letters compared
    without case, runs of digits by value ("kit2" before "kit10"), folders not put first.
    Symbolic links that would lead the search round in a circle are not followed. */
juce::Array<juce::File> getPresetFiles (IKivProcessorInterface& processor, bool recursive);

/** Loads the preset `offset` places after the current one in the listing (the current preset
    found by its full path without regard to case; a current preset that is not listed counts
    as position -1). A target outside the listing does nothing. */
void stepPreset (IKivProcessorInterface& processor, bool recursive, int offset);

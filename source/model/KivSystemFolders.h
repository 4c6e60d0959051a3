#pragma once

#include <juce_core/juce_core.h>

/*  The folders the product takes from the system (the environment, the working folder, the
    module's own path), each only when its path can be used.

    JUCE builds these paths through KivFileNameBytes (see plugin/juce/juce_core/), so a folder whose
    name is not UTF-8 comes back with escaped bytes. JUCE's own file calls reach a file by the UTF-8
    of its path, which for such a path names another folder (the escapes' own spelling): asking
    whether it exists, creating it or writing in it would touch that other folder. So such a folder
    is treated as absent, and the user is told once (KivFileNameText::folderRefused) what to rename.

    Any thread; each call asks the system afresh. */
namespace KivSystemFolders
{
    /** The folder, or an empty File when some name in its path is not UTF-8. */
    juce::File usable (const juce::File& folder);

    /** True when the path starts at the root folder, so that it names its file by itself. Anything
        else ("~/…", a relative path) names a file only through a folder the system gives, which
        juce::File would take afresh, escaped when its name is not UTF-8: only absoluteFile may
        resolve it. */
    bool isRooted (const juce::String& path) noexcept;

    /** The file a sample path names: a rooted path as it is; "~" and "~/…" under the home folder and
        a relative path under the working folder, each only when that folder's name is UTF-8; an
        empty File otherwise, and for a path that resolves to nothing rooted ("~name/…" of no user).
        The path is parsed once (one juce::File made of it). */
    juce::File absoluteFile (const juce::String& path);

    /** The special location of JUCE's, through usable(). */
    juce::File special (juce::File::SpecialLocationType type);

    /** The special location where a dialog starts, or the root folder when it cannot be used: a
        dialog must start in a folder it can list. */
    juce::File startFolder (juce::File::SpecialLocationType type);

    /** The music folder when it exists, else the home folder; empty when neither can be used. */
    juce::File musicOrHome();

    /** Where the product's own temporary files go: the system's temporary folder, or /tmp (as when
        TMPDIR is unset) when that folder's name is not UTF-8. */
    juce::File temporary();

    /** One line for the user per system folder this instance cannot use for its name (the music,
        temporary and working folders), each naming the folder to rename and what goes without it;
        none when all can be used. The settings and module folders are told by their owner. */
    juce::StringArray refusals();

    /** "The folder "<path>" cannot be used: <why>. <consequence>" */
    juce::String refusal (const juce::File& folder, const juce::String& consequence);
}

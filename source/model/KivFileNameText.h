#pragma once

#include <juce_core/juce_core.h>

/*  What the product does with a path whose name is not UTF-8 (a name listed from the file system
    with escaped bytes, see KivFileNameBytes.h): it shows it readably, and refuses to keep it.

    Such a file is listed like any other, but JUCE reaches files by the UTF-8 of their path, so the
    escaped text names no file; and a kit, pad file, preset or the settings are UTF-8 documents that
    cannot hold the bytes. So a sample, kit, pad or SFZ file, or a save target, whose path holds one
    is refused where it is used, with a message that names it and asks for it to be renamed, never
    opened or written under another name.

    Any thread; pure functions of the text. */
namespace KivFileNameText
{
    /** The text with each escaped byte shown as its Windows-1252 letter (Latin-1's, where that
        code page leaves a byte undefined): "caf\xE9 noir.wav" reads "café noir.wav". Other text
        is returned as it is. */
    juce::String readable (const juce::String& text);

    /** True when the path cannot be kept: some name in it is not UTF-8 (escaped, or raw bytes
        that JUCE kept in the String). */
    bool isRefused (const juce::String& path);

    /** Why such a path is refused, in words for the user that name the part to rename
        ("its name is not UTF-8 text and must be renamed to UTF-8 text", or the same of the folder
        that holds it, named); empty for a path that can be kept. */
    juce::String whyRefused (const juce::String& path);

    /** The title of the alert about a folder so named (the sample browser, a file dialog). */
    inline const juce::String folderRefusedTitle { "KIV-Beat: Folder not opened" };

    /** That alert's text: "The folder \"<path as shown>\" cannot be used: <why>." */
    juce::String folderRefused (const juce::String& path);

    /** The title of the alert about a folder the system names (home, settings, temporary, music,
        working or module folder) that cannot be used for its name. */
    inline const juce::String systemFolderRefusedTitle { "KIV-Beat: Folder cannot be used" };
}

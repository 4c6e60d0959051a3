#pragma once

#include <juce_core/juce_core.h>

/*  A text that several threads read and write: the preset's name and path are written by the
    message thread, by a host thread restoring the plug-in state and, while the host renders
    offline, by the audio thread applying a program change; the editor and the state writer read
    them meanwhile. A juce::String is not safe for that (its pointer and reference count are
    replaced while another thread copies it), so every access copies under a spin lock that is
    held only for the pointer swap: the old text is released after the lock is let go. */
class KivSharedText
{
public:
    KivSharedText() = default;
    KivSharedText (const juce::String& initial) : text (initial) {}
    KivSharedText (const char* initial) : text (initial) {}

    KivSharedText& operator= (const juce::String& newText)
    {
        juce::String previous (newText);
        {
            const juce::SpinLock::ScopedLockType sl (lock);
            text.swapWith (previous);
        }
        return *this;
    }

    KivSharedText& operator= (const char* newText) { return *this = juce::String (newText); }

    juce::String get() const
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        return text;
    }

    operator juce::String() const { return get(); }

    bool isEmpty() const { return get().isEmpty(); }
    bool isNotEmpty() const { return get().isNotEmpty(); }

    friend bool operator== (const KivSharedText& a, const char* b) { return a.get() == b; }
    friend bool operator== (const KivSharedText& a, const juce::String& b) { return a.get() == b; }
    friend bool operator!= (const KivSharedText& a, const juce::String& b) { return a.get() != b; }

    friend std::ostream& operator<< (std::ostream& out, const KivSharedText& t) { return out << t.get(); }

private:
    mutable juce::SpinLock lock;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (KivSharedText)
};

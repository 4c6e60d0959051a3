#pragma once

// The X errors every connection of the process gets while a case runs, counted as a host that
// dies on them would see them: a GTK host ends on the first X error, and a plug-in's JUCE sends
// its connection's errors to whatever handler the host installed. The counting handler is
// installed last and passes nothing on, so it sees the errors of the test's connection, the
// host's JUCE and each module's JUCE alike, even when a module installs a handler of its own
// (which would absorb its connection's errors). Message thread only; one at a time.
#include "support/XvfbTestDisplay.h"

#include <juce_core/juce_core.h>

class KivXErrorCount
{
public:
    /** Installs the counting handler (call it once the module is loaded and its editor open). */
    explicit KivXErrorCount (XvfbTestDisplay& display);

    /** Puts back the handler it replaced, unless that lay in a module unloaded since. */
    ~KivXErrorCount();

    /** Installs the counting handler again, after a call into the plug-in (an editor opened) that
        may have put one of its own in front of it. */
    void takeBack();

    /** The errors of the host's and the plug-in's connections so far, once the host's loop has run what was due (the plug-in's X
        events among them: a module reads its connection on the host's loop) and the server has
        answered everything the test's own connection sent. */
    int count();

    /** The errors counted from the one numbered `from` (0, the first), one a line: what, on
        which resource, for which request (X's request codes: 4 DestroyWindow, 20 GetProperty...). */
    juce::String describe (int from = 0) const;

private:
    XvfbTestDisplay& display;
    void* replaced = nullptr;

    JUCE_DECLARE_NON_COPYABLE (KivXErrorCount)
};

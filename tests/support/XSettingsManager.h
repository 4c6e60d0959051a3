#pragma once

// What a desktop's settings daemon gives every X client, for the test X server: the XSETTINGS
// selection of screen 0, owned by a window of the test's connection, with the settings JUCE reads.
//
// Without it JUCE asks `gsettings` (a child process, forked) for the theme whenever a Desktop
// starts, in the test program and in every loaded plug-in module alike, and for the scale factor
// when it lists the displays through RandR (on a server whose root window has a work area, which
// a window manager sets; the bare test server has none, but the setting answers that as well).
// A process that forks while other threads run gives the child copies of locks those threads
// held; under AddressSanitizer the child allocates before its exec and can wait on such a lock
// for ever, a process left spinning after the tests end. With these settings no test forks.
//
// The selection lasts as long as the connection that owns it: keep the connection open for the
// server's life. Main thread only (the connection is not locked).
#include <juce_core/juce_core.h>

typedef struct _XDisplay Display;
typedef unsigned long Window;

#include <map>

class XSettingsManager
{
public:
    /** The theme every test display starts with: a light one, as JUCE's default look expects. */
    static constexpr const char* defaultThemeName = "Adwaita";

    /** Takes the selection on the connection's default screen and publishes the settings:
        Net/ThemeName (the theme, from which JUCE tells dark mode) and Gdk/WindowScalingFactor 1
        (the test screens are 96 dpi, scale 1). */
    explicit XSettingsManager (::Display* connection);
    ~XSettingsManager();

    /** Whether this manager owns the selection (false if another client held it). */
    bool ownsSelection() const;

    /** Changes the theme, as a user picking one in the desktop's settings; clients that watch
        the settings are told. */
    void setThemeName (const juce::String& name);

private:
    void publish();

    ::Display* display = nullptr;
    ::Window window = 0;
    unsigned long selection = 0, settingsProperty = 0;

    // Every setting's value and the serial of its last change; a client takes the settings whose
    // serial is newer than the one it last read.
    struct Setting { juce::var value; juce::uint32 changedAt = 0; };
    std::map<juce::String, Setting> settings;
    juce::uint32 serial = 0;

    JUCE_DECLARE_NON_COPYABLE (XSettingsManager)
};

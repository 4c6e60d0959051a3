#include "support/XSettingsManager.h"

#include <X11/Xlib.h>

namespace
{
    // The settings' wire format: a header (byte order, serial, count), then each setting as its
    // type, name, serial of its last change and value, every part padded to four bytes. Numbers
    // are written in this machine's order, which the header names: readers swap what is not
    // theirs (and JUCE's reader does not swap the header at all).
    enum SettingType : juce::uint8 { integerSetting = 0, stringSetting = 1 };

    class WireWriter
    {
    public:
        void byte (juce::uint8 value) { bytes.append (&value, 1); }
        void card16 (juce::uint16 value) { bytes.append (&value, sizeof (value)); }
        void card32 (juce::uint32 value) { bytes.append (&value, sizeof (value)); }

        void padded (const juce::String& text)
        {
            const auto utf8 = text.toUTF8();
            const auto length = utf8.sizeInBytes() - 1;
            bytes.append (utf8.getAddress(), length);
            const juce::uint8 zeros[3] {};
            bytes.append (zeros, (4 - length % 4) % 4);
        }

        const juce::MemoryBlock& block() const { return bytes; }

    private:
        juce::MemoryBlock bytes;
    };
}

XSettingsManager::XSettingsManager (::Display* connection)
    : display (connection)
{
    settings["Net/ThemeName"] = { juce::String (defaultThemeName), 0 };
    settings["Gdk/WindowScalingFactor"] = { 1, 0 };

    const auto screen = DefaultScreen (display);
    const auto root = RootWindow (display, screen);
    selection = XInternAtom (display, ("_XSETTINGS_S" + juce::String (screen)).toRawUTF8(), False);
    settingsProperty = XInternAtom (display, "_XSETTINGS_SETTINGS", False);

    // An unmapped window that only carries the property: nothing is ever drawn in it.
    window = XCreateSimpleWindow (display, root, -10, -10, 1, 1, 0, 0, 0);
    publish();
    XSetSelectionOwner (display, selection, window, CurrentTime);

    if (ownsSelection())
    {
        // Clients that started before the manager wait for this to read the settings.
        XEvent announcement {};
        announcement.xclient.type = ClientMessage;
        announcement.xclient.window = root;
        announcement.xclient.message_type = XInternAtom (display, "MANAGER", False);
        announcement.xclient.format = 32;
        announcement.xclient.data.l[0] = CurrentTime;
        announcement.xclient.data.l[1] = (long) selection;
        announcement.xclient.data.l[2] = (long) window;
        XSendEvent (display, root, False, StructureNotifyMask, &announcement);
    }

    XSync (display, False);
}

XSettingsManager::~XSettingsManager()
{
    XDestroyWindow (display, window);
    XSync (display, False);
}

bool XSettingsManager::ownsSelection() const
{
    return XGetSelectionOwner (display, selection) == window;
}

void XSettingsManager::setThemeName (const juce::String& name)
{
    settings["Net/ThemeName"] = { name, ++serial };
    publish();
    XSync (display, False);
}

void XSettingsManager::publish()
{
    WireWriter wire;
    wire.byte (juce::ByteOrder::isBigEndian() ? MSBFirst : LSBFirst);
    wire.byte (0);
    wire.card16 (0);
    wire.card32 (serial);
    wire.card32 ((juce::uint32) settings.size());

    for (const auto& [name, setting] : settings)
    {
        const auto isString = setting.value.isString();
        wire.byte (isString ? stringSetting : integerSetting);
        wire.byte (0);
        wire.card16 ((juce::uint16) name.getNumBytesAsUTF8());
        wire.padded (name);
        wire.card32 (setting.changedAt);

        if (isString)
        {
            wire.card32 ((juce::uint32) setting.value.toString().getNumBytesAsUTF8());
            wire.padded (setting.value.toString());
        }
        else
        {
            wire.card32 ((juce::uint32) (int) setting.value);
        }
    }

    XChangeProperty (display, window, settingsProperty, settingsProperty, 8, PropModeReplace,
                     static_cast<const unsigned char*> (wire.block().getData()), (int) wire.block().getSize());
}

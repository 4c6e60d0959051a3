#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** One note-name record as the processor hands it out; the CLAP module copies it into the ABI's
    own record, so the processor never sees the ABI. The port and channel are -1 for all. */
struct KivNoteName
{
    juce::String name;
    int key = 0;
    int port = -1;
    int channel = -1;
};

/** What the processor offers a CLAP host beyond juce::AudioProcessor: names for its notes.

    Every module's processor carries this base, but only the CLAP module calls it. The functions
    are asked on the host's main thread. The CLAP module fills the callbacks after creating the
    processor and empties them before destroying it; the processor calls them on the message
    thread, and each may be empty (in the other modules they always are).
*/
class KivClapCapabilities
{
public:
    virtual ~KivClapCapabilities() = default;

    /** True when the processor names its notes for the host. */
    virtual bool supportsNoteName() { return false; }

    /** How many note-name records the host may ask for. */
    virtual int noteNameCount() { return 0; }

    /** Fills record index (0 .. noteNameCount() - 1): the name, the key, and the port and
        channel (-1 for all). False when the record names nothing; the host then skips it. */
    virtual bool noteNameGet (int index, KivNoteName& noteName)
    {
        return false;
    }

    /** Tells the host that the note names have changed, so it asks for them again. */
    std::function<void()> onNoteNamesChanged;

    /** Told true when a state, preset or pad load starts setting parameters on the calling
        thread, and false when it stops; calls pair up and may nest. The values a load sets are
        the new kit's, not moves of the user's, so the CLAP module has the host read every value
        again afterwards instead of reporting each as a change it might record. Called on
        whichever thread loads (the message thread, a host's thread restoring the state, the
        audio thread while the host renders offline). */
    std::function<void (bool loading)> onKitLoad;

    /** Brackets a load for onKitLoad on the current thread. */
    class KitLoadScope
    {
    public:
        explicit KitLoadScope (KivClapCapabilities& owner) : capabilities (owner) { capabilities.announceKitLoad (true); }
        ~KitLoadScope() { capabilities.announceKitLoad (false); }

    private:
        KivClapCapabilities& capabilities;
        JUCE_DECLARE_NON_COPYABLE (KitLoadScope)
    };

    void announceKitLoad (bool loading)
    {
        if (onKitLoad)
            onKitLoad (loading);
    }
};

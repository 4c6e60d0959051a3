#pragma once

class KivPad;

// One note of a voice: the sounding one or the one queued behind it. Written and read on the
// audio thread only (or the editor's thread for an offline voice).
struct KivVoiceNote
{
    KivPad* pad = nullptr;
    int note = 60;
    int velocity = 127;
    // Host tempo and song position when the note was queued: a tempo-synced LFO follows them.
    float tempo = 120.0f;
    float songPosition = 0.0f;
    // Some pad of the kit was soloed when the note was queued.
    bool soloActive = false;
    // The key is held.
    bool gate = false;
    // The voice renders nothing: set until a note starts, and again when no layer plays.
    bool idle = true;
};

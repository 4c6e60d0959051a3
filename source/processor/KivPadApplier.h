#pragma once

class IKivSampler;
class KivPad;
class Params;

/*  Writes a pad snapshot into the live pad and its parameters: the engine hands it every
    "padstate" the kit state receives (sampler edits, undo, redo, state loading).

    A committed pad keeps its routing, key, voice group, choke, mute, solo and lock: those pad
    parameters are never written here. During an undo or redo only what has no undo action of
    its own (mapping count, selection, name, colour, spline points, slices, EQ bands) is copied;
    the parameters and sample paths come back through their own undo actions.

    Message thread (or whichever thread changed the "padstate" property). */
class KivPadApplier
{
public:
    KivPadApplier (Params& params, IKivSampler& sampler);

    void applyPad (const KivPad& source);

private:
    void applyMappings (const KivPad& source, KivPad& target, bool undoing);

    Params& params;
    IKivSampler& sampler;
};

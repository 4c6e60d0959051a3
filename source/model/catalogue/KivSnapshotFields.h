#pragma once

class KivMapping;
class KivPad;
class Params;

/*  The part of applying a pad snapshot that the field catalogue decides: which parameters a
    snapshot carries and in what order they are written. The applier around it (KivPadApplier,
    reached through KivCore::applyPad) decides when, and handles what has no parameter.

    Message thread (or whichever thread changed the "padstate" property). */
namespace KivSnapshotFields
{
    /** The snapshot's pad parameters into pad `pad`; routing, key, voice group, choke, mute,
        solo and lock are not written. */
    void writePadParameters (Params& params, const KivPad& source, int pad);

    /** All parameters of one mapping of the snapshot into mapping `mapping` of pad `pad`. */
    void writeMappingParameters (Params& params, const KivMapping& source, int pad, int mapping);
}

#include "editor/padeditor/KivSamplerFake.h"


KivSamplerFake::KivSamplerFake() = default;

KivSamplerFake::~KivSamplerFake()
{
    // The recording belongs to the recorder: the mapping lets go of it before anything else.
    recordMapping.setLoadedSample (nullptr);
    pool.stop();
}

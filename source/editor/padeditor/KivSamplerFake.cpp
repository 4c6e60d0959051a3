#include "editor/padeditor/KivSamplerFake.h"

#include "model/KivThreadPoolStopper.h"

KivSamplerFake::KivSamplerFake() = default;

KivSamplerFake::~KivSamplerFake()
{
    // The recording belongs to the recorder: the mapping lets go of it before anything else.
    recordMapping.setLoadedSample (nullptr);
    stopThreadPool (pool);
}

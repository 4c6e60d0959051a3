#pragma once

#include "editor/padeditor/KivWaveformComponent.h"

/** The record page's view of the recording: the ordinary waveform view over the page's own
    sampler, with a class of its own so that it can be told apart. */
class KivRecordView : public KivWaveformComponent
{
public:
    using KivWaveformComponent::KivWaveformComponent;
};

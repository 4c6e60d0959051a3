#pragma once

#include "model/KivKitShape.h"

#include <array>
#include <memory>

class KivVoiceGroupProcessor;

// The engine's voice groups, one per voice-group number; owned by the Engine and read by the
// helpers it makes after them (layer maker, EQ prefaulter).
using KivVoiceGroups = std::array<std::unique_ptr<KivVoiceGroupProcessor>, KivKitShape::numVoiceGroups>;

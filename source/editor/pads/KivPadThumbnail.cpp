#include "editor/pads/KivPadThumbnail.h"

#include "editor/shell/KivDrawingUtilities.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/samples/LoadedSample.h"

namespace
{
    // Index of a normalised marker position in a sample of n frames, in single precision as the
    // sample views compute it.
    int markerIndex (float position, int n)
    {
        return juce::jmin (n - 1, (int) std::floor ((float) (n - 1) * position + 0.5f));
    }

    juce::Path outlineOf (const KivMapping& mapping, const LoadedSample& sample, int width, int height, bool sixtyFour)
    {
        const auto n = juce::jmin (mapping.length.load(), sample.getLength());
        const auto rate = (float) mapping.sampleRate.load();
        const auto gain = mapping.normalizeGain.load();
        const auto e = sixtyFour ? 0.17f : 0.11f;
        const auto c = (sixtyFour ? 120.0f : 60.0f) / 44100.0f;
        const auto h = (int) (rate * c);          // samples per pixel
        const auto k = juce::jmin (h, 20);         // samples read per point
        const auto reversed = mapping.reversenabled.load() >= 0.5f;
        const auto base0 = n > 0 ? markerIndex (reversed ? mapping.end.load() : mapping.start.load(), n) : 0;
        const auto mid = (float) height / 2.0f;
        const auto* data = sample.left.begin();

        juce::Path path;
        path.startNewSubPath (8.0f, mid);

        for (int x = 8; x < width - 8; x += 6)
        {
            float peak = 0.0f;
            const auto base = reversed ? base0 - h * (x - 8) : base0 + h * (x - 8);

            for (int i = 0; h > 0 && i < k; ++i)
            {
                const auto index = reversed ? base - i : base + i;

                if (index < 0 || index >= n)
                    break;

                peak = juce::jmax (peak, std::abs (data[index]));
            }

            path.lineTo ((float) x, mid - peak * e * (float) height * gain);
        }

        path.lineTo ((float) width - 8.0f, mid);
        path.lineTo (8.0f, mid);
        mirrorWaveformPath (path, sixtyFour ? 0.75f * (float) height : (float) height);

        if (sixtyFour)
            path.applyTransform (juce::AffineTransform::translation (0.0f, 16.0f));

        return path;
    }
}

KivPadThumbnail::KivPadThumbnail (juce::Component& o)
    : owner (o), token (std::make_shared<Token>())
{
    token->owner = this;
}

KivPadThumbnail::~KivPadThumbnail()
{
    // A job that runs on holds the token lock while it hands its outlines over; once the owner
    // is cleared here no job touches this object again. Neither the outline lock nor the
    // sampler's is held while waiting for the token lock.
    {
        const juce::ScopedLock sl (token->lock);
        token->owner = nullptr;
    }

    cancelPendingUpdate();
}

juce::Array<juce::Path> KivPadThumbnail::compute (IKivSampler& sampler, KivPad& pad, int width, int height, bool& changed)
{
    juce::Array<juce::Path> result;
    const juce::ScopedLock sl (sampler.getLock());
    changed = false;

    auto* first = pad.getMapping (0);

    if (sampler.isLoading() || first == nullptr || first->loadedSample.load() == nullptr)
        return result;

    const auto sixtyFour = sampler.getNumberOfVisiblePads() == 64;
    const auto used = juce::jlimit (0, KivKitShape::mappingsPerPad, pad.numMappings.load());

    for (int i = 0; i < used; ++i)
    {
        const auto* mapping = pad.getMapping (i);
        const auto* sample = mapping != nullptr ? mapping->loadedSample.load() : nullptr;
        result.add (sample != nullptr ? outlineOf (*mapping, *sample, width, height, sixtyFour) : juce::Path());
    }

    changed = true;
    return result;
}

void KivPadThumbnail::queue (IKivSampler& sampler, KivPad& pad, int width, int height)
{
    ++numQueued;
    auto shared = token;
    auto* samplerPointer = &sampler;
    auto* padPointer = &pad;

    // The sampler and its pads outlive the editor (the pool is the sampler's), so the job may
    // keep pointers to them; the view it reaches only through the token.
    sampler.getThreadPool().addJob ([shared, samplerPointer, padPointer, width, height] {
        {
            const juce::ScopedLock sl (shared->lock);
            if (shared->owner == nullptr)
                return;
        }

        bool changed = false;
        auto paths = compute (*samplerPointer, *padPointer, width, height, changed);

        if (! changed)
            return;

        const juce::ScopedLock sl (shared->lock);

        if (auto* self = shared->owner)
        {
            {
                const juce::ScopedLock ol (self->outlineLock);
                self->outlines.swapWith (paths);
            }
            self->triggerAsyncUpdate();
        }
    });
}

void KivPadThumbnail::clear()
{
    const juce::ScopedLock ol (outlineLock);
    outlines.clear();
}

int KivPadThumbnail::getNumOutlines() const
{
    const juce::ScopedLock ol (outlineLock);
    return outlines.size();
}

void KivPadThumbnail::draw (juce::Graphics& g, juce::Colour colour)
{
    const juce::ScopedLock ol (outlineLock);
    const auto m = outlines.size();

    if (m == 0)
        return;

    const auto alpha = m == 1 ? colour.getFloatAlpha() : juce::jlimit (0.0f, 1.0f, colour.getFloatAlpha() * 2.0f / (float) m);
    g.setColour (colour.withAlpha (alpha));

    for (const auto& path : outlines)
        g.fillPath (path);
}

void KivPadThumbnail::handleAsyncUpdate()
{
    owner.repaint();
}

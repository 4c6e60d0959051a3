#include "model/params/KivParameterIndex.h"

// Hands a parameter's changes to its listeners in the parameter's own units, as the value-tree
// states do.
//
// The list carries a lock of its own: listeners come and go on the message thread while a host
// thread (or the audio thread, for automation) may be walking it. The walk already runs inside
// JUCE's own per-parameter listener lock, so taking a second uncontended one here costs the
// change path little and adds no new wait: a walk takes the two in the same order every time,
// and adding or removing takes only this one.
class KivParameterIndex::Forwarder : public juce::AudioProcessorParameter::Listener
{
public:
    explicit Forwarder (juce::RangedAudioParameter& p) : parameter (p)
    {
        parameter.addListener (this);
    }

    ~Forwarder() override
    {
        parameter.removeListener (this);
    }

    void parameterValueChanged (int, float normalisedValue) override
    {
        const auto value = parameter.convertFrom0to1 (normalisedValue);
        listeners.call ([&] (juce::AudioProcessorValueTreeState::Listener& l) { l.parameterChanged (parameter.paramID, value); });
    }

    void parameterGestureChanged (int, bool) override {}

    juce::ListenerList<juce::AudioProcessorValueTreeState::Listener,
                       juce::Array<juce::AudioProcessorValueTreeState::Listener*, juce::CriticalSection>> listeners;

private:
    juce::RangedAudioParameter& parameter;
};

KivParameterIndex::KivParameterIndex (juce::AudioProcessorValueTreeState& first,
                                      juce::AudioProcessorValueTreeState& second)
{
    slots.reserve ((size_t) (first.processor.getParameters().size() + second.processor.getParameters().size()));
    addTree (first, first.processor);
    addTree (second, second.processor);
}

KivParameterIndex::~KivParameterIndex() = default;

void KivParameterIndex::addTree (juce::AudioProcessorValueTreeState& tree, juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

        // The first tree wins when both hold an identifier, as lookups always tried it first.
        if (ranged == nullptr || slots.count (ranged->paramID) != 0)
            continue;

        auto& slot = slots[ranged->paramID];
        slot.entry = { ranged, &tree };
        slot.forwarder = std::make_unique<Forwarder> (*ranged);
    }
}

const KivParameterIndex::Entry* KivParameterIndex::find (const juce::String& id) const
{
    const auto found = slots.find (id);
    return found != slots.end() ? &found->second.entry : nullptr;
}

void KivParameterIndex::addListener (const juce::String& id, juce::AudioProcessorValueTreeState::Listener* listener)
{
    const auto found = slots.find (id);

    if (found != slots.end())
        found->second.forwarder->listeners.add (listener);
}

void KivParameterIndex::removeListener (const juce::String& id, juce::AudioProcessorValueTreeState::Listener* listener)
{
    const auto found = slots.find (id);

    if (found != slots.end())
        found->second.forwarder->listeners.remove (listener);
}

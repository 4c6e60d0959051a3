#include "model/params/KivParameterIndex.h"

// Hands a parameter's changes to its listeners in the parameter's own units, as the value-tree
// states do.
//
// The list carries a lock of its own: listeners come and go on the message thread while a host
// thread (or the audio thread, for automation) may be walking it. The walk already runs inside
// JUCE's own per-parameter listener lock, so taking a second uncontended one here costs the
// change path little and adds no new wait: a walk takes the two in the same order every time,
// and adding or removing takes only this one.
//
// Made in one array by the index, then attached to its parameter; only an attached one is on
// the parameter's list.
class KivParameterIndex::Forwarder : public juce::AudioProcessorParameter::Listener
{
public:
    Forwarder() = default;

    ~Forwarder() override
    {
        if (parameter != nullptr)
            parameter->removeListener (this);
    }

    void attach (juce::RangedAudioParameter& p)
    {
        parameter = &p;
        parameter->addListener (this);
    }

    void parameterValueChanged (int, float normalisedValue) override
    {
        const auto value = parameter->convertFrom0to1 (normalisedValue);
        listeners.call ([&] (KivParameterIndex::Listener& l) { l.parameterChanged (parameter->paramID, value); });
    }

    void parameterGestureChanged (int, bool) override {}

    juce::ListenerList<KivParameterIndex::Listener, juce::Array<KivParameterIndex::Listener*, juce::CriticalSection>> listeners;

private:
    juce::RangedAudioParameter* parameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Forwarder)
};

KivParameterIndex::KivParameterIndex (const std::vector<juce::AudioProcessor*>& processors)
{
    size_t total = 0;

    for (auto* processor : processors)
        total += (size_t) processor->getParameters().size();

    entries.reserve (total);
    forwarders = std::make_unique<Forwarder[]> (total);
    byId.reset (total);

    for (auto* processor : processors)
    {
        treeStarts.push_back ((int) entries.size());
        addProcessor (*processor);
    }
}

KivParameterIndex::~KivParameterIndex() = default;

void KivParameterIndex::addProcessor (juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        const auto position = (int) entries.size();
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        entries.push_back ({ ranged });

        if (ranged == nullptr)
            continue;

        // The earliest processor wins when several hold an identifier, as lookups always tried the
        // host tree first; a later one's entry is then reached only through its parameter.
        const auto& id = ranged->paramID;
        byId.insert (id.hash(), position, [&] (int other) { return entries[(size_t) other].parameter->paramID == id; });
        forwarders[(size_t) position].attach (*ranged);
    }
}

const KivParameterIndex::Entry* KivParameterIndex::find (const juce::String& id) const
{
    const auto position = byId.find (id.hash(), [&] (int candidate) { return entries[(size_t) candidate].parameter->paramID == id; });
    return position >= 0 ? &entries[(size_t) position] : nullptr;
}

const KivParameterIndex::Entry* KivParameterIndex::find (const juce::RangedAudioParameter& parameter) const noexcept
{
    const auto index = parameter.getParameterIndex();

    for (const auto start : treeStarts)
        if (const auto position = start + index;
            juce::isPositiveAndBelow (position, (int) entries.size()) && entries[(size_t) position].parameter == &parameter)
            return &entries[(size_t) position];

    return nullptr;
}

int KivParameterIndex::positionOf (const Entry& entry) const noexcept
{
    const auto position = &entry - entries.data();
    jassert (position >= 0 && position < (std::ptrdiff_t) entries.size());
    return (int) position;
}

void KivParameterIndex::addListener (const Entry& entry, Listener* listener)
{
    forwarders[(size_t) positionOf (entry)].listeners.add (listener);
}

void KivParameterIndex::removeListener (const Entry& entry, Listener* listener)
{
    forwarders[(size_t) positionOf (entry)].listeners.remove (listener);
}

void KivParameterIndex::addListener (const juce::String& id, Listener* listener)
{
    if (const auto* entry = find (id))
        addListener (*entry, listener);
}

void KivParameterIndex::removeListener (const juce::String& id, Listener* listener)
{
    if (const auto* entry = find (id))
        removeListener (*entry, listener);
}

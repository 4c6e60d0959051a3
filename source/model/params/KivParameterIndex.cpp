#include "model/params/KivParameterIndex.h"

#include <thread>

// The listeners one parameter has beyond its binding. The list carries a lock of its own:
// listeners come and go on the message thread while a host thread (or the audio thread, for
// automation) may be walking it, and a walk holds it, so a removal waits for a call in progress.
// The walk runs inside JUCE's own per-parameter listener lock, so taking a second uncontended one
// here adds no new wait: a walk takes the two in the same order every time, and adding or
// removing takes only this one.
class KivParameterIndex::ListenerList
    : public juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>>
{
};

// Hands every notified change of one processor's parameters to the index. Registered while the
// index is built, before any other thread can reach the processor, and removed when it goes.
class KivParameterIndex::ProcessorHook : public juce::AudioProcessorListener
{
public:
    ProcessorHook (KivParameterIndex& indexToUse, juce::AudioProcessor& processorToUse, int firstPosition)
        : index (indexToUse), processor (processorToUse), start (firstPosition),
          count (processorToUse.getParameters().size())
    {
        processor.addListener (this);
    }

    ~ProcessorHook() override
    {
        processor.removeListener (this);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override
    {
        if (juce::isPositiveAndBelow (parameterIndex, count))
            index.deliver (start + parameterIndex, newValue);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    KivParameterIndex& index;
    juce::AudioProcessor& processor;
    const int start;
    const int count;

    JUCE_DECLARE_NON_COPYABLE (ProcessorHook)
};

namespace
{
    // Counts a call in progress on a parameter for the span of a delivery. Sequentially
    // consistent, like the removals' store and read: either a removal sees the count, or the
    // delivery sees the listener gone.
    struct CallInProgress
    {
        explicit CallInProgress (std::atomic<int>& countToUse) noexcept : count (countToUse) { count.fetch_add (1); }
        ~CallInProgress() { count.fetch_sub (1); }

        std::atomic<int>& count;
    };
}

KivParameterIndex::KivParameterIndex (const std::vector<juce::AudioProcessor*>& processors)
{
    size_t total = 0;

    for (auto* processor : processors)
        total += (size_t) processor->getParameters().size();

    entries.reserve (total);
    byId.reset (total);
    slots = std::make_unique<Slot[]> (total);
    lists = std::make_unique<std::atomic<ListenerList*>[]> (total);

    for (size_t i = 0; i < total; ++i)
        lists[i].store (nullptr, std::memory_order_relaxed);

    for (auto* processor : processors)
    {
        treeStarts.push_back ((int) entries.size());
        addProcessor (*processor);
    }

    for (size_t k = 0; k < processors.size(); ++k)
        hooks.push_back (std::make_unique<ProcessorHook> (*this, *processors[k], treeStarts[k]));
}

KivParameterIndex::~KivParameterIndex()
{
    hooks.clear();
}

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

//==============================================================================
void KivParameterIndex::deliver (int position, float normalisedValue)
{
    auto* parameter = entries[(size_t) position].parameter;

    if (parameter == nullptr)
        return;

    auto& slot = slots[(size_t) position];
    const CallInProgress call (slot.callsInProgress);
    const auto& id = parameter->paramID;
    const auto value = parameter->convertFrom0to1 (normalisedValue);

    // The order the listeners always heard a change in: the ones added last first.
    if (auto* list = lists[(size_t) position].load (std::memory_order_acquire))
        list->call ([&] (Listener& l) { l.parameterChanged (id, value); });

    if (auto* listener = everyChange.load())
        listener->parameterChanged (id, value);

    if (auto* binding = slot.binding.load())
        binding->parameterChanged (id, value);
}

void KivParameterIndex::waitForCallsOf (const Slot& slot) const noexcept
{
    while (slot.callsInProgress.load() != 0)
        std::this_thread::yield();
}

KivParameterIndex::ListenerList& KivParameterIndex::listOf (int position)
{
    auto& pointer = lists[(size_t) position];

    if (auto* list = pointer.load (std::memory_order_acquire))
        return *list;

    const juce::ScopedLock sl (listMaking);

    if (auto* list = pointer.load (std::memory_order_acquire))
        return *list;

    madeLists.push_back (std::make_unique<ListenerList>());
    pointer.store (madeLists.back().get(), std::memory_order_release);
    return *madeLists.back();
}

void KivParameterIndex::addListener (const Entry& entry, Listener* listener)
{
    listOf (positionOf (entry)).add (listener);
}

void KivParameterIndex::removeListener (const Entry& entry, Listener* listener)
{
    if (auto* list = lists[(size_t) positionOf (entry)].load (std::memory_order_acquire))
        list->remove (listener);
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

void KivParameterIndex::addBinding (const Entry& entry, Listener* binding)
{
    auto& slot = slots[(size_t) positionOf (entry)];
    Listener* empty = nullptr;

    if (! slot.binding.compare_exchange_strong (empty, binding) && empty != binding)
        addListener (entry, binding);
}

void KivParameterIndex::removeBinding (const Entry& entry, Listener* binding)
{
    auto& slot = slots[(size_t) positionOf (entry)];
    auto* expected = binding;

    if (slot.binding.compare_exchange_strong (expected, nullptr))
        waitForCallsOf (slot);
    else
        removeListener (entry, binding);
}

void KivParameterIndex::setEveryChangeListener (Listener* listener)
{
    auto* previous = everyChange.exchange (listener);

    if (previous == nullptr || previous == listener)
        return;

    // A delivery that read the previous listener is still counted in its parameter's slot.
    for (size_t i = 0; i < entries.size(); ++i)
        waitForCallsOf (slots[i]);
}

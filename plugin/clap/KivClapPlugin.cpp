#include "KivClapPlugin.h"

#include "KivClapAudioPorts.h"
#include "KivClapBlockRenderer.h"
#include "KivClapEditor.h"
#include "KivClapEventLoop.h"
#include "KivClapExtensions.h"
#include "KivClapParameterFeedback.h"
#include "KivClapParameterTable.h"
#include "KivClapState.h"
#include "processor/KivClapCapabilities.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <cmath>

namespace
{
    KivClapPlugin* instanceOf (const clap_plugin* plugin) { return KivClapPlugin::from (plugin); }

    bool pluginInit (const clap_plugin* plugin)
    {
        auto* self = instanceOf (plugin);
        return self != nullptr && self->init();
    }

    void pluginDestroy (const clap_plugin* plugin)
    {
        delete instanceOf (plugin);
    }

    bool pluginActivate (const clap_plugin* plugin, double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames)
    {
        auto* self = instanceOf (plugin);
        return self != nullptr && self->activate (sampleRate, minFrames, maxFrames);
    }

    void pluginDeactivate (const clap_plugin* plugin)
    {
        if (auto* self = instanceOf (plugin))
            self->deactivate();
    }

    bool pluginStartProcessing (const clap_plugin* plugin)
    {
        auto* self = instanceOf (plugin);
        return self != nullptr && self->startProcessing();
    }

    void pluginStopProcessing (const clap_plugin* plugin)
    {
        if (auto* self = instanceOf (plugin))
            self->stopProcessing();
    }

    void pluginReset (const clap_plugin* plugin)
    {
        if (auto* self = instanceOf (plugin))
            self->reset();
    }

    clap_process_status pluginProcess (const clap_plugin* plugin, const clap_process* process)
    {
        auto* self = instanceOf (plugin);
        return self != nullptr ? self->process (process) : CLAP_PROCESS_ERROR;
    }

    const void* pluginGetExtension (const clap_plugin* plugin, const char* id)
    {
        auto* self = instanceOf (plugin);
        return self != nullptr ? self->getExtension (id) : nullptr;
    }

    void pluginOnMainThread (const clap_plugin* plugin)
    {
        if (auto* self = instanceOf (plugin))
            self->onMainThread();
    }
}

KivClapPlugin::KivClapPlugin (const clap_host& hostToUse, const clap_plugin_descriptor& descriptor)
    : host (hostToUse)
{
    clapPlugin.desc = &descriptor;
    clapPlugin.plugin_data = this;
    clapPlugin.init = pluginInit;
    clapPlugin.destroy = pluginDestroy;
    clapPlugin.activate = pluginActivate;
    clapPlugin.deactivate = pluginDeactivate;
    clapPlugin.start_processing = pluginStartProcessing;
    clapPlugin.stop_processing = pluginStopProcessing;
    clapPlugin.reset = pluginReset;
    clapPlugin.process = pluginProcess;
    clapPlugin.get_extension = pluginGetExtension;
    clapPlugin.on_main_thread = pluginOnMainThread;
}

KivClapPlugin::~KivClapPlugin()
{
    if (isInitialised())
    {
        deactivate();
        releaseProcessor();
    }

    eventLoop.reset();
    juceLibrary.reset();
}

KivClapPlugin* KivClapPlugin::from (const clap_plugin* plugin)
{
    if (plugin == nullptr || plugin->plugin_data == nullptr)
        return nullptr;

    auto* self = static_cast<KivClapPlugin*> (plugin->plugin_data);
    return &self->clapPlugin == plugin ? self : nullptr;
}

bool KivClapPlugin::init()
{
    if (isInitialised())
        return false;

    host.queryExtensions();
    juceLibrary = std::make_unique<juce::SharedResourcePointer<juce::ScopedJuceInitialiser_GUI>>();
    eventLoop = std::make_unique<KivClapEventLoop> (host);
    createProcessor();
    return isInitialised();
}

void KivClapPlugin::createProcessor()
{
    // Without the host's timers JUCE's message thread is a thread of its own, which must hold
    // still while the processor starts its timers and listeners.
    const juce::MessageManagerLock messageThreadLock;

    // JUCE 7 has no client type for CLAP, so the processor is made as an undefined client.
    processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Undefined);

    if (processor == nullptr)
        return;

    processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    audioPorts = std::make_unique<KivClapAudioPorts> (*processor);
    parameterTable = std::make_unique<KivClapParameterTable> (*processor);
    parameterFeedback = std::make_unique<KivClapParameterFeedback> (*processor, *parameterTable, host);
    renderer = std::make_unique<KivClapBlockRenderer> (*processor, *audioPorts, *parameterFeedback);
    editor = std::make_unique<KivClapEditor> (*processor, host);
    reportedLatency = processor->getLatencySamples();
    processor->addListener (this);

    capabilities = dynamic_cast<KivClapCapabilities*> (processor.get());

    // A load the processor starts itself (a preset, a program change, a pad file) ends on
    // whatever thread ran it; the host rescans on its main thread, after the callback.
    parameterFeedback->onLoadEnded = [this] { host.requestCallback(); };

    if (capabilities != nullptr)
    {
        capabilities->onNoteNamesChanged = [this]
        {
            noteNamesChanged = true;
            host.requestCallback();
        };

        capabilities->onKitLoad = [feedback = parameterFeedback.get()] (bool loading)
        {
            if (loading)
                feedback->loadBegan();
            else
                feedback->loadEnded();
        };
    }
}

void KivClapPlugin::releaseProcessor()
{
    const juce::MessageManagerLock messageThreadLock;

    editor.reset();

    if (capabilities != nullptr)
    {
        capabilities->onNoteNamesChanged = nullptr;
        capabilities->onKitLoad = nullptr;
    }

    processor->removeListener (this);
    renderer.reset();
    parameterFeedback.reset();
    parameterTable.reset();
    audioPorts.reset();
    processor.reset();
}

bool KivClapPlugin::activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames)
{
    const bool validArguments = std::isfinite (sampleRate) && sampleRate > 0.0 && maxFrames > 0
                             && minFrames <= maxFrames && maxFrames <= (std::uint32_t) std::numeric_limits<int>::max();

    if (! isInitialised() || active || ! validArguments)
        return false;

    const juce::MessageManagerLock messageThreadLock;
    processor->setRateAndBufferSizeDetails (sampleRate, (int) maxFrames);
    processor->prepareToPlay (sampleRate, (int) maxFrames);
    renderer->prepare (sampleRate, maxFrames);
    active = true;

    // The one moment the ABI lets the latency change is during activation.
    latencyChanged = false;

    if (processor->getLatencySamples() != reportedLatency)
    {
        reportedLatency = processor->getLatencySamples();
        host.latencyChanged();
    }

    return true;
}

void KivClapPlugin::deactivate()
{
    if (! active)
        return;

    stopProcessing();

    const juce::MessageManagerLock messageThreadLock;
    processor->releaseResources();
    active = false;
}

bool KivClapPlugin::startProcessing()
{
    if (! active)
        return false;

    processing = true;
    parameterFeedback->setProcessing (true);
    return true;
}

void KivClapPlugin::stopProcessing()
{
    if (! processing)
        return;

    processing = false;
    parameterFeedback->setProcessing (false);
}

void KivClapPlugin::reset()
{
    if (active)
        processor->reset();
}

clap_process_status KivClapPlugin::process (const clap_process* p)
{
    if (p == nullptr || ! processing)
        return CLAP_PROCESS_ERROR;

    return renderer->process (*p);
}

// The host never calls this alongside process: on its audio thread while the instance is active,
// else on its main thread.
void KivClapPlugin::flushParameters (const clap_input_events* in, const clap_output_events* out)
{
    renderer->flush (in, out);
}

const void* KivClapPlugin::getExtension (const char* id) const
{
    if (! isInitialised() || id == nullptr)
        return nullptr;

    return KivClapExtensions::find (id, capabilities != nullptr && capabilities->supportsNoteName());
}

void KivClapPlugin::onMainThread()
{
    if (! isInitialised())
        return;

    if (latencyChanged.exchange (false))
    {
        if (active)
            host.requestRestart();
        else
            host.latencyChanged();
    }

    if (noteNamesChanged.exchange (false))
        host.noteNamesChanged();

    if (parameterFeedback->takeRescanRequest())
        host.rescanValues();
}

void KivClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // The processor reports a new latency from its audio thread; the host hears of it on its main
    // thread, and only after restarting the instance if it is active.
    if (details.latencyChanged)
    {
        latencyChanged = true;
        host.requestCallback();
    }
}

std::uint32_t KivClapPlugin::getLatency()
{
    reportedLatency = processor->getLatencySamples();
    return (std::uint32_t) juce::jmax (0, reportedLatency);
}

bool KivClapPlugin::setRenderMode (std::int32_t mode)
{
    if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE)
        return false;

    processor->setNonRealtime (mode == CLAP_RENDER_OFFLINE);
    return true;
}

bool KivClapPlugin::saveState (const clap_ostream* stream)
{
    const juce::MessageManagerLock messageThreadLock;
    return KivClapState::save (*processor, stream);
}

// The state's values reach the host as one rescan, asked for here on the main thread, never as
// a value event each.
bool KivClapPlugin::loadState (const clap_istream* stream)
{
    const juce::MessageManagerLock messageThreadLock;
    parameterFeedback->loadBegan();
    const auto loaded = KivClapState::load (*processor, stream);
    parameterFeedback->loadEnded();

    // A stream that was refused loaded nothing, and the values stand as they were.
    if (parameterFeedback->takeRescanRequest() && loaded)
        host.rescanValues();

    return loaded;
}

bool KivClapPlugin::createEditor()
{
    // An editor on a thread other than the host's would race the host's window.
    return eventLoop->isHostDriven() && editor->create();
}

void KivClapPlugin::destroyEditor()
{
    editor = std::make_unique<KivClapEditor> (*processor, host);
}

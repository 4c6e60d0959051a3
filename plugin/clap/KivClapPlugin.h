#pragma once

#include "KivClapHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class KivClapAudioPorts;
class KivClapBlockRenderer;
class KivClapCapabilities;
class KivClapEditor;
class KivClapEventLoop;
class KivClapParameterFeedback;
class KivClapParameterTable;

/** One plug-in instance as a CLAP host sees it: the ABI's plug-in table around the processor
    that createPluginFilter makes.

    The host calls in on its main thread, except process (and flush while active), which come on
    its audio thread. Every call checks the order the ABI prescribes (init before anything else,
    activate before processing) and answers a call out of order, or with an argument the ABI does
    not allow, with the ABI's failure answer instead of acting on it.
*/
class KivClapPlugin : private juce::AudioProcessorListener
{
public:
    KivClapPlugin (const clap_host& host, const clap_plugin_descriptor& descriptor);
    ~KivClapPlugin() override;

    const clap_plugin* getClapPlugin() const { return &clapPlugin; }

    /** The instance behind a table the host hands back, or null for a table that is not ours. */
    static KivClapPlugin* from (const clap_plugin* plugin);

    bool isInitialised() const { return processor != nullptr; }
    bool isActive() const { return active; }

    // The plug-in table
    bool init();
    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap_process_status process (const clap_process* process);
    const void* getExtension (const char* id) const;
    void onMainThread();

    // What the extensions reach
    juce::AudioProcessor& getProcessor() const { return *processor; }
    const KivClapAudioPorts& getAudioPorts() const { return *audioPorts; }
    const KivClapParameterTable& getParameterTable() const { return *parameterTable; }
    KivClapCapabilities* getCapabilities() const { return capabilities; }
    KivClapEditor* getEditor() const { return editor.get(); }
    KivClapEventLoop& getEventLoop() const { return *eventLoop; }

    void flushParameters (const clap_input_events* in, const clap_output_events* out);
    std::uint32_t getLatency();
    bool setRenderMode (std::int32_t mode);
    bool saveState (const clap_ostream* stream);
    bool loadState (const clap_istream* stream);

    bool createEditor();
    void destroyEditor();

private:
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void createProcessor();
    void releaseProcessor();

    clap_plugin clapPlugin;
    KivClapHost host;

    std::unique_ptr<juce::SharedResourcePointer<juce::ScopedJuceInitialiser_GUI>> juceLibrary;
    std::unique_ptr<KivClapEventLoop> eventLoop;
    std::unique_ptr<juce::AudioProcessor> processor;
    KivClapCapabilities* capabilities = nullptr;
    std::unique_ptr<KivClapAudioPorts> audioPorts;
    std::unique_ptr<KivClapParameterTable> parameterTable;
    std::unique_ptr<KivClapParameterFeedback> parameterFeedback;
    std::unique_ptr<KivClapBlockRenderer> renderer;
    std::unique_ptr<KivClapEditor> editor;

    bool active = false;
    std::atomic<bool> processing { false };
    int reportedLatency = 0;

    // Set on any thread, acted on in onMainThread, which the host calls after requestCallback.
    std::atomic<bool> latencyChanged { false };
    std::atomic<bool> noteNamesChanged { false };
};

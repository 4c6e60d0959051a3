#pragma once

// One plug-in instance driven as a host drives it, with the buffers of all its audio ports.
#include "clap/ClapTestEvents.h"
#include "clap/ClapTestHost.h"
#include "clap/ClapTestModule.h"

#include <string>
#include <vector>

class ClapTestInstance
{
public:
    /** Creates and initialises the plug-in; check isReady() before use. */
    ClapTestInstance (const ClapTestModule& module, ClapTestHost& host);
    ~ClapTestInstance();

    bool isReady() const { return plugin != nullptr && initialised; }
    const clap_plugin& get() const { return *plugin; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    /** Destroys the plug-in as it is, without stopping or deactivating it first. */
    void destroyAsItIs();

    /** Activates and starts processing. */
    bool start (double sampleRate = 48000.0, std::uint32_t maxFrames = 512);
    void stop();

    /** Renders a block with the given events; the outputs are then in output (port, channel). */
    clap_process_status process (std::uint32_t frames, const ClapTestInputEvents& in, ClapTestOutputEvents& out,
                                 const clap_event_transport* transport = nullptr);

    const std::vector<float>& output (std::uint32_t port, std::uint32_t channel) const;
    std::vector<float>& input (std::uint32_t port, std::uint32_t channel);

    // State through the host's streams
    bool saveState (std::vector<char>& bytes) const;
    bool loadState (const std::vector<char>& bytes) const;

    // Parameters
    std::uint32_t parameterCount() const;
    clap_param_info parameterInfo (std::uint32_t index) const;
    double parameterValue (clap_id id) const;
    std::string valueToText (clap_id id, double value) const;
    bool textToValue (clap_id id, const std::string& text, double& value) const;

private:
    struct PortBuffers
    {
        std::vector<std::vector<float>> channels;
        std::vector<float*> pointers;
    };

    void makeBuffers (bool isInput, std::uint32_t maxFrames);

    const clap_plugin* plugin = nullptr;
    bool initialised = false;
    bool active = false;
    std::vector<PortBuffers> inputs, outputs;
    std::vector<clap_audio_buffer> inputTable, outputTable;
};

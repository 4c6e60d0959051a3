/*
 * Creates an instance of the module's first plug-in and attaches it to the test host so pump
 * reaches it. The instance is then driven through activate, start_processing, process and back.
 * start builds buffers for every audio port in both directions, and process hands those buffers
 * and the test's event lists to the plug-in. State and parameter helpers go through the plug-in's
 * own extensions. The destructor stops the plug-in and destroys it, while destroyAsItIs destroys
 * it without stopping.
 */
#include "clap/ClapTestInstance.h"

#include <algorithm>
#include <cstring>

ClapTestInstance::ClapTestInstance (const ClapTestModule& module, ClapTestHost& host)
{
    if (! module.isLoaded())
        return;

    const auto& factory = module.getFactory();
    // Index 0 is used, so only the module's first descriptor is ever instantiated.
    const auto* descriptor = factory.get_plugin_descriptor (&factory, 0);
    plugin = factory.create_plugin (&factory, host.getHost(), descriptor->id);

    if (plugin == nullptr)
        return;

    host.attach (plugin);
    // If init fails, isReady is false, but the plug-in is still destroyed by the destructor.
    initialised = plugin->init (plugin);
}

ClapTestInstance::~ClapTestInstance()
{
    if (plugin == nullptr)
        return;

    // stop does nothing unless activate succeeded.
    stop();
    plugin->destroy (plugin);
}

void ClapTestInstance::destroyAsItIs()
{
    plugin->destroy (plugin);
    // Clearing the pointer keeps the destructor from destroying the plug-in a second time.
    plugin = nullptr;
}

bool ClapTestInstance::start (double sampleRate, std::uint32_t maxFrames)
{
    // The minimum frame count is 1. active is set only after activate succeeds, so stop
    // deactivates exactly when there is something to deactivate.
    if (! plugin->activate (plugin, sampleRate, 1, maxFrames))
        return false;

    active = true;
    makeBuffers (true, maxFrames);
    makeBuffers (false, maxFrames);
    return plugin->start_processing (plugin);
}

void ClapTestInstance::stop()
{
    if (! active)
        return;

    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    active = false;
}

void ClapTestInstance::makeBuffers (bool isInput, std::uint32_t maxFrames)
{
    const auto* ports = extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);
    auto& buffers = isInput ? inputs : outputs;
    auto& table = isInput ? inputTable : outputTable;
    // Sizing the port list once, before any pointers are taken, keeps each port's vectors from
    // moving while the table is built. A second start replaces the buffers from an earlier one.
    buffers.assign (ports->count (plugin, isInput), {});
    table.clear();

    for (std::uint32_t p = 0; p < buffers.size(); ++p)
    {
        clap_audio_port_info info {};
        ports->get (plugin, p, isInput, &info);
        // Each channel holds maxFrames floats. pointers stores their data addresses, and the table
        // in turn points at pointers.
        buffers[p].channels.assign (info.channel_count, std::vector<float> (maxFrames, 0.0f));

        for (auto& channel : buffers[p].channels)
            buffers[p].pointers.push_back (channel.data());

        // Only 32-bit buffers are offered, with no latency and no constant channels.
        table.push_back ({ buffers[p].pointers.data(), nullptr, info.channel_count, 0, 0 });
    }
}

clap_process_status ClapTestInstance::process (std::uint32_t frames, const ClapTestInputEvents& in,
                                               ClapTestOutputEvents& out, const clap_event_transport* transport)
{
    // Outputs start as garbage would, so a plug-in that leaves them alone is caught.
    for (auto& port : outputs)
        for (auto& channel : port.channels)
            std::fill (channel.begin(), channel.end(), 12345.0f);

    clap_process process {};
    // A steady time of -1 tells the plug-in that none is available.
    process.steady_time = -1;
    // The buffers are maxFrames long, and frames is passed on without a check against that length.
    process.frames_count = frames;
    process.transport = transport;
    process.audio_inputs = inputTable.data();
    process.audio_outputs = outputTable.data();
    process.audio_inputs_count = (std::uint32_t) inputTable.size();
    process.audio_outputs_count = (std::uint32_t) outputTable.size();
    process.in_events = in.list();
    process.out_events = out.list();
    return plugin->process (plugin, &process);
}

const std::vector<float>& ClapTestInstance::output (std::uint32_t port, std::uint32_t channel) const
{
    // at() throws std::out_of_range for a port or channel that does not exist.
    return outputs.at (port).channels.at (channel);
}

std::vector<float>& ClapTestInstance::input (std::uint32_t port, std::uint32_t channel)
{
    return inputs.at (port).channels.at (channel);
}

bool ClapTestInstance::saveState (std::vector<char>& bytes) const
{
    bytes.clear();
    // The write callback appends everything it is given and reports the full size as written.
    clap_ostream stream { &bytes, [] (const clap_ostream* s, const void* data, std::uint64_t size) -> std::int64_t
    {
        auto& target = *static_cast<std::vector<char>*> (s->ctx);
        const auto* begin = static_cast<const char*> (data);
        target.insert (target.end(), begin, begin + size);
        return (std::int64_t) size;
    } };

    const auto* state = extension<clap_plugin_state> (CLAP_EXT_STATE);
    return state->save (plugin, &stream);
}

bool ClapTestInstance::loadState (const std::vector<char>& bytes) const
{
    struct Reader
    {
        const std::vector<char>& bytes;
        size_t position = 0;
    } reader { bytes };

    // Hands out at most 1000 bytes a call, as a host reading from a file in chunks does.
    clap_istream stream { &reader, [] (const clap_istream* s, void* buffer, std::uint64_t size) -> std::int64_t
    {
        auto& r = *static_cast<Reader*> (s->ctx);
        // Each read gives the smallest of the request, 1000 and what remains. For 2500 bytes and
        // requests of 4096, the reads return 1000, 1000, 500 and then 0, which marks the end of
        // the stream.
        const auto count = std::min<std::uint64_t> ({ size, 1000, r.bytes.size() - r.position });
        std::memcpy (buffer, r.bytes.data() + r.position, count);
        r.position += count;
        return (std::int64_t) count;
    } };

    const auto* state = extension<clap_plugin_state> (CLAP_EXT_STATE);
    return state->load (plugin, &stream);
}

std::uint32_t ClapTestInstance::parameterCount() const
{
    return extension<clap_plugin_params> (CLAP_EXT_PARAMS)->count (plugin);
}

clap_param_info ClapTestInstance::parameterInfo (std::uint32_t index) const
{
    clap_param_info info {};
    extension<clap_plugin_params> (CLAP_EXT_PARAMS)->get_info (plugin, index, &info);
    return info;
}

double ClapTestInstance::parameterValue (clap_id id) const
{
    // If get_value fails, this sentinel is returned unchanged, because the call's result is not
    // checked.
    double value = -1.0e9;
    extension<clap_plugin_params> (CLAP_EXT_PARAMS)->get_value (plugin, id, &value);
    return value;
}

std::string ClapTestInstance::valueToText (clap_id id, double value) const
{
    // The buffer is zeroed and CLAP_NAME_SIZE long, and that size is passed as the limit.
    char text[CLAP_NAME_SIZE] {};

    if (! extension<clap_plugin_params> (CLAP_EXT_PARAMS)->value_to_text (plugin, id, value, text, sizeof (text)))
        return "<no text>";

    return text;
}

bool ClapTestInstance::textToValue (clap_id id, const std::string& text, double& value) const
{
    return extension<clap_plugin_params> (CLAP_EXT_PARAMS)->text_to_value (plugin, id, text.c_str(), &value);
}

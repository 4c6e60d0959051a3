/*
 * Drives the plug-in through calls that break the CLAP rules and checks that each gets the failure
 * answer: false, null, zero or CLAP_PROCESS_ERROR. ClapUninitialisedTest creates plugins straight
 * from the factory to test the state before init, while ClapMisuseTest starts from the fixture's
 * instance, which is already initialised. The cases cover extension lookup, activation arguments,
 * processing before start, mismatched blocks, malformed events, destroying while processing,
 * editor calls before create, and null or copied plugin tables.
 */
#include "clap/ClapFixture.h"

#include <cmath>

// Calls in the wrong order or with arguments the ABI does not allow get the ABI's failure answers.
using ClapMisuseTest = ClapFixture;
using ClapUninitialisedTest = ClapModuleFixture;

TEST_F (ClapUninitialisedTest, NothingButInitAndDestroyWorksBeforeInit)
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    const auto& factory = module().getFactory();
    ClapTestHost host;
    // The plugin is created but not initialised, so every call below except destroy must fail or
    // do nothing.
    const auto* plugin = factory.create_plugin (&factory, host.getHost(), "com.kivorasoundworks.kivbeat");
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->get_extension (plugin, CLAP_EXT_PARAMS), nullptr);
    EXPECT_FALSE (plugin->activate (plugin, 48000.0, 1, 512));
    EXPECT_FALSE (plugin->start_processing (plugin));
    clap_process process {};
    EXPECT_EQ (plugin->process (plugin, &process), CLAP_PROCESS_ERROR);
    // These void calls made before init must simply return without crashing.
    plugin->deactivate (plugin);
    plugin->stop_processing (plugin);
    plugin->reset (plugin);
    plugin->on_main_thread (plugin);
    plugin->destroy (plugin);
}

TEST_F (ClapUninitialisedTest, DestroyWithoutInitIsClean)
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    const auto& factory = module().getFactory();
    ClapTestHost host;
    const auto* plugin = factory.create_plugin (&factory, host.getHost(), "com.kivorasoundworks.kivbeat");
    ASSERT_NE (plugin, nullptr);
    // Destroy straight after create, with no init in between, must release the plugin without
    // fault.
    plugin->destroy (plugin);
}

TEST_F (ClapMisuseTest, InitTwiceIsRefused)
{
    // The fixture has already called init, so a second init returns false.
    EXPECT_FALSE (instance->get().init (&instance->get()));
}

TEST_F (ClapMisuseTest, UnknownOrMissingExtensionIdsGiveNothing)
{
    const auto& plugin = instance->get();
    EXPECT_EQ (plugin.get_extension (&plugin, "clap.unknown-extension"), nullptr);
    EXPECT_EQ (plugin.get_extension (&plugin, ""), nullptr);
    // A null id, an empty id, an unknown id and a draft-suffixed id all give null.
    EXPECT_EQ (plugin.get_extension (&plugin, nullptr), nullptr);
    EXPECT_EQ (plugin.get_extension (&plugin, "clap.params.draft/0"), nullptr);

    // Each of these nine extensions must be offered by an initialised instance.
    for (const auto* id : { CLAP_EXT_AUDIO_PORTS, CLAP_EXT_NOTE_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_STATE,
                            CLAP_EXT_LATENCY, CLAP_EXT_RENDER, CLAP_EXT_GUI, CLAP_EXT_TIMER_SUPPORT,
                            CLAP_EXT_POSIX_FD_SUPPORT })
        EXPECT_NE (plugin.get_extension (&plugin, id), nullptr) << id;
}

TEST_F (ClapMisuseTest, ProcessingBeforeActivationOrStartFails)
{
    const auto& plugin = instance->get();
    clap_process process {};
    EXPECT_EQ (plugin.process (&plugin, &process), CLAP_PROCESS_ERROR);
    // start_processing needs activation first.
    EXPECT_FALSE (plugin.start_processing (&plugin));

    ASSERT_TRUE (plugin.activate (&plugin, 48000.0, 1, 256));
    // A zeroed clap_process fails both before activation and after activation without start; a
    // null process fails as well.
    EXPECT_EQ (plugin.process (&plugin, &process), CLAP_PROCESS_ERROR) << "activated but not started";
    EXPECT_EQ (plugin.process (&plugin, nullptr), CLAP_PROCESS_ERROR);
    plugin.deactivate (&plugin);
}

TEST_F (ClapMisuseTest, ActivationNeedsARateAndABlockSizeAndHappensOnce)
{
    const auto& plugin = instance->get();
    // The sample rate must be a positive number, so zero, negative and NaN all fail. The maximum
    // block size must be nonzero, and the minimum may not exceed the maximum: 1024 over 512 fails.
    EXPECT_FALSE (plugin.activate (&plugin, 0.0, 1, 512));
    EXPECT_FALSE (plugin.activate (&plugin, -44100.0, 1, 512));
    EXPECT_FALSE (plugin.activate (&plugin, std::nan (""), 1, 512));
    EXPECT_FALSE (plugin.activate (&plugin, 48000.0, 1, 0));
    EXPECT_FALSE (plugin.activate (&plugin, 48000.0, 1024, 512));

    EXPECT_TRUE (plugin.activate (&plugin, 48000.0, 1, 512));
    // A second activate without a deactivate in between fails. A repeated deactivate is harmless,
    // and afterwards new settings such as 96000 with 32..32 are accepted.
    EXPECT_FALSE (plugin.activate (&plugin, 48000.0, 1, 512));
    plugin.deactivate (&plugin);
    plugin.deactivate (&plugin);
    EXPECT_TRUE (plugin.activate (&plugin, 96000.0, 32, 32));
    plugin.deactivate (&plugin);
}

TEST_F (ClapMisuseTest, BlocksThatDoNotMatchThePreparedSizeOrThePortsFail)
{
    ASSERT_TRUE (instance->start (48000.0, 256));
    ClapTestInputEvents in;
    ClapTestOutputEvents out;
    // 257 frames exceed the 256 prepared by start, so the block fails.
    EXPECT_EQ (instance->process (257, in, out), CLAP_PROCESS_ERROR);

    // 64 frames fit the prepared size, but with no buffers or ports set the block still fails.
    clap_process missingBuffers {};
    missingBuffers.frames_count = 64;
    EXPECT_EQ (instance->get().process (&instance->get(), &missingBuffers), CLAP_PROCESS_ERROR);

    // The failures above leave the instance able to process a proper block.
    EXPECT_EQ (instance->process (256, in, out), CLAP_PROCESS_CONTINUE);
}

TEST_F (ClapMisuseTest, MalformedEventsAreSkipped)
{
    ASSERT_TRUE (instance->start (48000.0, 256));
    ClapTestInputEvents in;

    ClapTestEvent shortNote {};
    shortNote.note.header = { 8, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0 };
    ClapTestEvent foreignSpace {};
    foreignSpace.note = { { sizeof (clap_event_note), 0, 77, CLAP_EVENT_NOTE_ON, 0 }, -1, 0, 0, 36, 1.0 };
    ClapTestEvent wildcardKey {};
    wildcardKey.note = { { sizeof (clap_event_note), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0 }, -1, 0, 0, -1, 1.0 };

    // Each event here is malformed or unusable: a header size of 8, an unknown event space id, a
    // key of -1, a value for an id the tests use as unknown, a NaN value for the first parameter,
    // and MIDI with status bytes 0xf8 and 0x12.
    in.add (shortNote).add (foreignSpace).add (wildcardKey).paramValue (10, 0x7ffffff0u, 1.0)
      .paramValue (20, instance->parameterInfo (0).id, std::nan ("")).midi (30, 0xf8, 0, 0).midi (40, 0x12, 0, 0);

    ClapTestOutputEvents out;
    EXPECT_EQ (instance->process (256, in, out), CLAP_PROCESS_CONTINUE);
    // The NaN value must have been skipped too, since the first parameter still holds its default.
    EXPECT_DOUBLE_EQ (instance->parameterValue (instance->parameterInfo (0).id), instance->parameterInfo (0).default_value);
}

TEST_F (ClapMisuseTest, DestroyingAnActiveProcessingInstanceIsClean)
{
    ASSERT_TRUE (instance->get().activate (&instance->get(), 48000.0, 1, 128));
    ASSERT_TRUE (instance->get().start_processing (&instance->get()));
    // Tears the instance down while it is activated and processing, without calling
    // stop_processing or deactivate first.
    instance->destroyAsItIs();
}

TEST_F (ClapMisuseTest, EditorCallsBeforeCreateOrForOtherWindowSystemsFail)
{
    const auto* gui = instance->extension<clap_plugin_gui> (CLAP_EXT_GUI);
    const auto& plugin = instance->get();
    std::uint32_t width = 0, height = 0;
    clap_gui_resize_hints hints {};
    clap_window window { CLAP_WINDOW_API_X11, {} };

    // Only embedded X11 is supported; floating windows, other APIs and a null api are refused.
    EXPECT_TRUE (gui->is_api_supported (&plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (&plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (&plugin, "cocoa", false));
    EXPECT_FALSE (gui->is_api_supported (&plugin, nullptr, false));
    EXPECT_FALSE (gui->create (&plugin, "win32", false));
    EXPECT_FALSE (gui->create (&plugin, CLAP_WINDOW_API_X11, true));
    // With no editor created, size, hints, parent and show all fail.
    EXPECT_FALSE (gui->get_size (&plugin, &width, &height));
    EXPECT_FALSE (gui->get_resize_hints (&plugin, &hints));
    EXPECT_FALSE (gui->set_size (&plugin, 100, 100));
    EXPECT_FALSE (gui->set_parent (&plugin, &window));
    EXPECT_FALSE (gui->set_parent (&plugin, nullptr));
    EXPECT_FALSE (gui->show (&plugin));
    // Null out-pointers make get_preferred_api fail; with real pointers it reports embedded X11.
    EXPECT_FALSE (gui->get_preferred_api (&plugin, nullptr, nullptr));
    // destroy without a created editor must be harmless.
    gui->destroy (&plugin);

    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (&plugin, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);
}

TEST_F (ClapMisuseTest, NullTablesGetFailureAnswers)
{
    const auto& plugin = instance->get();
    const auto* params = instance->extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    const auto* ports = instance->extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);

    EXPECT_EQ (params->count (nullptr), 0u);
    EXPECT_EQ (ports->count (nullptr, false), 0u);
    EXPECT_EQ (plugin.process (nullptr, nullptr), CLAP_PROCESS_ERROR);
    EXPECT_EQ (plugin.get_extension (nullptr, CLAP_EXT_PARAMS), nullptr);

    // The copy has the same function pointers at a different address, and it must be answered as
    // not being the instance.
    clap_plugin impostor = plugin;
    EXPECT_EQ (params->count (&impostor), 0u) << "a copied table is not the instance";
}

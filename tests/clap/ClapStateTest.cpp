#include "clap/ClapFixture.h"

#include <cstring>

using ClapStateTest = ClapFixture;

namespace
{
    // A host stream that hands out its bytes up to a limit and then ends (or fails).
    struct LimitedStream
    {
        const std::vector<char>& bytes;
        size_t limit;
        bool failAtLimit;
        size_t position = 0;

        clap_istream table { this, [] (const clap_istream* s, void* buffer, std::uint64_t size) -> std::int64_t
        {
            auto& self = *static_cast<LimitedStream*> (s->ctx);

            if (self.position >= self.limit)
                return self.failAtLimit ? -1 : 0;

            const auto count = std::min<std::uint64_t> (size, self.limit - self.position);
            std::memcpy (buffer, self.bytes.data() + self.position, count);
            self.position += count;
            return (std::int64_t) count;
        } };
    };
}

TEST_F (ClapStateTest, SavedStateLoadsBackAndSavesToTheSameBytes)
{
    // The volume is moved first, so the state differs from a fresh instance's.
    const auto volume = instance->parameterInfo (0);
    ClapTestInputEvents in;
    in.paramValue (0, volume.id, volume.min_value);
    instance->extension<clap_plugin_params> (CLAP_EXT_PARAMS)->flush (&instance->get(), in.list(), nullptr);

    std::vector<char> saved;
    ASSERT_TRUE (instance->saveState (saved));
    ASSERT_GT (saved.size(), 8u);

    ClapTestHost otherHost;
    ClapTestInstance other (module(), otherHost);
    ASSERT_TRUE (other.isReady());
    ASSERT_TRUE (other.loadState (saved));

    // What the restore started on the plug-in's threads and loop settles while the host runs.
    std::vector<char> again;
    otherHost.pumpUntil ([&] { return other.saveState (again) && again == saved; });
    EXPECT_EQ (again, saved);
    EXPECT_DOUBLE_EQ (other.parameterValue (volume.id), volume.min_value);
}

TEST_F (ClapStateTest, StateIsWrittenWhateverAmountTheStreamTakesAtOnce)
{
    std::vector<char> whole;
    ASSERT_TRUE (instance->saveState (whole));

    std::vector<char> trickled;
    clap_ostream oneByteAtATime { &trickled, [] (const clap_ostream* s, const void* data, std::uint64_t size) -> std::int64_t
    {
        if (size == 0)
            return 0;

        static_cast<std::vector<char>*> (s->ctx)->push_back (*static_cast<const char*> (data));
        return 1;
    } };

    const auto* state = instance->extension<clap_plugin_state> (CLAP_EXT_STATE);
    ASSERT_TRUE (state->save (&instance->get(), &oneByteAtATime));
    EXPECT_EQ (trickled, whole);
}

TEST_F (ClapStateTest, StateIsReadWhateverAmountTheStreamGivesAtOnce)
{
    // The whole state handed over one byte per read, as some hosts do: each read appends to what
    // was read so far (never copying all of it again), and the state loads as it was saved.
    // The volume is moved first, so the state differs from a fresh instance's.
    const auto volume = instance->parameterInfo (0);
    ClapTestInputEvents in;
    in.paramValue (0, volume.id, volume.min_value);
    instance->extension<clap_plugin_params> (CLAP_EXT_PARAMS)->flush (&instance->get(), in.list(), nullptr);

    std::vector<char> saved;
    ASSERT_TRUE (instance->saveState (saved));

    struct Trickle
    {
        const std::vector<char>& bytes;
        size_t position = 0;
        size_t reads = 0;

        clap_istream table { this, [] (const clap_istream* s, void* buffer, std::uint64_t size) -> std::int64_t
        {
            auto& self = *static_cast<Trickle*> (s->ctx);
            ++self.reads;

            if (size == 0 || self.position >= self.bytes.size())
                return 0;

            *static_cast<char*> (buffer) = self.bytes[self.position++];
            return 1;
        } };
    };

    ClapTestHost otherHost;
    ClapTestInstance other (module(), otherHost);
    ASSERT_TRUE (other.isReady());

    Trickle trickle { saved };
    const auto* state = other.extension<clap_plugin_state> (CLAP_EXT_STATE);
    ASSERT_TRUE (state->load (&other.get(), &trickle.table));
    EXPECT_EQ (trickle.reads, saved.size() + 1);

    // What the restore started on the plug-in's threads and loop settles while the host runs.
    std::vector<char> again;
    otherHost.pumpUntil ([&] { return other.saveState (again) && again == saved; });
    EXPECT_EQ (again, saved);
    EXPECT_DOUBLE_EQ (other.parameterValue (volume.id), volume.min_value);
}

TEST_F (ClapStateTest, StreamsThatFailOrEndEarlyLoadNothing)
{
    std::vector<char> saved;
    ASSERT_TRUE (instance->saveState (saved));
    const auto* state = instance->extension<clap_plugin_state> (CLAP_EXT_STATE);

    struct Case
    {
        const char* what;
        size_t limit;
        bool fail;
    };

    for (const auto& c : { Case { "empty", 0, false },
                           Case { "header only", 8, false },
                           Case { "cut in half", saved.size() / 2, false },
                           Case { "one byte short", saved.size() - 2, false },
                           Case { "read error", saved.size() / 2, true },
                           Case { "read error at the end", saved.size(), true } })
    {
        SCOPED_TRACE (c.what);
        LimitedStream stream { saved, c.limit, c.fail };
        EXPECT_FALSE (state->load (&instance->get(), &stream.table));
    }

    EXPECT_FALSE (state->load (&instance->get(), nullptr));
}

TEST_F (ClapStateTest, StreamsThatRefuseBytesFailTheSave)
{
    const auto* state = instance->extension<clap_plugin_state> (CLAP_EXT_STATE);

    clap_ostream failing { nullptr, [] (const clap_ostream*, const void*, std::uint64_t) -> std::int64_t { return -1; } };
    EXPECT_FALSE (state->save (&instance->get(), &failing));

    clap_ostream stalled { nullptr, [] (const clap_ostream*, const void*, std::uint64_t) -> std::int64_t { return 0; } };
    EXPECT_FALSE (state->save (&instance->get(), &stalled));

    EXPECT_FALSE (state->save (&instance->get(), nullptr));
}

// A state load is no move of the user's: a host that writes automation must not see the kit's
// values as value events (the reader sets every parameter back to its default and then to the
// state's). It is asked instead, once and on its main thread, to read the values again. Changes
// the plug-in makes itself during play still reach it as events: a MIDI-learned controller.
TEST_F (ClapStateTest, AStateLoadWhileActiveAsksForOneRescanInsteadOfAValueEventEach)
{
    const auto volume = instance->parameterInfo (0);
    const auto learn = instance->parameterInfo (15);
    const auto padVolume = instance->parameterInfo (146 + 4);
    ASSERT_STREQ (learn.name, "Midi Learn");
    ASSERT_STREQ (padVolume.name, "Volume 01");

    std::vector<char> unchanged, changed;
    ASSERT_TRUE (instance->saveState (unchanged));

    ClapTestInputEvents lowerVolume;
    lowerVolume.paramValue (0, volume.id, volume.min_value).paramValue (0, padVolume.id, padVolume.min_value);
    instance->extension<clap_plugin_params> (CLAP_EXT_PARAMS)->flush (&instance->get(), lowerVolume.list(), nullptr);
    ASSERT_TRUE (instance->saveState (changed));
    instance.reset();

    struct Case { const char* what; const std::vector<char>& state; double volume; };

    for (const auto& c : { Case { "a state like the instance's", unchanged, volume.default_value },
                           Case { "a state that changes values", changed, volume.min_value } })
    {
        SCOPED_TRACE (c.what);
        ClapTestHost loadingHost;
        ClapTestInstance loading (module(), loadingHost);
        ASSERT_TRUE (loading.isReady());
        const auto* render = loading.extension<clap_plugin_render> (CLAP_EXT_RENDER);
        ASSERT_TRUE (render->set (&loading.get(), CLAP_RENDER_OFFLINE));
        ASSERT_TRUE (loading.start (48000.0, 256));

        ClapTestOutputEvents out;
        ASSERT_EQ (loading.process (256, ClapTestInputEvents(), out), CLAP_PROCESS_CONTINUE);
        ASSERT_TRUE (loading.loadState (c.state));

        // Blocks and the host's loop run until what the load started has settled, and a while
        // after, so that a late event would be seen.
        std::vector<char> again;
        ASSERT_TRUE (loadingHost.pumpUntil ([&]
        {
            EXPECT_EQ (loading.process (256, ClapTestInputEvents(), out), CLAP_PROCESS_CONTINUE);
            return loading.saveState (again) && again == c.state;
        }));

        for (int i = 0; i < 20; ++i)
        {
            loadingHost.pump();
            ASSERT_EQ (loading.process (256, ClapTestInputEvents(), out), CLAP_PROCESS_CONTINUE);
        }

        EXPECT_EQ (out.ofType (CLAP_EVENT_PARAM_VALUE).size(), 0u);
        EXPECT_EQ (loadingHost.rescans, std::vector<std::uint32_t> { CLAP_PARAM_RESCAN_VALUES });
        EXPECT_EQ (loadingHost.rescansOffMainThread, 0);
        EXPECT_DOUBLE_EQ (loading.parameterValue (volume.id), c.volume);

        // Learning binds the controller to the parameter moved last: a value neither state holds.
        ClapTestInputEvents learnVolume;
        learnVolume.paramValue (0, learn.id, 1.0).paramValue (0, padVolume.id, padVolume.min_value + (padVolume.max_value - padVolume.min_value) / 4)
                   .midi (100, 0xb0, 7, 127);
        ClapTestOutputEvents afterLoad;
        ASSERT_EQ (loading.process (256, learnVolume, afterLoad), CLAP_PROCESS_CONTINUE);

        const auto values = afterLoad.ofType (CLAP_EVENT_PARAM_VALUE);
        ASSERT_EQ (values.size(), 1u);
        EXPECT_EQ (values[0].paramValue.param_id, padVolume.id);
        EXPECT_DOUBLE_EQ (values[0].paramValue.value, padVolume.max_value);
    }
}

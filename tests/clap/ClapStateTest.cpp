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

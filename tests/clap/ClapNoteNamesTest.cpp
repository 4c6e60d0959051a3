/*
 * Checks the note-name extension on a fresh instance: 64 records, one per pad, plus the failure
 * answers for an index past the end, a null record and a null plugin.
 */
#include "clap/ClapFixture.h"

#include <cstring>

using ClapNoteNamesTest = ClapFixture;

// A fresh kit: pad i answers note 36 + i on every port and channel, and has no name yet (no sample).
TEST_F (ClapNoteNamesTest, SixtyFourPadsNameTheirNotes)
{
    const auto* noteNames = instance->extension<clap_plugin_note_name> (CLAP_EXT_NOTE_NAME);
    ASSERT_NE (noteNames, nullptr);
    ASSERT_EQ (noteNames->count (&instance->get()), 64u);

    for (std::uint32_t i = 0; i < 64; ++i)
    {
        SCOPED_TRACE (i);
        clap_note_name name {};
        // Filling the name with 'x' proves that get writes the terminator, since an untouched
        // buffer would not equal the empty string.
        std::memset (name.name, 'x', sizeof (name.name));
        ASSERT_TRUE (noteNames->get (&instance->get(), i, &name));
        // Record i names key 36 + i; for example, record 63 names key 99.
        EXPECT_EQ (name.key, (std::int16_t) (36 + i));
        EXPECT_EQ (name.port, -1);
        EXPECT_EQ (name.channel, -1);
        EXPECT_STREQ (name.name, "");
    }
}

TEST_F (ClapNoteNamesTest, RecordsOutOfRangeOrMissingGetNoAnswer)
{
    const auto* noteNames = instance->extension<clap_plugin_note_name> (CLAP_EXT_NOTE_NAME);
    ASSERT_NE (noteNames, nullptr);
    clap_note_name name {};
    // 64 is one past the last record.
    EXPECT_FALSE (noteNames->get (&instance->get(), 64, &name));
    EXPECT_FALSE (noteNames->get (&instance->get(), 0, nullptr));
    EXPECT_EQ (noteNames->count (nullptr), 0u);
}

/*
 * Checks the path from a melody to the name of its exported file: a title built from key, scale,
 * tempo and seed, then a cleaned file name, then a file that does not collide with one already in
 * the folder. The name comes from the phrase, so two drags of one phrase would clash; the tests
 * therefore put the first file on disk before asking for the second name.
 */
#include "io/export_names.h"
#include "io/midi_export.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <set>
#include <unistd.h>

TEST(PhraseTitle, SaysKeyScaleTempoAndSeed)
{
    tavr::Melody m;
    m.key = 0;
    m.scale = 9;
    m.tempo = 145;
    m.seed = 7;
    EXPECT_EQ(tavr::phraseTitle(m), "VELTO C Phrygian dominant 145 - seed 7");
    // This seed is the largest 32-bit unsigned value; a signed conversion would print -1.
    EXPECT_EQ(tavr::phraseTitle(test_melodies::rich()), "VELTO G Phrygian dominant 174 - seed 4294967295");
    m.key = 10;
    m.scale = 0;
    EXPECT_EQ(tavr::phraseTitle(m), "VELTO Bb Natural minor 145 - seed 7"); // spelled as the scale is
    m.key = 6;
    m.scale = 1;
    m.tempo = 40;
    m.seed = 0;
    EXPECT_EQ(tavr::phraseTitle(m), "VELTO F# Major 40 - seed 0");
}

TEST(PhraseTitle, BecomesAFileNameEveryFileSystemAndDropTargetTakes)
{
    // A sharp sign turns into the word, forbidden and non-ASCII characters are dropped, trailing
    // dots and blanks are cut, and a title with nothing left falls back to VELTO.
    const std::pair<const char*, const char*> cases[] = {
        {"VELTO C Phrygian dominant 145 - seed 7", "VELTO C Phrygian dominant 145 - seed 7"},
        {"VELTO F# Major 40 - seed 0", "VELTO F sharp Major 40 - seed 0"},
        {"a/b\\c:d*e?f\"g<h>i|j", "abcdefghij"},
        {"tail. . ", "tail"},
        {"\xc3\xa9t\xc3\xa9", "t"},
        {"///", "VELTO"},
    };
    for (const auto& [title, name] : cases)
    {
        SCOPED_TRACE(title);
        EXPECT_EQ(tavr::fileNameOf(juce::String::fromUTF8(title)), name);
    }
}

TEST(DragOutFile, IsNamedAfterThePhraseAndNeverReused)
{
    juce::TemporaryFile dir("drag");
    ASSERT_TRUE(dir.getFile().createDirectory());
    const juce::File folder = dir.getFile();
    tavr::Melody m;
    m.key = 1;
    m.seed = 12;

    EXPECT_EQ(tavr::dragOutFile(folder, m).getFileName(), "VELTO C sharp Natural minor 145 - seed 12.mid");
    EXPECT_EQ(tavr::dragOutFile(folder, m).getParentDirectory(), folder);
    ASSERT_TRUE(tavr::dragOutFile(folder, m).create());
    EXPECT_EQ(tavr::dragOutFile(folder, m).getFileName(), "VELTO C sharp Natural minor 145 - seed 12(2).mid");
    folder.deleteRecursively();
}

TEST(DragOutFile, NewFilesLieInTheTemporaryFolderAndDiffer)
{
    const juce::File temp = juce::File::getSpecialLocation(juce::File::tempDirectory);
    tavr::Melody m = test_melodies::rich();
    m.seed = static_cast<uint32_t>(getpid()); // other test programs drag at the same time
    std::set<juce::String> names;
    for (int i = 0; i < 2; ++i)
    {
        const juce::File file = tavr::newDragOutFile(m);
        EXPECT_EQ(file.getParentDirectory(), temp);
        // Just the start is compared, as a file left in the shared folder can add a suffix such as
        // (2).
        EXPECT_TRUE(file.getFileName().startsWith(tavr::fileNameOf(tavr::phraseTitle(m))))
            << file.getFileName();
        EXPECT_EQ(file.getFileExtension(), ".mid");
        EXPECT_FALSE(file.exists());
        // Without a real file here the second round would get the same name again.
        ASSERT_TRUE(tavr::writeMelodyMidi(m, file));
        names.insert(file.getFullPathName());
    }
    EXPECT_EQ(names.size(), 2u);
    for (const auto& name : names)
        juce::File(name).deleteFile();
}

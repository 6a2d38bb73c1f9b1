/*
 * Checks how a tempo in use becomes the whole-number tempo of an exported melody, and how a file
 * for dragging out gets its name. The tempo test follows each number into a copy of a melody. The
 * test with a fixed number creates the file before asking again, because the suffix appears for a
 * name already on disk.
 */
#include "io/export_melody.h"
#include "io/midi_export.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <set>

TEST(ExportTempo, IsTheTempoInUseRoundedAndLimited)
{
    // Halves go up, so 174.5 gives 175 while 174.49 gives 174. The result stays within 40 to 240,
    // so 300 gives 240 and -10 gives 40.
    const std::pair<double, int> cases[] = {
        {174.6, 175}, {174.5, 175}, {174.49, 174}, {250.0, 240}, {300.0, 240},
        {30.0, 40},   {39.5, 40},   {240.4, 240},  {145.0, 145}, {-10.0, 40},
    };
    for (const auto& [bpm, tempo] : cases)
    {
        SCOPED_TRACE(bpm);
        EXPECT_EQ(tavr::exportTempo(bpm), tempo);
        const tavr::Melody exported = tavr::melodyForExport(test_melodies::rich(), bpm);
        EXPECT_EQ(exported.tempo, tempo);
        // With the old tempo put back the copy must equal its source, so the tempo is the one
        // field that export may change.
        tavr::Melody rest = exported;
        rest.tempo = test_melodies::rich().tempo;
        EXPECT_EQ(rest, test_melodies::rich());
    }
    // NaN has no nearest whole number, so the melody keeps its own 174.
    EXPECT_EQ(tavr::melodyForExport(test_melodies::rich(), std::nan("")).tempo, 174);
}

TEST(DragOutFile, IsNamedAfterTheNumberInLowerCaseHexAndNeverReused)
{
    juce::TemporaryFile dir("drag");
    ASSERT_TRUE(dir.getFile().createDirectory());
    const juce::File folder = dir.getFile();

    EXPECT_EQ(tavr::dragOutFile(folder, 0x00ab12ffLL).getFileName(), "Tavrin VELTO - ab12ff.mid");
    // -1 is printed as its 64-bit two's complement pattern, hence sixteen f digits and no sign.
    EXPECT_EQ(tavr::dragOutFile(folder, -1).getFileName(), "Tavrin VELTO - ffffffffffffffff.mid");
    EXPECT_EQ(tavr::dragOutFile(folder, 1).getParentDirectory(), folder);

    ASSERT_TRUE(tavr::dragOutFile(folder, 0x2a).create());
    EXPECT_EQ(tavr::dragOutFile(folder, 0x2a).getFileName(), "Tavrin VELTO - 2a(2).mid");
    folder.deleteRecursively();
}

TEST(DragOutFile, NewFilesLieInTheTemporaryFolderAndDiffer)
{
    const juce::File temp = juce::File::getSpecialLocation(juce::File::tempDirectory);
    std::set<juce::String> names;
    for (int i = 0; i < 2; ++i)
    {
        const juce::File file = tavr::newDragOutFile();
        EXPECT_EQ(file.getParentDirectory(), temp);
        EXPECT_TRUE(file.getFileName().startsWith("Tavrin VELTO - "));
        EXPECT_EQ(file.getFileExtension(), ".mid");
        const juce::String hex =
            file.getFileNameWithoutExtension().fromFirstOccurrenceOf(" - ", false, false);
        EXPECT_TRUE(hex.containsOnly("0123456789abcdef")) << hex;
        EXPECT_FALSE(hex.startsWith("0")) << hex;
        EXPECT_FALSE(file.exists());
        ASSERT_TRUE(tavr::writeMelodyMidi(test_melodies::rich(), file));
        names.insert(file.getFullPathName());
    }
    EXPECT_EQ(names.size(), 2u);
    for (const auto& name : names)
        juce::File(name).deleteFile();
}

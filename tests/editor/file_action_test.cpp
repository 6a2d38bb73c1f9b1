#include "editor/edit_history.h"
#include "editor/editor_fixture.h"
#include "io/phrase_file.h"
#include "test_melodies.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
const juce::String succeeded = "Saved / loaded successfully";
const juce::String failed = "File operation failed; phrase preserved.";

class FileActions : public editor_test::EditorTest
{
  protected:
    juce::TemporaryFile dir{"files"};

    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(dir.getFile().createDirectory());
        editor->noticeLabel.setText("before", juce::dontSendNotification);
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        dir.getFile().deleteRecursively();
    }
    juce::File file(const char* name) const { return dir.getFile().getChildFile(name); }
    juce::String notice() const { return editor->noticeLabel.getText(); }

    // An edit made in the window, so that there is history to keep.
    void editOnce()
    {
        editor->checkpoint();
        editor->working.steps[0].accent = !editor->working.steps[0].accent;
        editor->commit();
    }
};

int midiTempo(const juce::File& f)
{
    juce::FileInputStream in(f);
    juce::MidiFile midi;
    if (!in.openedOk() || !midi.readFrom(in))
        return -1;
    for (const auto* e : *midi.getTrack(0))
        if (e->message.isTempoMetaEvent())
            return static_cast<int>(std::lround(60.0 / e->message.getTempoSecondsPerQuarterNote()));
    return -1;
}
} // namespace

TEST_F(FileActions, OpenPhraseLoadsAnyExtensionAndOneUndoReturns)
{
    editOnce();
    const tavr::Melody before = editor->working;
    const juce::File phrase = file("phrase.mid");
    ASSERT_TRUE(tavr::savePhraseFile(test_melodies::rich(), phrase));
    editor->redo.push_back(before);

    editor->fileChosen(2, phrase);
    EXPECT_EQ(notice(), succeeded);
    EXPECT_EQ(editor->working, test_melodies::rich());
    EXPECT_EQ(processor.melody(), test_melodies::rich());
    ASSERT_EQ(editor->undo.size(), 2u);
    EXPECT_EQ(editor->undo.back(), before);
    EXPECT_TRUE(editor->redo.empty());
    // The controls show the loaded phrase, and the timer sees nothing to take over.
    editor->timerCallback();
    EXPECT_EQ(editor->undo.size(), 2u);

    editor->history(false);
    EXPECT_EQ(editor->working, before);
    EXPECT_EQ(processor.melody(), before);
}

TEST_F(FileActions, OpenPhraseDoesNotTrimAFullHistory)
{
    for (size_t i = 0; i < velto::maxUndo; ++i)
        editor->undo.push_back(editor->working);
    const juce::File phrase = file("phrase.velto");
    ASSERT_TRUE(tavr::savePhraseFile(test_melodies::rich(), phrase));
    editor->fileChosen(2, phrase);
    EXPECT_EQ(editor->undo.size(), velto::maxUndo + 1);
}

TEST_F(FileActions, RefusedPhraseKeepsEverything)
{
    editOnce();
    editor->redo.push_back(test_melodies::rich());
    tavr::Melody tooHigh = test_melodies::rich();
    tooHigh.steps[10].degree = 21;
    const juce::File invalid = file("invalid.velto");
    ASSERT_TRUE(tavr::savePhraseFile(tooHigh, invalid));
    const juce::File big = file("big.velto");
    ASSERT_TRUE(tavr::savePhraseFile(test_melodies::rich(), big));
    ASSERT_TRUE(big.appendText(juce::String::repeatedString(" ", 70000)));

    for (const juce::File& f : {invalid, big, file("missing.velto")})
    {
        SCOPED_TRACE(f.getFileName());
        const auto working = editor->working;
        const auto undo = editor->undo;
        const auto redo = editor->redo;
        const auto shared = processor.melody();
        editor->noticeLabel.setText("before", juce::dontSendNotification);
        editor->fileChosen(2, f);
        EXPECT_EQ(notice(), failed);
        EXPECT_EQ(editor->working, working);
        EXPECT_EQ(editor->undo, undo);
        EXPECT_EQ(editor->redo, redo);
        EXPECT_EQ(processor.melody(), shared);
    }
}

TEST_F(FileActions, SavePhraseForcesVeltoAndWritesTheProcessorsMelody)
{
    use(test_melodies::rich());
    for (const char* chosen : {"take", "take.mid"})
    {
        SCOPED_TRACE(chosen);
        file("take.velto").deleteFile();
        editor->noticeLabel.setText("before", juce::dontSendNotification);
        editor->fileChosen(1, file(chosen));
        EXPECT_EQ(notice(), succeeded);
        tavr::Melody read;
        ASSERT_TRUE(tavr::loadPhraseFile(file("take.velto"), read));
        EXPECT_EQ(read, test_melodies::rich());
    }
    EXPECT_FALSE(file("take").exists());
    EXPECT_FALSE(file("take.mid").exists());
    EXPECT_EQ(editor->noticeUntil, now + 5000.0);

    editor->fileChosen(1, file("missing").getChildFile("take.velto"));
    EXPECT_EQ(notice(), failed);
}

TEST_F(FileActions, SaveMidiForcesMidAndWritesTheTempoInUse)
{
    const std::pair<double, int> tempos[] = {{174.6, 175}, {250.0, 240}, {30.0, 40}};
    for (const auto& [bpm, tempo] : tempos)
    {
        SCOPED_TRACE(bpm);
        processor.currentBpm = bpm;
        file("take.mid").deleteFile();
        editor->noticeLabel.setText("before", juce::dontSendNotification);
        editor->fileChosen(0, file("take.velto"));
        EXPECT_EQ(notice(), succeeded);
        EXPECT_EQ(midiTempo(file("take.mid")), tempo);
        EXPECT_FALSE(file("take.velto").exists());
    }
    EXPECT_EQ(editor->working.tempo, 145); // the tempo only changes in the written copy

    editor->fileChosen(0, file("missing").getChildFile("take.mid"));
    EXPECT_EQ(notice(), failed);
}

TEST_F(FileActions, CancelShowsNothingAndChangesNothing)
{
    editOnce();
    const auto working = editor->working;
    const auto undo = editor->undo;
    for (int action = 0; action < 3; ++action)
    {
        editor->fileChosen(action, juce::File());
        EXPECT_EQ(notice(), "before");
        EXPECT_EQ(editor->working, working);
        EXPECT_EQ(editor->undo, undo);
    }
    EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(FileActions, EachCommandReplacesTheEditorsOneChooser)
{
    editor_test::click(editor->saveMidiButton);
    const juce::FileChooser* first = editor->chooser.get();
    ASSERT_NE(first, nullptr);
    editor_test::click(editor->openPhraseButton);
    ASSERT_NE(editor->chooser, nullptr);
    EXPECT_NE(editor->chooser.get(), first);
    const juce::FileChooser* second = editor->chooser.get();
    editor->fileAction(7); // no such command: the open chooser stays
    EXPECT_EQ(editor->chooser.get(), second);
    EXPECT_EQ(notice(), "before"); // opening a dialog shows nothing
    // Closing the window with a dialog open takes the dialog with it.
    editor.reset();
}

TEST_F(FileActions, AFolderIsNeitherReplacedNorOpenedByAnyCommand)
{
    use(test_melodies::rich());
    editOnce();
    const auto working = editor->working;
    const auto undoSize = editor->undo.size();
    // SAVE MIDI and SAVE PHRASE force their extension; the folders bear it already.
    const std::pair<int, const char*> commands[] = {{0, "take.mid"}, {1, "take.velto"}, {2, "take.velto"}};
    for (const bool withContent : {false, true})
        for (const auto& [action, name] : commands)
        {
            SCOPED_TRACE(juce::String(action) + (withContent ? " full" : " empty"));
            const juce::File folder = file(name);
            ASSERT_TRUE(folder.createDirectory());
            if (withContent)
            {
                ASSERT_TRUE(folder.getChildFile("inside.txt").replaceWithText("keep"));
            }
            editor->noticeLabel.setText("before", juce::dontSendNotification);
            editor->fileChosen(action, folder);
            EXPECT_EQ(notice(), failed);
            EXPECT_TRUE(folder.isDirectory());
            EXPECT_EQ(folder.getChildFile("inside.txt").existsAsFile(), withContent);
            EXPECT_EQ(editor->working, working);
            EXPECT_EQ(processor.melody(), working);
            EXPECT_EQ(editor->undo.size(), undoSize);
        }
    EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);
}

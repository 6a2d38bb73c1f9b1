/*
 * Checks saving and opening of phrase and MIDI files through the window, with real files in a
 * scratch folder. Most tests skip the dialog: they hand a file straight to the code that receives
 * a dialog's answer, then compare the notice line, the session's melody and history, the
 * processor's melody and what is on disk. An empty juce::File stands for a cancelled dialog. The
 * notice line is preset to a marker text before a command, so a text left over from an earlier
 * command cannot pass for a new one. The window must exist before the notice can be preset, and it
 * is closed before the folder is deleted.
 */
#include "editor_fixture.h"
#include "io/phrase_file.h"
#include "model/melody_tree.h"
#include "session/edit_history.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

using tavr::FileAction;

namespace
{
// Both texts are compared whole, so a reworded notice in the window has to be changed here too.
const juce::String succeeded = "Saved / loaded successfully";
const juce::String failed = "File operation failed; phrase preserved.";

using editor_test::click;

// Each test gets its own folder and window, so file counts and history counts start from a known
// state.
class FileActions : public editor_test::EditorTest
{
  protected:
    // This only reserves an unused path ending in "files"; SetUp turns it into a directory.
    juce::TemporaryFile dir{"files"};

    void SetUp() override
    {
        // The base class opens the window first, because the notice label preset below is one of
        // its controls.
        EditorTest::SetUp();
        ASSERT_TRUE(dir.getFile().createDirectory());
        // "before" is the marker: a test that still reads it knows that no notice was shown.
        noticeLine().setText("before", juce::dontSendNotification);
    }
    void TearDown() override
    {
        // Closes the window before the folder goes. The recursive delete is needed because a plain
        // delete fails on a directory that still has files in it.
        EditorTest::TearDown();
        dir.getFile().deleteRecursively();
    }
    // Builds a path and nothing more; the file need not exist, which the missing-file cases use.
    juce::File file(const char* name) const { return dir.getFile().getChildFile(name); }
    juce::Label& noticeLine() { return control<juce::Label>("notice"); }
    juce::String notice() { return noticeLine().getText(); }
    // Enters where a dialog's answer arrives, so the forced extension, the notice and the
    // remembered folder are all exercised without a native dialog.
    void chosen(FileAction action, const juce::File& f) { editor->fileBar().files().chosen(action, f); }

    // An edit made in the window, so that there is history to keep.
    void editOnce()
    {
        // Flipping the accent changes the melody on every call, so no edit is a repeat of the
        // state before it.
        processor.session().apply([](tavr::Melody& m) { m.steps[0].accent = !m.steps[0].accent; });
    }
    // History in both directions: two edits, one of them undone.
    void editTwiceUndoOnce()
    {
        editOnce();
        editOnce();
        processor.session().undo();
        // Leaves one undo entry and one redo entry. Without a redo entry, a later check that redo
        // was emptied or kept would prove nothing.
        ASSERT_EQ(history().redoCount(), 1u);
    }
};

// Reads the first tempo event of the first track as a whole number of BPM, or gives -1 if the file
// cannot be read or has no tempo.
int midiTempo(const juce::File& f)
{
    juce::FileInputStream in(f);
    juce::MidiFile midi;
    if (!in.openedOk() || !midi.readFrom(in))
        return -1;
    // MIDI stores whole microseconds per quarter note, so a tempo rarely comes back exact: 175 BPM
    // is kept as 342857 and reads as about 175.00007. Rounding restores the 175.
    for (const auto* e : *midi.getTrack(0))
        if (e->message.isTempoMetaEvent())
            return static_cast<int>(std::lround(60.0 / e->message.getTempoSecondsPerQuarterNote()));
    return -1;
}
} // namespace

// A load has to behave as one ordinary edit: one new undo entry, redo emptied, and the session and
// processor in agreement.
TEST_F(FileActions, OpenPhraseLoadsAnyExtensionAndOneUndoReturns)
{
    editTwiceUndoOnce();
    const tavr::Melody before = working();
    // The phrase is written under a MIDI extension on purpose; opening must go by the content.
    const juce::File phrase = file("phrase.mid");
    ASSERT_TRUE(tavr::savePhraseFile(test_melodies::rich(), phrase));

    chosen(FileAction::openPhrase, phrase);
    EXPECT_EQ(notice(), succeeded);
    EXPECT_EQ(working(), test_melodies::rich());
    EXPECT_EQ(processor.melody(), test_melodies::rich());
    // One entry was left by the edits above and the load adds the second.
    ASSERT_EQ(history().undoCount(), 2u);
    EXPECT_EQ(history().lastUndo(), before);
    EXPECT_EQ(history().redoCount(), 0u);
    // The controls show the loaded phrase, and the timer sees nothing to take over.
    EXPECT_EQ(control<juce::Label>("seed").getText(), juce::String(test_melodies::rich().seed));
    // A poll that mistook the loaded phrase for an outside change would alter the history, so the
    // count is checked again after it.
    editor->timerCallback();
    EXPECT_EQ(history().undoCount(), 2u);

    click(control<juce::TextButton>("undo"));
    EXPECT_EQ(working(), before);
    EXPECT_EQ(processor.melody(), before);
}

// Loading goes one past the limit instead of dropping the oldest entry to make room.
TEST_F(FileActions, OpenPhraseDoesNotTrimAFullHistory)
{
    for (size_t i = 0; i < velto::EditHistory::maxUndo; ++i)
        editOnce();
    ASSERT_EQ(history().undoCount(), velto::EditHistory::maxUndo);
    const juce::File phrase = file("phrase.velto");
    ASSERT_TRUE(tavr::savePhraseFile(test_melodies::rich(), phrase));
    chosen(FileAction::openPhrase, phrase);
    EXPECT_EQ(history().undoCount(), velto::EditHistory::maxUndo + 1);
}

// Each refusal is compared with copies taken just before it: melody, both history directions and
// the processor's melody must all come through unchanged.
TEST_F(FileActions, RefusedPhraseKeepsEverything)
{
    editTwiceUndoOnce();
    tavr::Melody tooHigh = test_melodies::rich();
    // Saving accepts this degree, as the assertion below shows, so the refusal has to come from
    // the loading side.
    tooHigh.steps[10].degree = 21;
    const juce::File invalid = file("invalid.velto");
    ASSERT_TRUE(tavr::savePhraseFile(tooHigh, invalid));
    const juce::File big = file("big.velto");
    ASSERT_TRUE(tavr::savePhraseFile(test_melodies::rich(), big));
    // The padding is only spaces after a valid phrase, which leaves the size of the file as the
    // reason to refuse it.
    ASSERT_TRUE(big.appendText(juce::String::repeatedString(" ", 70000)));
    // A phrase a later VELTO saved, in a format after this build's.
    const juce::File newer = file("newer.velto");
    ASSERT_TRUE(tavr::savePhraseFile(test_melodies::rich(), newer));
    // The version is raised by editing the text of a saved file. If the attribute were ever
    // written differently, the replacement would change nothing, the phrase would load, and this
    // case would fail.
    const juce::String current = "version=\"" + juce::String(tavr::melodyFormat) + "\"";
    const juce::String later(tavr::melodyFormat + 1);
    ASSERT_TRUE(
        newer.replaceWithText(newer.loadFileAsString().replace(current, "version=\"" + later + "\"")));

    const std::pair<juce::File, juce::String> cases[] = {
        {invalid, failed},
        {big, failed},
        {file("missing.velto"), failed},
        {newer, "This phrase was saved by a newer VELTO (format " + later +
                    "); this version reads up to format " + juce::String(tavr::melodyFormat) + "."}};
    for (const auto& [f, said] : cases)
    {
        SCOPED_TRACE(f.getFileName());
        const auto kept = working();
        const auto undo = session_test::undoEntries(history());
        const auto redo = session_test::redoEntries(history());
        const auto shared = processor.melody();
        // Several cases expect the same text, so the marker is set again; otherwise the previous
        // notice would satisfy the next check.
        noticeLine().setText("before", juce::dontSendNotification);
        chosen(FileAction::openPhrase, f);
        EXPECT_EQ(notice(), said);
        EXPECT_EQ(working(), kept);
        EXPECT_EQ(session_test::undoEntries(history()), undo);
        EXPECT_EQ(session_test::redoEntries(history()), redo);
        EXPECT_EQ(processor.melody(), shared);
    }
}

TEST_F(FileActions, SavePhraseForcesVeltoAndWritesTheProcessorsMelody)
{
    use(test_melodies::rich());
    // Both names must end up as take.velto: the first gains the extension, the second has its own
    // replaced.
    for (const char* name : {"take", "take.mid"})
    {
        SCOPED_TRACE(name);
        // Without this the second pass could read back the file the first one wrote.
        file("take.velto").deleteFile();
        noticeLine().setText("before", juce::dontSendNotification);
        chosen(FileAction::savePhrase, file(name));
        EXPECT_EQ(notice(), succeeded);
        tavr::Melody read;
        ASSERT_TRUE(tavr::loadPhraseFile(file("take.velto"), read));
        EXPECT_EQ(read, test_melodies::rich());
    }
    EXPECT_FALSE(file("take").exists());
    EXPECT_FALSE(file("take.mid").exists());
    // A notice is held for 5000 ms on the fixture's clock, which stands still during this test.
    EXPECT_EQ(editor->transportBar().noticeHeldUntil(), now + 5000.0);

    // The parent folder does not exist, so the write cannot succeed.
    chosen(FileAction::savePhrase, file("missing").getChildFile("take.velto"));
    EXPECT_EQ(notice(), failed);
}

TEST_F(FileActions, SaveMidiForcesMidAndWritesTheTempoInUse)
{
    // The first pair shows rounding, 174.6 to 175; the other two show the limits, 250 lowered to
    // 240 and 30 raised to 40.
    const std::pair<double, int> tempos[] = {{174.6, 175}, {250.0, 240}, {30.0, 40}};
    for (const auto& [bpm, tempo] : tempos)
    {
        SCOPED_TRACE(bpm);
        head.bpm = bpm; // the host's, which playback follows
        block();
        ASSERT_EQ(status().bpm(), bpm);
        file("take.mid").deleteFile();
        noticeLine().setText("before", juce::dontSendNotification);
        // A phrase extension is passed in, and the file must still appear as take.mid.
        chosen(FileAction::saveMidi, file("take.velto"));
        EXPECT_EQ(notice(), succeeded);
        EXPECT_EQ(midiTempo(file("take.mid")), tempo);
        EXPECT_FALSE(file("take.velto").exists());
    }
    EXPECT_EQ(working().tempo, 145); // the tempo only changes in the written copy

    chosen(FileAction::saveMidi, file("missing").getChildFile("take.mid"));
    EXPECT_EQ(notice(), failed);
}

// Regression: with no audio device no block runs, so playback's published tempo stayed at
// 145 and SAVE MIDI and the tempo line ignored MANUAL TEMPO.
TEST_F(FileActions, WithNoAudioDeviceSaveMidiAndTheTempoLineFollowManualTempo)
{
    // Set before the window opens, so that it finds no device from its first look.
    deviceOpen = false;
    openStandalone();
    for (const int tempo : {138, 40, 240})
    {
        SCOPED_TRACE(tempo);
        control<juce::Slider>("tempo").setValue(tempo, juce::sendNotificationSync);
        ASSERT_EQ(working().tempo, tempo);
        // No block has run, so the engine still reports its initial tempo. A file or tempo line
        // taken from there would show 145 in every pass.
        ASSERT_EQ(status().bpm(), 145.0); // what playback would have published
        editor->timerCallback();
        EXPECT_EQ(notice(), juce::String(tempo) + ".0 BPM  /  Internal tempo  /  2 bars");
        file("take.mid").deleteFile();
        chosen(FileAction::saveMidi, file("take.mid"));
        EXPECT_EQ(notice(), succeeded);
        EXPECT_EQ(midiTempo(file("take.mid")), tempo);
        // Moves the clock just past the 5000 ms for which the save notice is held, so the tempo
        // line can show again in the next pass.
        now += 5001.0;
    }
}

// Regression: every dialog opened in the process's working folder with no name proposed.
TEST_F(FileActions, DialogsStartInTheLastFolderUsedAndProposeThePhrasesName)
{
    const auto& files = editor->fileBar().files();
    const juce::File home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const juce::String title = "VELTO C Phrygian dominant 145 - seed 1"; // the opening phrase
    // With no folder used yet, opening starts in the home folder itself, while the two saves add a
    // file name made from the phrase.
    EXPECT_EQ(files.startingPoint(FileAction::openPhrase), home);
    EXPECT_EQ(files.startingPoint(FileAction::saveMidi), home.getChildFile(title + ".mid"));
    EXPECT_EQ(files.startingPoint(FileAction::savePhrase), home.getChildFile(title + ".velto"));

    chosen(FileAction::saveMidi, file("take.mid"));
    ASSERT_EQ(notice(), succeeded);
    chosen(FileAction::openPhrase, juce::File()); // a cancel keeps the folder
    // The window closed and opened again: the instrument still knows the folder.
    editor.reset();
    open();
    // Fetched again because the earlier reference belonged to the window that was closed.
    const auto& again = editor->fileBar().files();
    EXPECT_EQ(again.startingPoint(FileAction::openPhrase), dir.getFile());
    EXPECT_EQ(again.startingPoint(FileAction::saveMidi), dir.getFile().getChildFile(title + ".mid"));

    // The host project keeps it: the instrument restored from it starts there too.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    // A second processor knows only what the saved state carries, so the folder it reports must
    // have come from there.
    VeltoProcessor reopened;
    reopened.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(reopened.fileMemory().folder(), dir.getFile());
}

TEST_F(FileActions, TheWindowShowsTheOpenPhraseFileMarkedWhenEditedSince)
{
    auto& name = control<juce::Label>("phraseFile");
    EXPECT_EQ(name.getText(), "");
    // Written directly to disk, not through the window, so the name label has no reason to change
    // yet.
    ASSERT_TRUE(tavr::savePhraseFile(test_melodies::rich(), file("riff.velto")));

    chosen(FileAction::openPhrase, file("riff.velto"));
    ASSERT_EQ(notice(), succeeded);
    EXPECT_EQ(name.getText(), "riff.velto");
    // Once a phrase file is open, saving proposes that file and no longer a name made from the
    // phrase.
    EXPECT_EQ(editor->fileBar().files().startingPoint(FileAction::savePhrase), file("riff.velto"));
    editOnce();
    EXPECT_EQ(name.getText(), "riff.velto (edited)");
    // Undo brings back the melody as it was loaded, and the mark disappears with it.
    processor.session().undo();
    EXPECT_EQ(name.getText(), "riff.velto");
    // Edits again so that the save below has a mark to clear.
    editOnce();

    chosen(FileAction::savePhrase, file("riff two"));
    ASSERT_EQ(notice(), succeeded);
    EXPECT_EQ(name.getText(), "riff two.velto");
    // A refused file changes nothing of it.
    ASSERT_TRUE(file("broken.velto").replaceWithText("<MELODY"));
    chosen(FileAction::openPhrase, file("broken.velto"));
    ASSERT_EQ(notice(), failed);
    EXPECT_EQ(name.getText(), "riff two.velto");
    // The name has to outlive the window, so a new window must get it from the processor.
    editor.reset();
    open();
    EXPECT_EQ(control<juce::Label>("phraseFile").getText(), "riff two.velto");
}

TEST_F(FileActions, CancelShowsNothingAndChangesNothing)
{
    editOnce();
    const auto kept = working();
    const auto undo = session_test::undoEntries(history());
    for (const auto action : {FileAction::saveMidi, FileAction::savePhrase, FileAction::openPhrase})
    {
        chosen(action, juce::File());
        EXPECT_EQ(notice(), "before");
        EXPECT_EQ(working(), kept);
        EXPECT_EQ(session_test::undoEntries(history()), undo);
    }
    // Counts folders as well as files: a cancelled save may not leave even an empty file behind.
    EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(FileActions, EachCommandReplacesTheEditorsOneChooser)
{
    auto& files = editor->fileBar().files();
    EXPECT_EQ(files.openDialog(), nullptr);
    click(control<juce::TextButton>("saveMidi"));
    const juce::FileChooser* first = files.openDialog();
    ASSERT_NE(first, nullptr);
    click(control<juce::TextButton>("openPhrase"));
    ASSERT_NE(files.openDialog(), nullptr);
    // Only the addresses are compared. The first chooser may be gone by now, so its pointer must
    // not be followed.
    EXPECT_NE(files.openDialog(), first);
    EXPECT_EQ(notice(), "before"); // opening a dialog shows nothing
    // Closing the window with a dialog open takes the dialog with it.
    editor.reset();
}

// A folder that already has the forced extension is the exact path a save would write to, so each
// command must fail and leave it in place.
TEST_F(FileActions, AFolderIsNeitherReplacedNorOpenedByAnyCommand)
{
    use(test_melodies::rich());
    editOnce();
    const auto kept = working();
    const auto undoSize = history().undoCount();
    // SAVE MIDI and SAVE PHRASE force their extension; the folders bear it already.
    const std::pair<FileAction, const char*> commands[] = {{FileAction::saveMidi, "take.mid"},
                                                           {FileAction::savePhrase, "take.velto"},
                                                           {FileAction::openPhrase, "take.velto"}};
    // Folders are tried empty and with a file inside, since an empty directory can be removed by a
    // plain delete and a filled one cannot.
    for (const bool withContent : {false, true})
        for (const auto& [action, name] : commands)
        {
            SCOPED_TRACE(juce::String(name) + (withContent ? " full" : " empty"));
            const juce::File folder = file(name);
            // Also succeeds when the folder is there already, as for take.velto, which two
            // commands share, and for the whole second round.
            ASSERT_TRUE(folder.createDirectory());
            if (withContent)
            {
                ASSERT_TRUE(folder.getChildFile("inside.txt").replaceWithText("keep"));
            }
            noticeLine().setText("before", juce::dontSendNotification);
            chosen(action, folder);
            EXPECT_EQ(notice(), failed);
            EXPECT_TRUE(folder.isDirectory());
            EXPECT_EQ(folder.getChildFile("inside.txt").existsAsFile(), withContent);
            EXPECT_EQ(working(), kept);
            EXPECT_EQ(processor.melody(), kept);
            EXPECT_EQ(history().undoCount(), undoSize);
        }
    // Only take.mid and take.velto remain. The count does not look inside them, so any extra entry
    // would be a leftover from a failed command.
    EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);
}

TEST_F(FileActions, SaveMidiWritesTheCyclesChosenNextToIt)
{
    auto& box = control<juce::ComboBox>("exportCycles");
    ASSERT_EQ(box.getNumItems(), 4);
    EXPECT_EQ(box.getText(), "1 cycle");
    // The single cycle comes last because the box starts on it, and choosing the current item does
    // nothing.
    const std::pair<int, const char*> choices[] = {
        {2, "2 cycles"}, {4, "4 cycles"}, {8, "8 cycles"}, {1, "1 cycle"}};
    for (const auto& [cycles, text] : choices)
    {
        SCOPED_TRACE(cycles);
        editor_test::choose(box, cycles);
        EXPECT_EQ(box.getText(), text);
        EXPECT_EQ(processor.exportCycles().cycles(), cycles);
        chosen(FileAction::saveMidi, file("take.mid"));
        EXPECT_EQ(notice(), succeeded);
        juce::FileInputStream in(file("take.mid"));
        juce::MidiFile midi;
        ASSERT_TRUE(in.openedOk() && midi.readFrom(in));
        // A step is 240 ticks, so the opening phrase of 32 steps written twice must end at 2 * 32
        // * 240 = 15360.
        EXPECT_EQ(midi.getLastTimestamp(), cycles * working().length * 240.0);
    }

    // The choice belongs to the instrument: a window opened again shows it, and an open window
    // shows one a restored project brings at its next poll.
    editor_test::choose(box, 4);
    open();
    EXPECT_EQ(control<juce::ComboBox>("exportCycles").getText(), "4 cycles");
    // Stored behind the window's back, so the box can learn of it only through the poll below.
    ASSERT_TRUE(processor.exportCycles().store(8));
    editor->timerCallback();
    EXPECT_EQ(control<juce::ComboBox>("exportCycles").getText(), "8 cycles");
}

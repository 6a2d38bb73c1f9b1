// The command-line composer's --variation and --transform against the window's own buttons, on
// the same phrase.

#include "editor_fixture.h"
#include "io/phrase_file.h"
#include "model/compose.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

using editor_test::click;
using editor_test::EditorTest;

namespace
{
class ComposerAgainstWindow : public EditorTest
{
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        dir = velto_test::uniqueTempFolder("velto-window-composer");
        // Chords, a locked note and a locked rest, a note at the top of the range.
        phrase = processor.melody();
        phrase.harmony = 2;
        tavr::composeSteps(phrase, 33, false);
        phrase.steps[3] = {12, false, true, true, true};
        phrase.steps[10] = {4, true, false, false, true};
        phrase.steps[20] = {13, false, false, false, false};
        ASSERT_TRUE(tavr::savePhraseFile(phrase, dir.getChildFile("p.velto")));
    }
    void TearDown() override
    {
        dir.deleteRecursively();
        EditorTest::TearDown();
    }

    // The phrase the composer writes for these options on p.velto.
    tavr::Melody composer(const juce::StringArray& options)
    {
        const juce::File out = dir.getChildFile("out.velto");
        juce::StringArray command{VELTO_COMPOSE_PATH, "--in", dir.getChildFile("p.velto").getFullPathName()};
        command.addArray(options);
        command.addArray({"--velto", out.getFullPathName()});
        tavr::Melody m;
        m.seed = 0;
        const auto run = velto_test::runProgram(command);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(tavr::loadPhraseFile(out, m)) << run.output;
        return m;
    }

    juce::File dir;
    tavr::Melody phrase;
};
} // namespace

TEST_F(ComposerAgainstWindow, EveryCommandGivesThePhraseOfItsButton)
{
    struct Case
    {
        const char* button;
        juce::StringArray options;
    };
    const std::vector<Case> cases{
        {"variation", {"--variation"}},          {"reverse", {"--transform", "reverse"}},
        {"rotate", {"--transform", "rotate"}},   {"degreeUp", {"--transform", "up"}},
        {"degreeDown", {"--transform", "down"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        use(phrase);
        click(control<juce::TextButton>(c.button));
        ASSERT_NE(working(), phrase);
        EXPECT_EQ(composer(c.options), working());
    }

    // Several presses in a row, and VARIATION after a seed typed into SEED.
    use(phrase);
    typeSeed("41");
    for (const char* button : {"rotate", "variation", "degreeDown", "variation"})
        click(control<juce::TextButton>(button));
    EXPECT_EQ(working().seed, 43u);
    EXPECT_EQ(composer({"--seed", "41", "--transform", "rotate", "--variation", "--transform", "down",
                        "--variation"}),
              working());
}

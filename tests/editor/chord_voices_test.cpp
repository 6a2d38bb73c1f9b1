#include "editor/palette.h"
#include "editor/roll_geometry.h"
#include "editor_fixture.h"
#include "model/tables.h"
#include "reference_image.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

using editor_test::EditorTest;

namespace
{
// Natural minor over two octaves and 16 steps: 14 rows, columns 66.25 wide. Voices above the
// melody land in rows of the roll, in rows past its top, and a rest sits among them.
tavr::Melody chordMelody(int harmony)
{
    tavr::Melody m;
    m.scale = 0;
    m.range = 2;
    m.length = 16;
    m.gate = 65;
    m.harmony = harmony;
    for (auto& s : m.steps)
        s.rest = true;
    m.steps[0] = {0, false, false, false, false};
    m.steps[1] = {5, false, true, false, false};   // accented
    m.steps[2] = {3, true, false, false, false};   // rest
    m.steps[3] = {12, false, false, false, false}; // most voices past the top row
    m.steps[4] = {13, false, false, false, true};  // top row, locked
    m.steps[5] = {2, false, false, true, true};    // slides into step 6, locked
    m.steps[6] = {6, false, true, false, false};
    m.steps[8] = {9, false, false, false, false};
    m.steps[11] = {1, false, false, false, false};
    m.steps[15] = {7, false, false, true, false}; // the last step never slides
    return m;
}

juce::Image render(VeltoEditor& e)
{
    return e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
}

juce::uint32 rgb(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB() | 0xff000000u;
}

int distance(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
           std::abs(a.getBlue() - b.getBlue());
}

// A channel of `c` lies between those of `from` and `to`: a blend of the two.
bool between(juce::Colour c, juce::Colour from, juce::Colour to)
{
    const auto in = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    return in(c.getRed(), from.getRed(), to.getRed()) && in(c.getGreen(), from.getGreen(), to.getGreen()) &&
           in(c.getBlue(), from.getBlue(), to.getBlue());
}

} // namespace

class ChordVoicesTest : public EditorTest
{
  protected:
    // The pitches the processor sends as note-ons for each step of one pass of the phrase, at
    // 120 BPM and 48 kHz: a step is 6000 samples.
    std::vector<std::set<int>> pitchesSent(const tavr::Melody& m)
    {
        prepare();
        std::vector<std::set<int>> out(static_cast<size_t>(m.length));
        constexpr int blockSize = 512;
        constexpr int stepSamples = 6000;
        head.isPlaying = true;
        for (int start = 0; start < m.length * stepSamples; start += blockSize)
        {
            head.ppq = start / 24000.0;
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            processor.processBlock(buffer, midi);
            for (const auto& n : velto_test::notesOf(midi, start))
            {
                const int step = (n.sample + stepSamples / 2) / stepSamples;
                if (n.velocity > 0 && step < m.length)
                    out[static_cast<size_t>(step)].insert(n.note);
            }
        }
        head.isPlaying = false;
        head.ppq = 0.0;
        block();
        return out;
    }

    void pollAt(double beats)
    {
        head.isPlaying = true;
        head.ppq = beats;
        block();
        editor->timerCallback();
    }
};

// With one voice the roll is pixel for pixel what it was before chords were drawn: the notes,
// the rests, locks and slides, the selection and the play line, at 100 % and at 150 %.
TEST_F(ChordVoicesTest, MonoAcidRollIsPixelForPixelAsBeforeChordsWereDrawn)
{
    use(chordMelody(0));
    select(2);
    pollAt(1.3);
    editor->setSize(1200, 1040);
    editor_test::expectAsReference(*editor, velto::rollRectangle(), "roll_mono_acid_100.png");

    // The window's own first phrase, "Mono acid" too, in the larger window.
    tavr::Melody first = working();
    ASSERT_EQ(first.harmony, 0);
    first.steps = chordMelody(0).steps;
    first.length = 32;
    first.scale = 9;
    first.steps[20] = {13, false, true, true, false};
    first.steps[21] = {11, false, false, false, true};
    use(first);
    select(21);
    editor->setViewScale(1.5f);
    editor_test::expectAsReference(*editor, velto::rollRectangle(), "roll_mono_acid_150.png");
}

namespace
{
// The edit panel, which holds the roll and everything around it: the step details, the
// note names and the bar numbers.
const juce::Rectangle<int> editPanel{24, 496, 1152, 354};

// For each of the phrase's columns, how many pixels of the edit panel differ between two
// window pictures at 100 %, and how many of those lie outside every given block.
struct Differences
{
    std::vector<int> perColumn;
    int outside = 0;
};

Differences differences(const tavr::Melody& m, const juce::Image& a, const juce::Image& b,
                        const std::vector<juce::Rectangle<float>>& blocks)
{
    Differences d;
    d.perColumn.assign(static_cast<size_t>(m.length), 0);
    for (int y = editPanel.getY(); y < editPanel.getBottom(); ++y)
        for (int x = editPanel.getX(); x < editPanel.getRight(); ++x)
        {
            if (rgb(a, x, y) == rgb(b, x, y))
                continue;
            if (x >= velto::rollLeft && x < velto::rollLeft + velto::rollWidth)
                ++d.perColumn[static_cast<size_t>(velto::stepAt(m, x))];
            const juce::Point<float> centre{x + 0.5f, y + 0.5f};
            // A block's anti-aliased edge reaches into the pixels around it.
            if (std::none_of(blocks.begin(), blocks.end(),
                             [&](const auto& r) { return r.expanded(1.0f).contains(centre); }))
                ++d.outside;
        }
    return d;
}
} // namespace

// "Scale thirds": above each sounding note its third, in the note's column and of its length,
// fainter than the note; a rest shows none, a third past the top row is not drawn, the notes
// themselves and everything else in the panel stay as they were.
TEST_F(ChordVoicesTest, ScaleThirdsShowsEachThirdFainterInItsOwnRow)
{
    editor->setSize(1200, 1040);
    use(chordMelody(0));
    const auto mono = render(*editor);
    const tavr::Melody thirds = chordMelody(2);
    use(thirds);
    const auto shown = render(*editor);

    std::vector<juce::Rectangle<float>> voices;
    for (int i = 0; i < thirds.length; ++i)
    {
        const auto& s = thirds.steps[static_cast<size_t>(i)];
        const int third = s.degree + 2;
        if (s.rest || third >= tavr::degreeCount(thirds))
            continue;
        SCOPED_TRACE(i);
        const auto block = velto::voiceBlock(thirds, i, third);
        const auto note = velto::noteBlock(thirds, i);
        EXPECT_EQ(block.getX(), note.getX());
        EXPECT_EQ(block.getWidth(), note.getWidth());
        EXPECT_EQ(block.getHeight(), note.getHeight());
        EXPECT_NEAR(note.getY() - block.getY(), 2.0f * velto::rowHeight(thirds), 1e-3f);

        // Inside the blocks' top left, clear of a lock's outline and a slide's line.
        const auto c = (block.getTopLeft() + juce::Point<float>{3.0f, 3.0f}).toInt();
        const auto n = (note.getTopLeft() + juce::Point<float>{3.0f, 3.0f}).toInt();
        const juce::Colour row = mono.getPixelAt(c.x, c.y);
        const juce::Colour voice = shown.getPixelAt(c.x, c.y);
        const juce::Colour melody = shown.getPixelAt(n.x, n.y);
        EXPECT_EQ(melody, mono.getPixelAt(n.x, n.y)); // the note itself is unchanged
        EXPECT_EQ(melody, s.accent ? juce::Colour{0xfff7c979} : velto::accent);
        EXPECT_TRUE(between(voice, row, melody)) << voice.toString();
        EXPECT_GT(distance(voice, row), 40) << "visible";
        EXPECT_LT(distance(voice, row), distance(melody, row) - 40) << "fainter than the note";
        voices.push_back(block);
    }
    ASSERT_EQ(voices.size(), 7u);

    const auto d = differences(thirds, mono, shown, voices);
    EXPECT_EQ(d.outside, 0);
    for (int i = 0; i < thirds.length; ++i)
    {
        const auto& s = thirds.steps[static_cast<size_t>(i)];
        const bool drawn = !s.rest && s.degree + 2 < tavr::degreeCount(thirds);
        EXPECT_EQ(d.perColumn[static_cast<size_t>(i)] > 0, drawn) << "step " << i;
    }
    EXPECT_TRUE(thirds.steps[2].rest);
    EXPECT_EQ(d.perColumn[2], 0) << "a rest shows no voices";
    EXPECT_EQ(d.perColumn[4], 0) << "the top row's third lies past the roll";
}

// Every harmony mode shows above each note exactly the pitches playback sends for its step, in
// the rows of those pitches, as far as the roll reaches: "Octaves" one scale octave up, the
// chords their stacked degrees.
TEST_F(ChordVoicesTest, EveryHarmonyShowsExactlyThePitchesPlaybackSends)
{
    editor->setSize(1200, 1040);
    use(chordMelody(0));
    const auto mono = render(*editor);
    int pastTheTop = 0;

    for (int harmony = 0; harmony < 8; ++harmony)
    {
        SCOPED_TRACE(tavr::harmonyNames[static_cast<size_t>(harmony)]);
        const tavr::Melody m = chordMelody(harmony);
        use(m);
        const auto shown = render(*editor);
        const auto sent = pitchesSent(m);

        std::vector<juce::Rectangle<float>> lit;
        for (int i = 0; i < m.length; ++i)
        {
            const auto& s = m.steps[static_cast<size_t>(i)];
            for (int row = 0; row < tavr::degreeCount(m); ++row)
            {
                if (row == s.degree)
                    continue;
                const auto block = velto::voiceBlock(m, i, row);
                const auto c = block.getCentre().toInt();
                const bool drawn = rgb(shown, c.x, c.y) != rgb(mono, c.x, c.y);
                const bool sounds = sent[static_cast<size_t>(i)].count(tavr::degreePitch(m, row)) > 0;
                EXPECT_EQ(drawn, sounds) << "step " << i << ", row " << row;
                if (sounds)
                    lit.push_back(block);
            }
            for (const int pitch : sent[static_cast<size_t>(i)])
                pastTheTop += pitch > tavr::degreePitch(m, tavr::degreeCount(m) - 1) ? 1 : 0;
        }
        // Nothing more: neither past the roll's top nor anywhere else in the panel.
        EXPECT_EQ(differences(m, mono, shown, lit).outside, 0);
        if (harmony == 0)
            EXPECT_TRUE(lit.empty());
    }
    EXPECT_GT(pastTheTop, 10) << "the phrase should send voices above the roll";
}

// The voices take no edits of their own: a press on one draws the note there, as on any row.
TEST_F(ChordVoicesTest, PressingAVoiceDrawsTheNoteInItsRow)
{
    editor->setSize(1200, 1040);
    use(chordMelody(4)); // "Diatonic triads": step 0 sounds degrees 0, 2 and 4
    auto& roll = editor->phraseRoll();
    const auto voice = velto::voiceBlock(working(), 0, 4).getCentre();
    const juce::ModifierKeys left{juce::ModifierKeys::leftButtonModifier};
    roll.mouseDown(editor_test::mouseAt(roll, voice, left));
    roll.mouseUp(editor_test::mouseAt(roll, voice, left));
    EXPECT_EQ(working().steps[0].degree, 4);
    EXPECT_FALSE(working().steps[0].rest);
    EXPECT_EQ(working().harmony, 4);
}

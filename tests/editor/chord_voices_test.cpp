#include "editor/palette.h"
#include "editor/roll_geometry.h"
#include "editor_fixture.h"
#include "model/tables.h"

#include <cstdlib>
#include <set>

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

// The roll's picture, as the window shows it, and its stored reference.
juce::Image rollPixels(VeltoEditor& e)
{
    const auto area = velto::rollRectangle().toFloat().transformedBy(e.view()).getSmallestIntegerContainer();
    const auto whole = render(e);
    juce::Image out(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            out.setPixelAt(x, y, whole.getPixelAt(area.getX() + x, area.getY() + y).withAlpha(1.0f));
    return out;
}

juce::File referenceFile(const char* name)
{
    // ctest sets VELTO_SOURCE_DIR.
    return juce::File(juce::SystemStats::getEnvironmentVariable("VELTO_SOURCE_DIR", {}))
        .getChildFile("tests/editor/reference")
        .getChildFile(name);
}

// Compares the roll with its reference image. The references were painted before chord voices
// were drawn; VELTO_WRITE_REFERENCES=1 paints them again from the code as it is.
void expectRollAsReference(VeltoEditor& e, const char* name)
{
    const auto shown = rollPixels(e);
    const auto file = referenceFile(name);
    if (std::getenv("VELTO_WRITE_REFERENCES") != nullptr)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(shown, out));
        GTEST_SKIP() << "wrote " << file.getFullPathName();
    }
    const auto reference = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(reference.isValid()) << "no reference " << file.getFullPathName();
    ASSERT_EQ(reference.getBounds(), shown.getBounds());

    int count = 0;
    juce::Rectangle<int> around;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            if (rgb(shown, x, y) != rgb(reference, x, y))
                around = count++ == 0 ? juce::Rectangle<int>(x, y, 1, 1) : around.getUnion({x, y, 1, 1});
    if (count > 0)
    {
        const auto actual = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
        actual.deleteFile();
        juce::FileOutputStream out(actual);
        juce::PNGImageFormat().writeImageToStream(shown, out);
        ADD_FAILURE() << count << " pixels differ in " << around.toString()
                      << "; painted now: " << actual.getFullPathName();
    }
}
} // namespace

class ChordVoicesTest : public EditorTest
{
  protected:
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
    expectRollAsReference(*editor, "roll_mono_acid_100.png");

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
    expectRollAsReference(*editor, "roll_mono_acid_150.png");
}

#include "editor/palette.h"
#include "editor/roll_geometry.h"
#include "editor_fixture.h"

using editor_test::EditorTest;

namespace
{
// Minor pentatonic over one octave and 16 steps: rows 46 units high and columns 66.25 wide, so
// column 0 and column 4 start on whole units (x 92 and 357).
tavr::Melody gridMelody()
{
    tavr::Melody m;
    m.scale = 10;
    m.range = 1;
    m.length = 16;
    m.gate = 65;
    for (auto& s : m.steps)
        s.rest = true;
    m.steps[0] = {0, false, false, false, true}; // locked note at the bottom row
    m.steps[1] = {1, false, true, false, false}; // accented
    m.steps[4] = {2, true, false, true, true};   // rest, slide and lock together
    return m;
}

juce::Image paintAt100(VeltoEditor& e)
{
    e.setSize(1200, 1040);
    juce::Image image(juce::Image::ARGB, 1200, 1040, true);
    juce::Graphics g(image);
    e.paint(g);
    return image;
}

juce::Image render(VeltoEditor& e, bool cached)
{
    e.cacheStill = cached;
    juce::Image image(juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    juce::Graphics g(image);
    e.paint(g);
    return image;
}

int differingPixels(const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return differing;
}

int distance(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
           std::abs(a.getBlue() - b.getBlue());
}
} // namespace

TEST_F(EditorTest, PaintsBackgroundPanelsAndTheInitialMelodyInItsRowsAndColumns)
{
    const auto image = paintAt100(*editor);

    EXPECT_EQ(image.getPixelAt(5, 1030), velto::bg); // below the gradient
    EXPECT_LT(distance(image.getPixelAt(5, 1), juce::Colour{0xff142738}), 4);
    EXPECT_EQ(image.getPixelAt(30, 300), velto::panel);   // panel 2, left margin
    EXPECT_EQ(image.getPixelAt(1170, 840), velto::panel); // panel 4, right margin

    // Initial melody: 32 steps of 33.125 units, 14 rows of 230/14 in "Phrygian dominant".
    const auto& m = editor->working;
    const float w = velto::columnWidth(m);
    const float h = velto::rowHeight(m);
    auto centre = [&](int step)
    {
        const auto block = velto::noteBlock(m, step);
        return block.getCentre().toInt();
    };
    struct Step
    {
        int index;
        juce::Colour colour;
    };
    // Step 0 plain, step 4 accented (and sliding, but the line runs along the block's lower edge),
    // step 2 plain at degree 3.
    for (const auto& s : {Step{0, velto::accent}, Step{2, velto::accent}, Step{9, juce::Colour{0xfff7c979}}})
    {
        SCOPED_TRACE(s.index);
        EXPECT_EQ(image.getPixelAt(centre(s.index).x, centre(s.index).y), s.colour);
        // The row above the block is empty.
        EXPECT_NE(image.getPixelAt(centre(s.index).x, centre(s.index).y - static_cast<int>(h)), s.colour);
    }

    // Step 3 rests at degree 3: an outline with the row showing inside.
    const auto rest = velto::noteBlock(m, 3);
    ASSERT_TRUE(m.steps[3].rest);
    const auto inside = rest.getCentre().toInt();
    EXPECT_EQ(image.getPixelAt(inside.x, inside.y), velto::panel);
    EXPECT_GT(distance(image.getPixelAt(inside.x, static_cast<int>(rest.getY())), velto::panel), 20);

    // Step 0 is selected: its column is tinted, the next one is not.
    const int emptyRowY = 600;
    const auto tinted = velto::panel.overlaidWith(velto::accent.withAlpha(0.08f));
    EXPECT_LT(distance(image.getPixelAt(110, emptyRowY), tinted), 3);
    EXPECT_EQ(image.getPixelAt(110 + static_cast<int>(w), emptyRowY), velto::panel);
}

TEST_F(EditorTest, PaintsLockOutlinesSlideLinesRestsAndThePlayLine)
{
    use(gridMelody());
    editor->selectedStep = 10;
    processor.phrasePosition.store(-1.0);
    auto image = paintAt100(*editor);

    const auto white = juce::Colours::white;
    const auto rowRoot = velto::panel.brighter(0.15f);

    // Step 0: a locked note at degree 0, block (94, 748, 40.06, 42): white left edge, accent inside.
    EXPECT_EQ(image.getPixelAt(94, 770), white);
    EXPECT_EQ(image.getPixelAt(110, 770), velto::accent);
    EXPECT_EQ(image.getPixelAt(110, 747), rowRoot); // the row's top part, above the block

    // Step 1: accented at degree 1.
    EXPECT_EQ(image.getPixelAt(180, 725), juce::Colour{0xfff7c979});

    // Step 4: a rest that is locked and slides: outline, white rectangle and the rising line.
    EXPECT_EQ(image.getPixelAt(359, 680), white);        // lock outline, left edge of (359, 656, ...)
    EXPECT_EQ(image.getPixelAt(380, 690), velto::panel); // inside the rest outline, off the line
    const juce::Point<float> from{360.0f, 697.0f}, to{421.25f, 656.0f};
    const auto mid = from + (to - from) * 0.5f;
    EXPECT_GT(image.getPixelAt(static_cast<int>(mid.x), static_cast<int>(mid.y)).getBrightness(), 0.45f);

    // Column lines: bar at step 0, beat at step 4; no play line at position -1.
    EXPECT_EQ(image.getPixelAt(92, 600), juce::Colour{0xff658092});
    EXPECT_EQ(image.getPixelAt(357, 600), juce::Colour{0xff344d60});

    // Position 1 beat of a 4-beat phrase: x = 92 + 1060 / 4 = 357; position 0 draws at 92.
    for (const auto& [position, x] : {std::pair{1.0, 357}, std::pair{0.0, 92}, std::pair{3.999, 1151}})
    {
        SCOPED_TRACE(position);
        processor.phrasePosition.store(position);
        image = paintAt100(*editor);
        EXPECT_EQ(image.getPixelAt(x, 600), juce::Colour{0xffecf8ff});
        EXPECT_EQ(image.getPixelAt(x, 790), juce::Colour{0xffecf8ff});
    }
}

TEST(RollGeometry, RowsColumnsAndBlockSizesFollowTheMelody)
{
    tavr::Melody m;
    m.scale = 0;
    m.range = 3;
    EXPECT_NEAR(velto::rowHeight(m), 230.0f / 21.0f, 1e-5f);
    EXPECT_NEAR(velto::noteBlock(m, 0).getHeight(), 230.0f / 21.0f - 4.0f, 1e-4f);

    m.scale = 10;
    m.range = 1;
    EXPECT_FLOAT_EQ(velto::rowHeight(m), 46.0f);

    // A 64-step phrase with gate 10 would give a negative width; the block stays 2 wide.
    m.length = 64;
    m.gate = 10;
    EXPECT_FLOAT_EQ(velto::columnWidth(m), 16.5625f);
    EXPECT_FLOAT_EQ(velto::noteBlock(m, 5).getWidth(), 2.0f);

    // Swing 60: a sliding odd step is drawn shorter than its column, an even one fills it.
    m.length = 16;
    m.gate = 65;
    m.swing = 60;
    m.steps[1].slide = true;
    m.steps[2].slide = true;
    EXPECT_LT(velto::noteFraction(m, 1), 1.0f);
    EXPECT_NEAR(velto::noteFraction(m, 1), (0.5f + 0.0125f - 0.4f) * 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(velto::noteFraction(m, 2), 1.0f);

    // A slide into a rest ends by its gate.
    m.swing = 0;
    m.steps[3].rest = true;
    EXPECT_FLOAT_EQ(velto::noteFraction(m, 2), 0.65f);

    EXPECT_EQ(velto::playLineX(m, -1.0), -1);
    EXPECT_EQ(velto::playLineX(m, 0.0), 92);
    EXPECT_EQ(velto::playLineX(m, 2.0), 622);
}

TEST_F(EditorTest, ReusedStillLayersGiveExactlyThePixelsOfAFullPaint)
{
    auto swung = processor.melody();
    swung.length = 64;
    swung.swing = 60;
    swung.scale = 10;
    swung.range = 3;
    for (int i = 0; i < 64; ++i)
        swung.steps[static_cast<size_t>(i)] = {i % 15, i % 7 == 3, i % 3 == 0, i % 4 == 1, i % 5 == 2};

    // A melody with another row layout paints first, so the still image has to be redrawn.
    auto other = swung;
    other.scale = 0;
    other.range = 1;
    for (auto& s : other.steps)
        s.degree = 0;

    const std::pair<int, int> sizes[] = {{1200, 1040}, {900, 780}, {1000, 867}, {1400, 1040}};
    for (const auto& melody : {processor.melody(), swung})
    {
        for (const auto& [w, h] : sizes)
        {
            SCOPED_TRACE(juce::String(w) + " " + juce::String(melody.length));
            editor->setSize(w, h);
            editor->selectedStep = 5;
            processor.phrasePosition.store(2.3);

            use(other);
            render(*editor, true);
            use(melody);
            const auto direct = render(*editor, false);
            const auto cached = render(*editor, true);
            EXPECT_EQ(differingPixels(direct, cached), 0);
        }
    }
}

TEST_F(EditorTest, StillLayersAreRedrawnWhenAnySettingTheyShowChanges)
{
    // Each variant differs from the shown melody in one setting that the note names or the
    // column labels depend on; a still image kept from before would show the old ones.
    struct Variant
    {
        const char* what;
        void (*change)(tavr::Melody&);
    };
    const Variant variants[] = {
        {"key", [](tavr::Melody& m) { m.key = 5; }},     {"octave", [](tavr::Melody& m) { m.octave = 2; }},
        {"scale", [](tavr::Melody& m) { m.scale = 0; }}, // seven degrees, as before
        {"range", [](tavr::Melody& m) { m.range = 3; }}, {"length", [](tavr::Melody& m) { m.length = 64; }},
    };
    const auto base = processor.melody();
    ASSERT_EQ(tavr::degreeCount(base), 14);
    editor->setSize(1200, 1040);
    for (const auto& v : variants)
    {
        SCOPED_TRACE(v.what);
        use(base);
        const auto before = render(*editor, true);
        auto changed = base;
        v.change(changed);
        use(changed);
        const auto direct = render(*editor, false);
        EXPECT_GT(differingPixels(before, direct), 0); // the change shows at all
        EXPECT_EQ(differingPixels(direct, render(*editor, true)), 0);
    }
}

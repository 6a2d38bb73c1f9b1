#include "editor/palette.h"
#include "editor/roll_geometry.h"
#include "editor_fixture.h"
#include "reference_image.h"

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

// The whole window as the framework paints it: the frame, then each part and its controls.
juce::Image render(VeltoEditor& e)
{
    return e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
}

juce::Image paintAt100(VeltoEditor& e)
{
    e.setSize(1200, 1040);
    return render(e);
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
    const auto& m = working();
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
    select(10);
    // The play line follows the position playback publishes: none while the host is stopped.
    head.isPlaying = false;
    block();
    editor->timerCallback();
    ASSERT_EQ(editor->phraseRoll().playPosition(), -1.0);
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
        head.isPlaying = true;
        head.ppq = position;
        block();
        editor->timerCallback();
        ASSERT_DOUBLE_EQ(editor->phraseRoll().playPosition(), position);
        image = paintAt100(*editor);
        EXPECT_EQ(image.getPixelAt(x, 600), juce::Colour{0xffecf8ff});
        EXPECT_EQ(image.getPixelAt(x, 790), juce::Colour{0xffecf8ff});
    }
}

// Any length gets one column per live step across the whole roll, bar lines every 16 steps, and the play line
// placed by the phrase's own length; the pictures show the rest (the note names, the bar and beat numbers,
// swing, slides, locks, a ratchet on the last step).
TEST_F(EditorTest, TheRollShowsExactlyTheLiveStepsAtAnyLength)
{
    for (const auto& [length, reference] :
         {std::pair{1, "roll_length_1_100.png"}, std::pair{13, "roll_length_13_100.png"},
          std::pair{48, "roll_length_48_100.png"}})
    {
        SCOPED_TRACE(length);
        tavr::Melody m = gridMelody();
        m.length = length;
        m.swing = 40;
        for (int i = 0; i < tavr::maxSteps; ++i)
            m.steps[static_cast<size_t>(i)] = {i % 5, i % 6 == 5, i % 3 == 1, i % 4 == 2, i % 7 == 3};
        m.steps[static_cast<size_t>(length - 1)].ratchet = 2;
        use(m);
        select(length - 1);
        head.isPlaying = true;
        head.ppq = 0.625 * 0.25 * length; // five eighths through the phrase: x = 92 + 662.5
        block();
        editor->timerCallback();

        EXPECT_FLOAT_EQ(velto::columnWidth(m), 1060.0f / static_cast<float>(length));
        const auto last = velto::hitBlocks(m, length - 1);
        ASSERT_EQ(last.count, 2);
        EXPECT_LE(last.blocks[1].getRight(), 1152.0f);
        const auto image = paintAt100(*editor);
        EXPECT_EQ(image.getPixelAt(754, 790), juce::Colour{0xffecf8ff});
        for (int bar = 16; bar < length; bar += 16)
            EXPECT_EQ(image.getPixelAt(static_cast<int>(velto::columnX(m, bar)), 564),
                      juce::Colour{0xff658092})
                << bar;
        editor_test::expectAsReference(*editor, {24, 543, 1130, 250}, reference);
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

namespace
{
// The window's panel faces, in design units.
const juce::Rectangle<float> panelFaces[] = {{24, 80, 1152, 104},
                                             {24, 196, 1152, 172},
                                             {24, 384, 1152, 104},
                                             {24, 496, 1152, 396},
                                             {24, 900, 1152, 110}}; // the seed row inside the export panel

// 3 units inside every edge of a face is the face, 3 units outside the background (the header's
// gradient is the same along a row, so compare with the window's left end).
template <typename Pixel> void expectFaceEndsAtItsEdges(const Pixel& pixel, juce::Rectangle<float> face)
{
    SCOPED_TRACE(face.toString());
    const float midY = face.getY() + (face.getHeight() > 300 ? 330.0f : face.getHeight() / 2);
    const juce::Point<float> inside[] = {{face.getX() + 3, midY},
                                         {face.getRight() - 3, midY},
                                         {600, face.getY() + 3},
                                         {600, face.getBottom() - 3}};
    for (const auto& p : inside)
        EXPECT_EQ(pixel(p), velto::panel) << p.toString();
    const juce::Point<float> outside[] = {{face.getX() - 3, midY},
                                          {face.getRight() + 3, midY},
                                          {600, face.getY() - 3},
                                          {600, face.getBottom() + 3}};
    for (const auto& p : outside)
        EXPECT_EQ(pixel(p), pixel({5, p.y})) << p.toString();
}
} // namespace

// The frame, the panels and the roll paint each part where the window always painted it, at
// every window size: the four panel faces end where they always did, the file bar and the
// gaps show the background, and the roll's notes, rows and selection keep their colours and
// places as the view maps them onto the window.
TEST_F(EditorTest, PartsPaintTheirFacesAndTheRollAtTheirDesignPlacesAtEveryWindowSize)
{
    use(gridMelody());
    ASSERT_EQ(editor->selectedStep(), 0);
    const auto rowRoot = velto::panel.brighter(0.15f);
    const auto tinted = velto::panel.overlaidWith(velto::accent.withAlpha(0.08f));

    struct Spot
    {
        const char* what;
        juce::Point<float> design;
        juce::Colour colour;
    };
    const Spot spots[] = {
        {"background below the panels", {5, 1030}, velto::bg},
        {"between the edit panel and the export panel", {600, 896}, velto::bg},
        {"left of the edit panel", {12, 600}, velto::bg},
        {"below the export panel", {1100, 1024}, velto::bg},
        {"locked note", {110, 770}, velto::accent},
        {"accented note", {180, 725}, juce::Colour{0xfff7c979}},
        {"inside a rest", {312, 768}, rowRoot},
        {"root row", {610, 770}, rowRoot},
        {"second row", {610, 720}, velto::panel},
    };

    for (const auto& [w, h] : {std::pair{1200, 1040}, std::pair{900, 780}, std::pair{1080, 936},
                               std::pair{1400, 1040}, std::pair{1000, 867}})
    {
        SCOPED_TRACE(juce::String(w) + "x" + juce::String(h));
        editor->setSize(w, h);
        const auto image = render(*editor);
        const auto pixel = [&](juce::Point<float> design)
        {
            const auto p = design.transformedBy(editor->view());
            return image.getPixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        for (const auto& s : spots)
            EXPECT_EQ(pixel(s.design), s.colour) << s.what;
        EXPECT_LT(distance(pixel({110, 600}), tinted), 3) << "selected column";
        EXPECT_EQ(pixel({110 + velto::columnWidth(working()), 600}), velto::panel) << "next column";
        for (const auto& face : panelFaces)
            expectFaceEndsAtItsEdges(pixel, face);
    }
}

// Each panel's outline is centred on its edge, so its outer half shows outside the face; the
// margins of a window wider than the design show the background.
TEST_F(EditorTest, PanelOutlinesStraddleTheirEdgesAndWideWindowsShowBackgroundMargins)
{
    use(gridMelody());
    editor->setSize(1200, 1040);
    const auto full = render(*editor);
    for (const auto& face : panelFaces)
    {
        SCOPED_TRACE(face.toString());
        const int midY = static_cast<int>(face.getY()) + 40;
        const int above = static_cast<int>(face.getY()) - 1;
        EXPECT_NE(full.getPixelAt(600, above), full.getPixelAt(5, above));
        EXPECT_NE(full.getPixelAt(23, midY), full.getPixelAt(5, midY));
        EXPECT_NE(full.getPixelAt(1176, midY), full.getPixelAt(5, midY));
    }

    editor->setSize(1400, 1040);
    const auto wide = render(*editor);
    EXPECT_EQ(wide.getPixelAt(50, 500), velto::bg);
    EXPECT_EQ(wide.getPixelAt(1350, 500), velto::bg);
}

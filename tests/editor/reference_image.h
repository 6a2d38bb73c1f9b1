/*
 * Cuts one design rectangle out of a snapshot of the whole editor and compares it pixel by pixel
 * with a PNG found through the source directory. The rectangle goes through the editor's current
 * view, so set the window size before calling. A mismatch fails the test and leaves the present
 * picture in the temp directory.
 */
#pragma once

// A part of the window's picture compared with its stored reference image. VELTO_WRITE_REFERENCES=1
// paints the references again from the code as it is; look at them before committing them.

#include "editor/velto_editor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace editor_test
{

// The window's pixels of a design rectangle, as the window shows it at its size.
inline juce::Image designAreaPixels(VeltoEditor& e, juce::Rectangle<int> design)
{
    // Rounds outward, so partly covered edge pixels count too: at 900 x 780, {24, 543, 1130, 250}
    // spans y 407.25 to 594.75 and becomes rows 407 to 594.
    const auto area = design.toFloat().transformedBy(e.view()).getSmallestIntegerContainer();
    const auto whole = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
    juce::Image out(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            out.setPixelAt(x, y, whole.getPixelAt(area.getX() + x, area.getY() + y).withAlpha(1.0f));
    return out;
}

inline juce::File referenceFile(const char* name)
{
    // ctest sets VELTO_SOURCE_DIR.
    return juce::File(juce::SystemStats::getEnvironmentVariable("VELTO_SOURCE_DIR", {}))
        .getChildFile("tests/editor/reference")
        .getChildFile(name);
}

inline void expectAsReference(VeltoEditor& e, juce::Rectangle<int> design, const char* name)
{
    const auto shown = designAreaPixels(e, design);
    const auto file = referenceFile(name);
    if (std::getenv("VELTO_WRITE_REFERENCES") != nullptr)
    {
        file.getParentDirectory().createDirectory();
        // FileOutputStream appends to an existing file, so the old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(shown, out));
        // Skipping returns from this function only; a caller looping over several references goes
        // on and writes them all.
        GTEST_SKIP() << "wrote " << file.getFullPathName();
    }
    const auto reference = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(reference.isValid()) << "no reference " << file.getFullPathName();
    ASSERT_EQ(reference.getBounds(), shown.getBounds());

    const auto rgb = [](const juce::Image& image, int x, int y)
    { return image.getPixelAt(x, y).getARGB() | 0xff000000u; };
    // The first differing pixel starts the rectangle and later ones widen it: (3, 5) then (7, 4)
    // gives x 3, y 4, 5 wide, 2 high.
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

} // namespace editor_test

// Renders the plug-in window at 100 % into a PNG file, for the documentation.
//   velto-render-window <output.png>
// Needs a display (xvfb-run -a on a headless machine).
#include "plugin/velto_processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: velto-render-window <output.png>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File target = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);

    bool written = false;
    {
        VeltoProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        editor->setSize(1200, 1040);
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);

        juce::MemoryOutputStream png;
        juce::PNGImageFormat format;
        written =
            format.writeImageToStream(image, png) && target.replaceWithData(png.getData(), png.getDataSize());
    }

    if (!written)
    {
        std::cerr << "could not write " << target.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}

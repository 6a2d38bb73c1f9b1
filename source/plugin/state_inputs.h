#pragma once

#include "plugin/velto_processor.h"

#include <vector>

namespace velto
{

// What the plug-in state is made of, cheap to take and to compare: the melody, every
// parameter's value, the window's size, the export's cycle count and the file dialogs' folder.
// The state changes only when one of them does.
struct StateInputs
{
    tavr::Melody melody;
    std::vector<float> parameters;
    int width = 0;
    int height = 0;
    int exportCycles = 0;
    juce::File folder; // where the file dialogs start

    bool operator==(const StateInputs& o) const
    {
        return melody == o.melody && parameters == o.parameters && width == o.width && height == o.height &&
               exportCycles == o.exportCycles && folder == o.folder;
    }
    bool operator!=(const StateInputs& o) const { return !(*this == o); }
};

inline StateInputs stateInputsOf(const VeltoProcessor& processor)
{
    const auto size = processor.windowSize().size();
    StateInputs inputs{processor.melody(),
                       {},
                       size.width,
                       size.height,
                       processor.exportCycles().cycles(),
                       processor.fileMemory().folder()};
    for (const auto* parameter : processor.getParameters())
        inputs.parameters.push_back(parameter->getValue());
    return inputs;
}

} // namespace velto

// The standalone reads and saves its state only after what the state is made of has changed:
// every change of the state must show in that cheap snapshot, or an edit would go unsaved.
#include "plugin/state_inputs.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock stateOf(VeltoProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}
} // namespace

TEST(StateInputs, EveryChangeOfTheStateShowsAndNothingElseDoes)
{
    VeltoProcessor processor;
    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the melody", [&] { ASSERT_TRUE(processor.session().restore(test_melodies::rich())); }},
        {"a parameter", [&] { processor.getParameters()[2]->setValueNotifyingHost(0.25f); }},
        {"another parameter", [&] { processor.getParameters()[0]->setValueNotifyingHost(0.0f); }},
        {"the window's width", [&] { processor.windowSize().store(1200, processor.windowSize().height()); }},
        {"the window's height", [&] { processor.windowSize().store(1200, 1040); }},
        {"the export's cycles", [&] { ASSERT_TRUE(processor.exportCycles().store(4)); }},
        {"the file dialogs' folder", [&] { processor.fileMemory().setFolder(juce::File("/tmp")); }},
        {"a step's expression",
         [&]
         {
             auto m = processor.melody();
             m.steps[1].ratchet = 3;
             ASSERT_TRUE(processor.session().restore(m));
         }},
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        const auto inputs = velto::stateInputsOf(processor);
        const auto state = stateOf(processor);
        EXPECT_EQ(velto::stateInputsOf(processor), inputs); // taking them changes nothing
        change.apply();
        ASSERT_NE(stateOf(processor), state);               // a real change of the state ...
        EXPECT_NE(velto::stateInputsOf(processor), inputs); // ... shows in the snapshot
    }
}

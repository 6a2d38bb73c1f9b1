/*
 * Produces plug-in state files and replays them in a newly loaded instance. A replay turns the
 * restored parameters and the MIDI then rendered into named text lines, which are either printed,
 * to be kept as the expected outcome, or compared with a kept one.
 */
#include "fixture_checks.h"

#include "fixtures/outcome_lines.h"
#include "host_checks.h"
#include "io/phrase_file.h"
#include "state_checks.h"

#include <iostream>

namespace velto_host
{
namespace
{
std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle)
{
    juce::String error;
    auto plugin = loadBundle(bundle, 48000.0, 512, error);
    if (plugin.instance == nullptr)
        std::cerr << "cannot load " << bundle.getFullPathName() << ": " << error << "\n";
    // The move is required: the pointer is a member of a local struct, which a return statement
    // does not move by itself. Callers must test for null.
    return std::move(plugin.instance);
}

} // namespace

bool saveFixtureState(const juce::File& bundle, const juce::File& phrase, const juce::File& out)
{
    tavr::Melody melody;
    auto instance = load(bundle);
    if (instance == nullptr || !tavr::loadPhraseFile(phrase, melody))
        return false;
    // Normalised values, matched to parameters by position: 0.62 of a level range ending at 0.5 is
    // 0.31.
    const float values[] = {1.0f, 0.0f, 0.62f, 1.0f}; // follow on, monitor off, level 0.31, tone 2
    const auto& params = instance->getParameters();
    for (int i = 0; i < 4 && i < params.size(); ++i)
        params[i]->setValueNotifyingHost(values[i]);
    if (!giveMelody(*instance, melody))
        return false;
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    return out.replaceWithData(state.getData(), state.getSize());
}

velto_fixtures::Outcome replay(juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    instance.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    velto_fixtures::Outcome out;
    for (auto* p : instance.getParameters())
        out["param." + p->getName(64).replace(" ", "_").toStdString()] =
            juce::String(p->getValue(), 6).toStdString();
    int count = 0;
    // 2250 blocks of 512 samples are 1152000 samples, which is 48 beats at 24000 samples a beat.
    renderBlocks(instance, 2250,
                 [&](juce::int64 sample, const juce::MidiMessage& m)
                 {
                     out["midi." + std::to_string(count++)] =
                         std::to_string(sample) + " " +
                         velto_fixtures::hexBytes(m.getRawData(), m.getRawDataSize()).toStdString();
                 });
    // Reveals surplus messages at the end, whose keys the expected file does not hold.
    out["midi.count"] = std::to_string(count);
    return out;
}

int replayState(const juce::File& bundle, const juce::File& state, const juce::File& expected)
{
    juce::MemoryBlock blob;
    auto instance = load(bundle);
    if (instance == nullptr || !state.loadFileAsData(blob))
        return 2;
    const auto outcome = replay(*instance, blob);
    if (expected == juce::File())
    {
        std::cout << velto_fixtures::outcomeText(outcome);
        return 0;
    }
    const auto wanted = velto_fixtures::parseOutcome(expected.loadFileAsString());
    const auto wrong = velto_fixtures::differences(wanted, outcome);
    for (const auto& line : wrong)
        std::cout << state.getFileName() << ": " << line << "\n";
    // An expected file that is missing or empty yields no differences, so it is counted as a
    // failure here.
    const bool ok = wrong.empty() && !wanted.empty();
    std::cout << (ok ? 1 : 0) << " passed, " << (ok ? 0 : 1) << " failed\n";
    return ok ? 0 : 1;
}

} // namespace velto_host

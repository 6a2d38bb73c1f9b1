/*
 * Bridges blocks without a host report by shifting the last one by the samples played since.
 * forBlock rebuilds current from kept each time, so getPosition() is right for a block only once
 * forBlock has run for it.
 */
#include "engine/kept_play_head.h"

namespace velto
{

juce::AudioPlayHead* KeptPlayHead::forBlock(juce::AudioPlayHead* wrapper, int numSamples,
                                            double sampleRate) noexcept
{
    if (const auto reported = wrapper != nullptr ? wrapper->getPosition() : juce::nullopt;
        reported.hasValue())
    {
        kept = reported;
        elapsed = 0;
    }
    current = kept;
    // A stopped host stays at its reported position, and elapsed stands still.
    if (!kept.hasValue() || !kept->getIsPlaying() || !(sampleRate > 0.0))
        return this;

    // Counted from the report rather than added up block by block, so no rounding drifts in.
    if (elapsed > 0)
    {
        const double seconds = static_cast<double>(elapsed) / sampleRate;
        if (const auto samples = kept->getTimeInSamples())
            current->setTimeInSamples(*samples + elapsed);
        if (const auto time = kept->getTimeInSeconds())
            current->setTimeInSeconds(*time + seconds);
        const auto ppq = kept->getPpqPosition();
        const auto bpm = kept->getBpm();
        if (ppq && bpm)
            current->setPpqPosition(*ppq + seconds * *bpm / 60.0);
    }
    // Added after current is set, so this block's length moves the next one: 512-sample blocks
    // from a report on stand at 0, 512, 1024.
    elapsed += juce::jmax(0, numSamples);
    return this;
}

void KeptPlayHead::reset() noexcept
{
    kept = juce::nullopt;
    current = juce::nullopt;
    elapsed = 0;
}

} // namespace velto

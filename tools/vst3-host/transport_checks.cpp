/*
 * Rolls a fresh plug-in instance through eight seconds of a simulated host timeline and compares
 * the notes it sends with those the timeline expects. The timeline serves both sides: the play
 * head reports its positions to the plug-in, and the expected notes are computed from it
 * afterwards. Before each block the loop moves the play head, which the plug-in may query during
 * processBlock.
 */
#include "transport_checks.h"

#include "model/initial_melody.h"
#include "support/host_timeline.h"

#include <string>
#include <vector>

namespace velto_host
{

namespace
{
constexpr double sampleRate = 48000.0;

// Holds the timeline by reference, so the timeline must outlive it. Tempo and beat are those of
// the block's first sample; a change later in the block shows in the next report.
class TimelinePlayHead : public juce::AudioPlayHead
{
  public:
    explicit TimelinePlayHead(const velto_test::HostTimeline& t) : timeline(t) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition(timeline.reportedBeat(blockStart));
        info.setBpm(timeline.tempoAt(blockStart));
        info.setTimeInSamples(blockStart);
        info.setTimeInSeconds(static_cast<double>(blockStart) / sampleRate);
        info.setIsPlaying(playing);
        info.setTimeSignature(TimeSignature{4, 4});
        return info;
    }

    const velto_test::HostTimeline& timeline;
    juce::int64 blockStart = 0;
    bool playing = true;
};

void rollAndCompare(const juce::File& bundle, const velto_test::HostTimeline& timeline, int blockSize,
                    const juce::String& what, CheckLog& log)
{
    juce::String error;
    auto plugin = loadBundle(bundle, sampleRate, blockSize, error);
    if (!log.expect(plugin.instance != nullptr, what + ": load " + error))
        return;
    auto& instance = *plugin.instance;
    TimelinePlayHead head(timeline);
    instance.setPlayHead(&head);
    instance.enableAllBuses();
    instance.setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance.prepareToPlay(sampleRate, blockSize);

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::vector<velto_test::HostNote> played;
    constexpr juce::int64 eightSeconds = 8 * 48000;
    juce::int64 at = 0;
    for (;; at += blockSize)
    {
        head.blockStart = at;
        // The first block at or past 384000 samples is still processed, but as stopped, so events
        // sent on stopping are recorded too. The break skips the increment and leaves `at` on that
        // block's start, the end of the expected range.
        head.playing = at < eightSeconds;
        buffer.clear();
        midi.clear();
        instance.processBlock(buffer, midi);
        for (const auto metadata : midi)
        {
            const auto m = metadata.getMessage();
            if (m.isNoteOnOrOff())
                played.push_back(
                    {at + metadata.samplePosition, m.getNoteNumber(), m.isNoteOn() ? m.getVelocity() : 0});
        }
        if (!head.playing)
            break;
    }
    instance.releaseResources();
    // The head is destroyed before the plug-in, which must not keep a pointer to it.
    instance.setPlayHead(nullptr);

    const auto expected = timeline.expectedNoteOns(tavr::initialMelody(), at);
    const auto problems = velto_test::comparePlayed(played, expected, timeline.resolutionSamples());
    for (const auto& problem : problems)
        log.expect(false, what + ": " + juce::String(problem));
    // A match counts only if more than 40 notes were expected, so an empty phrase cannot pass.
    if (problems.empty())
        log.expect(expected.size() > 40, what + ": " + juce::String(static_cast<int>(expected.size())) +
                                             " notes, each once, on the grid");
}
} // namespace

void checkRoundedTransport(const juce::File& bundle, CheckLog& log)
{
    // At 120 BPM a beat is 24000 samples, so one tick is 12.5 samples.
    constexpr double ardourTicks = 1920.0;
    for (const double bpm : {120.0, 140.0})
        for (const int blockSize : {1024, 512, 64})
            rollAndCompare(bundle, velto_test::HostTimeline(sampleRate, bpm, 0.0, ardourTicks), blockSize,
                           juce::String(bpm) + " BPM, blocks of " + juce::String(blockSize), log);

    velto_test::HostTimeline changing(sampleRate, 120.0, 0.0, ardourTicks);
    // Sample 96300 is 44 samples into the block that starts at 96256.
    changing.changeTempo(2 * 48000 + 300, 140.0);
    // The integer division rounds 240000 down to a block start: 234 * 1024 = 239616.
    changing.relocate(5 * 48000 / 1024 * 1024, 2.0);
    rollAndCompare(bundle, changing, 1024, "tempo change and relocation", log);
}

} // namespace velto_host

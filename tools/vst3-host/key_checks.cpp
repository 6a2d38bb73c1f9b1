/*
 * Renders the same 90 blocks three times on one plug-in instance and compares the recorded notes.
 * The run without a key is the reference: the run with following off must equal it, and the run
 * with following on must equal a list computed from it. As the runs share the instance, each sets
 * the parameter again before rendering from beat 0.
 */
#include "key_checks.h"

#include "state_checks.h"

#include <map>
#include <vector>

namespace velto_host
{
namespace
{
struct Note
{
    juce::int64 sample;
    bool on;
    int pitch;

    bool operator==(const Note& o) const { return sample == o.sample && on == o.on && pitch == o.pitch; }
};

// The key lands inside block 20, at sample 20 * 512 + 300 = 10540, not at the block's start,
// 10240. The 512 has to match the block size of renderBlocks.
constexpr int keyBlock = 20;
constexpr int keyOffset = 300;
constexpr juce::int64 keySample = keyBlock * 512 + keyOffset;

// 90 blocks (about 2 beats) of the opening phrase at 120 BPM; with `key`, A4 is played at
// keySample and let go later. Anything but a note counts as a foreign event.
std::vector<Note> play(juce::AudioPluginInstance& instance, bool follow, bool key, int& foreign)
{
    auto& params = instance.getParameters();
    for (auto* p : params)
        if (p->getName(64) == "Transpose")
            p->setValueNotifyingHost(follow ? 1.0f : 0.0f);
    std::vector<Note> notes;
    foreign = 0;
    renderBlocks(
        instance, 90,
        [&](juce::int64 sample, const juce::MidiMessage& m)
        {
            if (m.isNoteOnOrOff())
                notes.push_back({sample, m.isNoteOn(), m.getNoteNumber()});
            else
                ++foreign;
        },
        [key](int block, juce::MidiBuffer& in)
        {
            if (!key)
                return;
            if (block == keyBlock)
                in.addEvent(juce::MidiMessage::noteOn(1, 69, 0.8f), keyOffset);
            if (block == keyBlock + 30)
                in.addEvent(juce::MidiMessage::noteOff(1, 69), 0);
        });
    return notes;
}
} // namespace

void checkKeys(const juce::File& bundle, CheckLog& log)
{
    juce::String error;
    auto plugin = loadBundle(bundle, 48000.0, 512, error);
    if (!log.expect(plugin.instance != nullptr, "the plug-in loads: " + error))
        return;
    auto& instance = *plugin.instance;
    int foreign = 0;
    const std::vector<Note> plain = play(instance, true, false, foreign);
    // Two empty runs would compare equal below, so the reference must hold events.
    log.expect(plain.size() > 6, "the phrase plays");

    log.expect(play(instance, false, true, foreign) == plain, "with Off a played key changes nothing");
    log.expectEqual(foreign, 0, "with Off the key does not reach the output");

    const std::vector<Note> followed = play(instance, true, true, foreign);
    log.expectEqual(foreign, 0, "with Follow keys the key does not reach the output");
    std::vector<Note> expected;
    // Reference pitch to the pitch it last started with, so that a note-off follows its note-on: a
    // 60 begun at 10000 and ended at 12000 stays 60, one begun at 11000 starts and ends as 57. The
    // shift outlasts the key's release at block 50.
    std::map<int, int> startedAs;
    int transposed = 0;
    for (const Note& n : plain)
    {
        int pitch = n.pitch;
        if (n.on)
            pitch = startedAs[n.pitch] = n.pitch - (n.sample >= keySample ? 3 : 0);
        else if (startedAs.count(n.pitch) != 0)
            pitch = startedAs[n.pitch];
        transposed += n.on && n.sample >= keySample ? 1 : 0;
        expected.push_back({n.sample, n.on, pitch});
    }
    log.expect(transposed > 0, "notes start after the key");
    log.expect(followed == expected, "with Follow keys every note from the key's sample on plays 3 lower; "
                                     "sounding ones end as they began");
}

} // namespace velto_host

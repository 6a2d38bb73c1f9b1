// processBlock on arbitrary incoming MIDI, as the audio thread runs it: a host may hand in
// anything (thousands of events, every channel, data bytes without a status, system exclusive,
// note-ons of velocity 0, events at a block's last sample). Nothing of it allocates, the phrase
// and the state stay as they were, the transposition stays within -6..+5, and only the
// phrase's own notes leave on channel 1 while every other event passes through.
//
// Built without the address sanitizer: the allocation hook of the real-time tests replaces the
// allocation functions, as the sanitizer's runtime does.

#include "engine-rt/allocation_hook.h"
#include "processor_fuzz.h"
#include "support/midi_capture.h"

#include <cstdint>

using velto_fuzz::require;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    velto_fuzz::startFramework();
    // The hook must see an allocation, or a zero below would mean nothing.
    static int* volatile sink = nullptr;
    allocation_hook::arm();
    sink = new int(7);
    require(allocation_hook::disarm() == 1);
    delete sink;
    return 0;
}

namespace
{
struct Host
{
    Host()
    {
        processor.setPlayHead(&head);
        processor.prepareToPlay(48000.0, 2048);
        head.isPlaying = true;
        head.bpm = 137.0;
    }
    VeltoProcessor processor;
    velto_test::TestPlayHead head;
    juce::AudioBuffer<float> buffer{2, 2048};
    juce::MidiBuffer midi;
};
} // namespace

// The input, read front to back: the first byte chooses Follow keys and the block size, then
// events of [sample (2 bytes)][length (1 byte, up to 8)][bytes], each handed in as it stands.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto& host = *new Host;
    if (size < 1)
        return 0;
    auto* transpose = host.processor.parameterState().getParameter("transpose");
    transpose->setValueNotifyingHost((data[0] & 1) != 0 ? 1.0f : 0.0f);
    const int samples = 1 + (data[0] >> 1) * 16;
    const tavr::Melody melody = host.processor.melody();

    host.midi.clear();
    int passed = 0;
    for (size_t at = 1; at + 3 <= size;)
    {
        const int sample = (data[at] | data[at + 1] << 8) % samples;
        const size_t length = std::min<size_t>(data[at + 2] % 9, size - at - 3);
        const uint8_t* bytes = data + at + 3;
        at += 3 + length;
        if (length == 0)
            continue;
        host.midi.addEvent(bytes, static_cast<int>(length), sample);
    }
    for (const auto m : host.midi)
        passed += (m.data[0] & 0xe0) == 0x80 ? 0 : 1;
    // Room for the block's notes beside the host's own events, as a host's buffer has.
    host.midi.ensureSize(static_cast<size_t>(host.midi.data.size()) + 4096);
    host.buffer.setSize(2, samples, false, false, true);

    allocation_hook::arm();
    host.processor.processBlock(host.buffer, host.midi);
    require(allocation_hook::disarm() == 0);

    int others = 0;
    for (const auto m : host.midi)
    {
        require(m.samplePosition >= 0 && m.samplePosition < samples);
        if ((m.data[0] & 0xe0) == 0x80)
            require((m.data[0] & 0x0f) == 0); // the phrase's, on channel 1
        else
            ++others;
    }
    require(others == passed);
    require(host.processor.melody() == melody);
    const int t = host.processor.engine().status().transposition();
    require(t >= -6 && t <= 5);
    host.head.ppq = host.head.ppq.value_or(0.0) + samples * 137.0 / (60.0 * 48000.0);
    return 0;
}

/*
 * Checks a built VST3 bundle from two sides. The factory checks open the shared library directly
 * and call its entry points as a host would, while the other checks work on an instance loaded
 * through JUCE's hosting classes. Results go to a CheckLog, whose return value lets a check stop
 * before it uses something that was not there. The parameter and playback checks compare against
 * default settings, so they need an instance whose parameters have not been changed.
 */
#include "host_checks.h"

#include "model/initial_melody.h"
#include "model/melody.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/vsttypes.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <tuple>
#include <vector>

namespace velto_host
{

// Hands the condition back so that callers can guard the next step with it, as in `if
// (!log.expect(...)) return;`.
bool CheckLog::expect(bool ok, const juce::String& what)
{
    if (ok)
        ++passed;
    else
    {
        ++failed;
        std::cout << "FAILED: " << what << "\n";
    }
    return ok;
}

// On failure the instance stays null and `error` holds the reason, so callers must test the
// instance before using it. The description is kept beside it because checkIdentity compares both.
LoadedPlugin loadBundle(const juce::File& bundle, double sampleRate, int blockSize, juce::String& error)
{
    LoadedPlugin plugin;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no plug-in class found";
        return plugin;
    }
    plugin.description = *types[0];
    plugin.instance = format.createInstanceFromDescription(plugin.description, sampleRate, blockSize, error);
    return plugin;
}

namespace
{
// For Name.vst3 this gives Name.vst3/Contents/x86_64-linux/Name.so; the library must carry the
// bundle's own name.
juce::File sharedLibraryOf(const juce::File& bundle)
{
    return bundle.getChildFile("Contents/x86_64-linux")
        .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
}

// The class ID layout the framework derives from the manufacturer and plug-in codes.
juce::String expectedClassId(juce::uint32 second)
{
    // Only the second word differs between the component and its controller. Each word is padded
    // to 8 digits, so the result has 32 digits even when a word begins with zeros.
    const juce::uint32 words[] = {0xABCDEF01u, second, 0x5476726Eu /* Tvrn */, 0x566C746Fu /* Vlto */};
    juce::String hex;
    for (const auto w : words)
        hex << juce::String::toHexString(static_cast<juce::int64>(w)).paddedLeft('0', 8);
    return hex.toUpperCase();
}

// Group size 0 joins the 16 bytes without spaces, giving 32 digits in the same form as
// expectedClassId.
juce::String hexOf(const Steinberg::TUID cid)
{
    return juce::String::toHexString(cid, 16, 0).toUpperCase();
}

// Every class the factory lists: ours, with our names and versions, component and controller.
void checkClasses(Steinberg::IPluginFactory2& factory, CheckLog& log)
{
    using namespace Steinberg;
    // The checks in the loop pass trivially when the factory lists nothing; these flags make an
    // empty or incomplete factory fail.
    bool sawComponent = false, sawController = false;
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo2 c;
        factory.getClassInfo2(i, &c);
        const juce::String category(c.category);
        const juce::String what = "class " + juce::String(i) + " (" + category + ")";
        log.expectEqual(juce::String(c.name), "Tavrin VELTO", what + " name");
        log.expectEqual(juce::String(c.vendor), "Tavrin", what + " vendor");
        log.expectEqual(juce::String(c.version), "0.1.1", what + " version");
        log.expectEqual(juce::String(c.sdkVersion), kVstVersionString, what + " SDK version");
        if (category == "Audio Module Class")
        {
            sawComponent = true;
            log.expectEqual(juce::String(c.subCategories), "Instrument|Synth", what + " sub-categories");
            log.expectEqual(hexOf(c.cid), expectedClassId(0x9182FAEBu), what + " class ID");
        }
        else if (category == "Component Controller Class")
        {
            sawController = true;
            log.expectEqual(hexOf(c.cid), expectedClassId(0x1234ABCDu), what + " class ID");
        }
    }
    log.expect(sawComponent && sawController, "factory lists the component and its controller");
}

void checkFactoryInfo(Steinberg::IPluginFactory& factory, CheckLog& log)
{
    using namespace Steinberg;
    PFactoryInfo info;
    factory.getFactoryInfo(&info);
    log.expectEqual(juce::String(info.vendor), "Tavrin", "factory vendor");

    // A successful queryInterface adds a reference, which the release below gives back. The
    // pointer starts as null so that a refusal can be recognised.
    IPluginFactory2* factory2 = nullptr;
    factory.queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2));
    if (log.expect(factory2 != nullptr, "factory offers IPluginFactory2"))
    {
        checkClasses(*factory2, log);
        factory2->release();
    }
}

// The module's entry points as a host calls them, and the factory between entry and exit.
void checkEntryPoints(void* handle, CheckLog& log)
{
    using namespace Steinberg;
    using EntryFn = bool (*)(void*);
    using FactoryFn = IPluginFactory* (*)();
    auto entry = reinterpret_cast<EntryFn>(dlsym(handle, "ModuleEntry"));
    auto exitFn = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<FactoryFn>(dlsym(handle, "GetPluginFactory"));
    // The second check is evaluated only if the first passes, so ModuleEntry is not called through
    // a null pointer. ModuleExit in turn is called only after a successful entry.
    if (log.expect(entry && exitFn && getFactory, "exports ModuleEntry, ModuleExit, GetPluginFactory") &&
        log.expect(entry(handle), "ModuleEntry succeeds"))
    {
        IPluginFactory* factory = getFactory();
        if (log.expect(factory != nullptr, "GetPluginFactory returns a factory"))
        {
            checkFactoryInfo(*factory, log);
            // The factory's code and data belong to the module, so its reference must be given
            // back before ModuleExit.
            factory->release();
        }
        exitFn();
    }
}

// A host sees nothing of ours beyond the three entry points.
void checkExports(const juce::File& library, CheckLog& log)
{
    juce::ChildProcess nm;
    if (nm.start(juce::StringArray{"nm", "-D", "--defined-only", library.getFullPathName()}))
    {
        juce::StringArray exported;
        for (const auto& line : juce::StringArray::fromLines(nm.readAllProcessOutput()))
        {
            // A defined symbol is listed as address, type and name. Type T marks a global function
            // in the code section; weak symbols and data have other letters and are passed over.
            const auto fields = juce::StringArray::fromTokens(line, " ", "");
            if (fields.size() == 3 && fields[1] == "T")
                exported.add(fields[2]);
        }
        // The sort is case-sensitive and makes the comparison independent of the order in which nm
        // lists the names.
        exported.sort(false);
        log.expectEqual(exported.joinIntoString(" "), "GetPluginFactory ModuleEntry ModuleExit",
                        "exported functions");
    }
}
} // namespace

void checkFactory(const juce::File& bundle, CheckLog& log)
{
    const auto library = sharedLibraryOf(bundle);
    // RTLD_NOW resolves every function reference at once, so a library with an undefined symbol
    // fails here and not in a later call. RTLD_LOCAL keeps its symbols from serving libraries
    // loaded afterwards.
    void* handle = dlopen(library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (!log.expect(handle != nullptr, "dlopen " + library.getFullPathName()))
        return;
    checkEntryPoints(handle, log);
    dlclose(handle);
    checkExports(library, log);
}

// The instance must have loaded: it is dereferenced here without a test.
void checkIdentity(const LoadedPlugin& plugin, CheckLog& log)
{
    const auto& d = plugin.description;
    log.expectEqual(d.name, "Tavrin VELTO", "description name");
    log.expectEqual(d.manufacturerName, "Tavrin", "description manufacturer");
    log.expectEqual(d.version, "0.1.1", "description version");
    log.expectEqual(d.category, "Instrument|Synth", "description category");
    log.expectEqual(d.pluginFormatName, "VST3", "description format");
    log.expect(d.isInstrument, "description says instrument");
    log.expectEqual(d.numInputChannels, 0, "input channels");
    log.expectEqual(d.numOutputChannels, 2, "output channels");

    auto& p = *plugin.instance;
    log.expectEqual(p.getName(), "Tavrin VELTO", "instance name");
    log.expect(p.acceptsMidi(), "MIDI input (a keyboard transposes the phrase)");
    log.expect(p.producesMidi(), "MIDI output");
    log.expect(p.hasEditor(), "has an editor");
    log.expectEqual(p.getBusCount(true), 0, "input buses");
    log.expectEqual(p.getBusCount(false), 1, "output buses");
    if (p.getBusCount(false) == 1)
        log.expectEqual(p.getBus(false, 0)->getName(), "Preview", "output bus name");
}

void checkParameters(juce::AudioPluginInstance& instance, CheckLog& log)
{
    // One row per parameter, in the order the plug-in must present them. The texts pin down the
    // range behind the normalised value: level 0.36 reads 0.18 and 1.0 reads 0.5, so the range is
    // 0 to 0.5.
    struct Expected
    {
        const char* id;
        const char* name;
        float defaultValue; // normalised
        int steps;
        std::vector<std::pair<float, juce::String>> texts; // normalised value -> text
    };
    const int continuous = juce::AudioProcessor::getDefaultNumParameterSteps();
    const std::vector<Expected> expected{
        {"follow", "Follow DAW", 1.0f, 2, {{0.0f, "Off"}, {1.0f, "On"}}},
        {"monitor", "Preview sound", 1.0f, 2, {{0.0f, "Off"}, {1.0f, "On"}}},
        {"level",
         "Preview level",
         0.36f,
         continuous,
         {{0.0f, "0.0000000"}, {0.36f, "0.1800000"}, {1.0f, "0.5000000"}}},
        {"tone",
         "Preview tone",
         0.0f,
         3,
         {{0.0f, "Soft pluck"}, {0.5f, "Bright pluck"}, {1.0f, "Pure sine"}}},
        {"transpose", "Transpose", 0.0f, 2, {{0.0f, "Off"}, {1.0f, "Follow keys"}}},
    };

    const auto& params = instance.getParameters();
    int ours = 0;
    // The hosting layer may add a bypass parameter of its own, which is not counted as the
    // plug-in's.
    for (auto* p : params)
        if (p != instance.getBypassParameter())
            ++ours;
    log.expectEqual(ours, static_cast<int>(expected.size()), "parameter count besides the wrapper's bypass");

    // Rows and parameters are paired by index, so the plug-in's own parameters must come before
    // the bypass. The second bound keeps a plug-in with too few parameters from being read past
    // its end.
    for (size_t i = 0; i < expected.size() && static_cast<int>(i) < params.size(); ++i)
    {
        const auto& e = expected[i];
        auto* p = params[static_cast<int>(i)];
        const juce::String what = juce::String("parameter ") + e.id;
        // The wrapper turns each string ID into a VST3 parameter number by hashing it.
        const auto vstId = static_cast<juce::uint32>(juce::String(e.id).hashCode()) & 0x7fffffffu;
        // The mask clears the top bit of the hash, because VST3 reserves parameter numbers from
        // 0x80000000 upwards for the host.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p))
            log.expectEqual(hosted->getParameterID(), juce::String(vstId), what + " VST3 id");
        log.expectEqual(p->getName(100), e.name, what + " name");
        log.expect(std::abs(p->getDefaultValue() - e.defaultValue) < 1e-6f,
                   what + " default " + juce::String(p->getDefaultValue()));
        // Holds only while no parameter has been moved, so this check must come before anything
        // that changes or restores settings.
        log.expect(std::abs(p->getValue() - e.defaultValue) < 1e-6f,
                   what + " value " + juce::String(p->getValue()));
        log.expectEqual(p->getNumSteps(), e.steps, what + " steps");
        // Asks for the text of a given value without setting the parameter, so the instance keeps
        // its defaults.
        for (const auto& [value, text] : e.texts)
            log.expectEqual(p->getText(value, 100), text, what + " text at " + juce::String(value));
    }
}

namespace
{
// Stands in for a host's transport. It does not advance by itself: the render loop must set `ppq`
// before each block.
class HostTransport : public juce::AudioPlayHead
{
  public:
    double ppq = 0.0;
    double bpm = 120.0;
    bool playing = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition(ppq);
        info.setBpm(bpm);
        info.setIsPlaying(playing);
        info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
        return info;
    }
};

struct NoteEvent
{
    juce::int64 sample;
    int velocity; // 0 for a note-off
    int note;
    int channel;
    // Velocity comes right after the sample, so at one position a note-off, with velocity 0, sorts
    // before a note-on. Playback and expectation can then be compared index by index.
    bool operator<(const NoteEvent& o) const
    {
        return std::tie(sample, velocity, note, channel) < std::tie(o.sample, o.velocity, o.note, o.channel);
    }
    bool operator==(const NoteEvent& o) const
    {
        return sample == o.sample && velocity == o.velocity && note == o.note && channel == o.channel;
    }
};

juce::String describe(const NoteEvent& e)
{
    return juce::String(e.sample) + (e.velocity > 0 ? " on " : " off ") + juce::String(e.note) + " vel " +
           juce::String(e.velocity) + " ch " + juce::String(e.channel);
}

constexpr double playbackRate = 48000.0;
constexpr int playbackBlock = 512;
// At 120 BPM this is 1/24000, so a beat lasts 24000 samples and a step of a quarter beat 6000.
constexpr double beatsPerSample = 120.0 / (60.0 * playbackRate);

// What the instance sends while the host plays.
struct Playback
{
    std::vector<NoteEvent> played;
    int others = 0; // MIDI messages besides notes
    float loudest = 0.0f;
};

void collectEvents(const juce::MidiBuffer& midi, juce::int64 blockStart, Playback& out)
{
    for (const auto metadata : midi)
    {
        const auto m = metadata.getMessage();
        // Positions in the buffer count from the start of the block: position 100 in block 3 is
        // sample 1536 + 100 = 1636.
        const juce::int64 at = blockStart + metadata.samplePosition;
        // JUCE reports a note-on with velocity 0 as a note-off, so both ways of ending a note give
        // the same event.
        if (m.isNoteOn())
            out.played.push_back({at, m.getVelocity(), m.getNoteNumber(), m.getChannel()});
        else if (m.isNoteOff())
            out.played.push_back({at, 0, m.getNoteNumber(), m.getChannel()});
        else
            ++out.others;
    }
}

Playback playTwoCycles(juce::AudioPluginInstance& instance)
{
    // 750 * 512 = 384000 samples, exactly 16 beats. Events from sample 384000 onwards are not
    // rendered, so a longer initial melody needs more blocks.
    constexpr int blocks = 750; // two cycles of a two-bar phrase at 120 BPM

    HostTransport transport;
    instance.setPlayHead(&transport);
    instance.enableAllBuses();
    instance.setRateAndBufferSizeDetails(playbackRate, playbackBlock);
    instance.prepareToPlay(playbackRate, playbackBlock);

    juce::AudioBuffer<float> buffer(2, playbackBlock);
    juce::MidiBuffer midi;
    Playback out;
    for (int i = 0; i < blocks; ++i)
    {
        // Worked out from the block number instead of being added up, so rounding errors do not
        // accumulate. Block 375 starts at sample 192000, which is beat 8 and the start of the
        // second cycle.
        transport.ppq = i * playbackBlock * beatsPerSample;
        buffer.clear();
        // processBlock leaves its output in this same buffer; without clearing it, one block's
        // events would go in as the next block's input.
        midi.clear();
        instance.processBlock(buffer, midi);
        collectEvents(midi, static_cast<juce::int64>(i) * playbackBlock, out);
        out.loudest = std::max(out.loudest, buffer.getMagnitude(0, 0, playbackBlock));
    }
    instance.releaseResources();
    // The transport is a local object, so the instance must let go of it before this function
    // returns.
    instance.setPlayHead(nullptr);
    return out;
}

// What the phrase's own step layout says, on the host's beat grid.
std::vector<NoteEvent> expectedEvents()
{
    const tavr::Melody melody = tavr::initialMelody();
    const double phrase = melody.length * 0.25;
    std::vector<NoteEvent> expected;
    for (int cycle = 0; cycle < 2; ++cycle)
        for (int step = 0; step < melody.length; ++step)
            for (const auto& note : tavr::stepNotes(melody, step))
            {
                // An event falls on the first sample at or after its beat: beat 0.25 is sample
                // 6000, and a beat at 7200.24 samples goes to 7201. The small subtraction keeps a
                // whole number that comes out a trace too high from being rounded up to the next
                // sample.
                auto at = [&](double beat) {
                    return static_cast<juce::int64>(
                        std::ceil((cycle * phrase + beat) / beatsPerSample - 0.0000001));
                };
                expected.push_back({at(note.start), note.velocity, note.pitch, 1});
                expected.push_back({at(note.end), 0, note.pitch, 1});
            }
    return expected;
}
} // namespace

void checkPlayback(juce::AudioPluginInstance& instance, CheckLog& log)
{
    Playback playback = playTwoCycles(instance);
    auto& played = playback.played;
    std::vector<NoteEvent> expected = expectedEvents();

    std::sort(played.begin(), played.end());
    std::sort(expected.begin(), expected.end());
    log.expectEqual(static_cast<int>(played.size()), static_cast<int>(expected.size()), "note events played");
    log.expectEqual(playback.others, 0, "other MIDI messages");
    // Stops at the first mismatch, since one missing or extra event shifts all that follow and
    // would fill the log with repeats.
    for (size_t i = 0; i < std::min(played.size(), expected.size()); ++i)
        if (!log.expect(played[i] == expected[i], "event " + juce::String(static_cast<int>(i)) + ": got " +
                                                      describe(played[i]) + ", expected " +
                                                      describe(expected[i])))
            break;

    // With no events at all this check passes, but the search for an accented note after it then
    // fails.
    bool velocitiesKnown = std::all_of(played.begin(), played.end(),
                                       [](const NoteEvent& e)
                                       { return e.velocity == 0 || e.velocity == 88 || e.velocity == 118; });
    log.expect(velocitiesKnown, "velocities are 88 and 118");
    log.expect(
        std::any_of(played.begin(), played.end(), [](const NoteEvent& e) { return e.velocity == 118; }),
        "accented notes play at 118");
    // The upper bound is the default level, 0.36 of a range up to 0.5, which is 0.18. The lower
    // bound needs the preview sound to be on, as it is by default.
    log.expect(playback.loudest > 0.0f && playback.loudest <= 0.18f,
               "the preview sounds at its level: " + juce::String(playback.loudest));
}

} // namespace velto_host

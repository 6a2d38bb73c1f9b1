#include "state_checks.h"

#include "io/plugin_state.h"
#include "model/melody_tree.h"

#include <algorithm>
#include <functional>
#include <pthread.h>
#include <string>
#include <tuple>
#include <vector>

namespace velto_host
{
namespace
{
class RollingTransport : public juce::AudioPlayHead
{
  public:
    double ppq = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition(ppq);
        info.setBpm(120.0);
        info.setIsPlaying(true);
        return info;
    }
};

} // namespace

void renderBlocks(juce::AudioPluginInstance& instance, int blocks,
                  const std::function<void(juce::int64, const juce::MidiMessage&)>& each,
                  const std::function<void(int, juce::MidiBuffer&)>& input)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    RollingTransport transport;
    instance.setPlayHead(&transport);
    instance.enableAllBuses();
    instance.setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        transport.ppq = i * blockSize * 2.0 / sampleRate;
        buffer.clear();
        midi.clear();
        if (input)
            input(i, midi);
        instance.processBlock(buffer, midi);
        for (const auto metadata : midi)
            each(static_cast<juce::int64>(i) * blockSize + metadata.samplePosition, metadata.getMessage());
    }
    instance.releaseResources();
    instance.setPlayHead(nullptr);
}

namespace
{
using Played = std::vector<std::tuple<juce::int64, int, int, int>>; // sample, note, velocity, channel

// One cycle of a four-bar phrase on a playing host at 120 BPM, 48 kHz.
Played render(juce::AudioPluginInstance& instance)
{
    Played played;
    renderBlocks(instance, 750,
                 [&played](juce::int64 sample, const juce::MidiMessage& m) {
                     played.emplace_back(sample, m.getNoteNumber(), m.isNoteOn() ? m.getVelocity() : 0,
                                         m.getChannel());
                 });
    return played;
}

std::vector<float> parameterValues(juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* p : instance.getParameters())
        values.push_back(p->getValue());
    return values;
}

juce::MemoryBlock hostState(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation(block);
    return block;
}

// The component's own state inside the host's state, as the plug-in wrote it: our blob followed
// by the wrapper's private data.
struct ComponentState
{
    std::unique_ptr<juce::XmlElement> host;
    juce::MemoryBlock component;
};

ComponentState unpack(const juce::MemoryBlock& state)
{
    ComponentState out;
    out.host = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    if (out.host != nullptr)
        if (auto* c = out.host->getChildByName("IComponent"))
            out.component.fromBase64Encoding(c->getAllSubText());
    return out;
}

juce::MemoryBlock repack(ComponentState& state)
{
    auto* c = state.host->getChildByName("IComponent");
    c->deleteAllChildElements();
    c->addTextElement(state.component.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary(*state.host, out);
    return out;
}

// Replaces the melody inside a component state, keeping the rest of our blob and the wrapper's
// trailing data as they are.
bool replaceMelody(ComponentState& state, const tavr::Melody& melody)
{
    const auto* bytes = static_cast<const char*>(state.component.getData());
    if (state.component.getSize() < 9)
        return false;
    const auto length = static_cast<size_t>(juce::ByteOrder::littleEndianInt(bytes + 4));
    const size_t blobSize = 8 + length + 1;
    if (blobSize > state.component.getSize())
        return false;
    const auto xml = juce::AudioProcessor::getXmlFromBinary(bytes, static_cast<int>(blobSize));
    if (xml == nullptr)
        return false;
    auto tree = juce::ValueTree::fromXml(*xml);
    tree.removeChild(tree.getChildWithName("MELODY"), nullptr);
    tree.appendChild(tavr::melodyTree(melody), nullptr);
    juce::MemoryBlock blob;
    tavr::packState(tree, blob);
    blob.append(bytes + blobSize, state.component.getSize() - blobSize);
    state.component = blob;
    return true;
}

// Our blob's header followed by elements nested as deep as the text is long: what a damaged
// project may hand the plug-in.
juce::MemoryBlock deeplyNestedBlob(int levels)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out(blob, false);
    out.writeInt(0x21324356);
    out.writeInt(3 * levels);
    for (int i = 0; i < levels; ++i)
        out.write("<a>", 3);
    out.writeByte(0);
    out.flush();
    return blob;
}

// Runs f on a thread with a stack as small as a host's worker thread may have, which the
// hosting layer takes for its message thread meanwhile (it locks the message thread around state
// calls, and ours waits here). False when no such thread could be started.
bool onSmallStack(const std::function<void()>& f)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    auto run = [](void* p) -> void*
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        (*static_cast<const std::function<void()>*>(p))();
        return nullptr;
    };
    const bool started =
        pthread_attr_setstacksize(&attributes, 256 * 1024) == 0 &&
        pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&f)) == 0;
    if (started)
        pthread_join(thread, nullptr);
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    pthread_attr_destroy(&attributes);
    return started;
}

tavr::Melody distinctMelody()
{
    tavr::Melody m;
    m.scale = 3;
    m.harmony = 1;
    m.length = 64;
    m.tempo = 132;
    m.seed = 987654;
    for (int i = 0; i < tavr::maxSteps; ++i)
    {
        auto& s = m.steps[static_cast<size_t>(i)];
        s.degree = (i * 3) % 14;
        s.rest = i % 5 == 4;
        s.accent = i % 3 == 0;
        s.slide = i % 7 == 2;
    }
    return m;
}
} // namespace

bool giveMelody(juce::AudioPluginInstance& instance, const tavr::Melody& melody)
{
    ComponentState state = unpack(hostState(instance));
    if (state.host == nullptr || !replaceMelody(state, melody))
        return false;
    const juce::MemoryBlock crafted = repack(state);
    instance.setStateInformation(crafted.getData(), static_cast<int>(crafted.getSize()));
    return true;
}

namespace
{
// Gives an instance settings of its own: parameters through the host, a melody through a
// component state that carries it. False when the host's state holds no component state.
bool giveOwnSettings(juce::AudioPluginInstance& instance, CheckLog& log)
{
    const auto& params = instance.getParameters();
    const float values[] = {1.0f, 0.0f, 0.6f, 1.0f}; // follow on, monitor off, level 0.3, tone 2
    for (int i = 0; i < 4 && i < params.size(); ++i)
        params[i]->setValueNotifyingHost(values[i]);
    render(instance);
    ComponentState crafted = unpack(hostState(instance));
    if (!log.expect(crafted.host != nullptr && replaceMelody(crafted, distinctMelody()),
                    "the host's state holds the component's state blob"))
        return false;
    const juce::MemoryBlock craftedState = repack(crafted);
    instance.setStateInformation(craftedState.getData(), static_cast<int>(craftedState.getSize()));
    return true;
}

// Saves from one instance, restores into the other: both play the same. Returns what the saved
// one plays.
Played checkRestored(juce::AudioPluginInstance& a, juce::AudioPluginInstance& b,
                     const juce::MemoryBlock& saved, const Played& initial, CheckLog& log)
{
    b.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    const Played fromA = render(a);
    const Played fromB = render(b);
    log.expect(!fromA.empty(), "the restored melody plays");
    log.expect(fromA != initial, "the saved melody is not the initial one");
    log.expect(fromA == fromB, "the restored instance plays exactly what the saved one plays");
    log.expect(parameterValues(a) == parameterValues(b), "the restored instance has the saved parameters");
    log.expect(std::abs(b.getParameters()[2]->getValue() - 0.6f) < 1e-6f, "restored preview level");
    return fromA;
}

// The saved host state with the component's state inside it changed by `damage`.
juce::MemoryBlock withComponent(const juce::MemoryBlock& saved,
                                const std::function<void(juce::MemoryBlock&)>& damage)
{
    ComponentState s = unpack(saved);
    damage(s.component);
    return repack(s);
}

void renameMelodyElement(juce::MemoryBlock& component, CheckLog& log)
{
    const char* bytes = static_cast<const char*>(component.getData());
    const std::string tag = "<MELODY ";
    const char* found = std::search(bytes, bytes + component.getSize(), tag.begin(), tag.end());
    const auto at = static_cast<size_t>(found - bytes);
    if (log.expect(at < component.getSize(), "the component state carries the melody"))
        static_cast<char*>(component.getData())[at + 6] = 'X';
}

void randomise(juce::MemoryBlock& component)
{
    juce::Random random(7);
    for (size_t i = 0; i < component.getSize(); ++i)
        static_cast<char*>(component.getData())[i] = static_cast<char>(random.nextInt(256));
}

using NamedStates = std::vector<std::pair<juce::String, juce::MemoryBlock>>;

// What a damaged project may hand the plug-in, made from a saved state; `deep` is set to the
// deeply nested one among them.
NamedStates damagedStates(const juce::MemoryBlock& saved, CheckLog& log, juce::MemoryBlock& deep)
{
    NamedStates damaged;
    damaged.emplace_back("melody element renamed",
                         withComponent(saved, [&log](juce::MemoryBlock& c) { renameMelodyElement(c, log); }));
    damaged.emplace_back("component state cut in half",
                         withComponent(saved, [](juce::MemoryBlock& c) { c.setSize(c.getSize() / 2); }));
    damaged.emplace_back("component state of random bytes", withComponent(saved, randomise));
    damaged.emplace_back("empty component state",
                         withComponent(saved, [](juce::MemoryBlock& c) { c.setSize(0); }));
    juce::MemoryBlock cut = saved;
    cut.setSize(cut.getSize() / 3);
    damaged.emplace_back("host state cut short", cut);
    deep = withComponent(saved, [](juce::MemoryBlock& c) { c = deeplyNestedBlob(30000); });
    damaged.emplace_back("a 90 KB state nested 30000 elements deep", deep);
    return damaged;
}

// Damaged states change nothing and crash nothing: the instance keeps playing `played` with the
// parameters `before`. Returns the deeply nested state.
juce::MemoryBlock checkDamagedStates(juce::AudioPluginInstance& b, const juce::MemoryBlock& saved,
                                     const Played& played, const std::vector<float>& before, CheckLog& log)
{
    juce::MemoryBlock deep;
    for (const auto& [name, state] : damagedStates(saved, log, deep))
    {
        b.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        log.expect(render(b) == played, name + ": the instance plays as before");
        log.expect(parameterValues(b) == before, name + ": the parameters stay");
    }
    return deep;
}

// The same on a host's worker thread with a small stack.
void checkDeepStateOnSmallStack(juce::AudioPluginInstance& b, const juce::MemoryBlock& deep,
                                const Played& played, const std::vector<float>& before, CheckLog& log)
{
    log.expect(onSmallStack([&] { b.setStateInformation(deep.getData(), static_cast<int>(deep.getSize())); }),
               "a thread with a 256 KiB stack starts");
    log.expect(render(b) == played, "deep state on a 256 KiB stack: the instance plays as before");
    log.expect(parameterValues(b) == before, "deep state on a 256 KiB stack: the parameters stay");
}
} // namespace

void checkState(const juce::File& bundle, CheckLog& log)
{
    juce::String error;
    auto first = loadBundle(bundle, 48000.0, 512, error);
    auto fresh = loadBundle(bundle, 48000.0, 512, error);
    if (!log.expect(first.instance != nullptr && fresh.instance != nullptr, "two instances load: " + error))
        return;
    auto& a = *first.instance;
    auto& b = *fresh.instance;
    const Played initial = render(b);
    if (!giveOwnSettings(a, log))
        return;

    const juce::MemoryBlock saved = hostState(a);
    const Played fromA = checkRestored(a, b, saved, initial, log);
    const auto before = parameterValues(b);
    const juce::MemoryBlock deep = checkDamagedStates(b, saved, fromA, before, log);

    checkDeepStateOnSmallStack(b, deep, fromA, before, log);

    // A valid state still restores on a small stack.
    auto third = loadBundle(bundle, 48000.0, 512, error);
    if (log.expect(third.instance != nullptr, "a third instance loads: " + error))
    {
        onSmallStack(
            [&] { third.instance->setStateInformation(saved.getData(), static_cast<int>(saved.getSize())); });
        log.expect(render(*third.instance) == fromA,
                   "a valid state restored on a 256 KiB stack plays as saved");
    }
}

} // namespace velto_host

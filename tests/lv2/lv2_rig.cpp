// A small LV2 host on lilv: loads the built bundle, rolls a transport the way Ardour and jalv
// do, and prints the plug-in's MIDI output with its frame times. Like them it writes a
// time:Position object only when the transport differs from what it predicted (a start, a stop,
// a relocation, a tempo change; the last at its own frame inside the block) and fills it with
// frame, speed, bar, barBeat, beatUnit, beatsPerBar and beatsPerMinute, without time:beat
// unless asked to. It can also save the plug-in's state through the state interface and restore
// one, as hosts do with their projects, and ask for the parameters' values with patch:Get.
//
// usage: velto_lv2_rig BUNDLE_DIR URI [--bpm B] [--beat B] [--blocks N] [--block N]
//                      [--stop-at BLOCK] [--tempo-at BLOCK:OFFSET:BPM] [--relocate-at BLOCK:BEAT]
//                      [--with-beat 1] [--ask-values 1] [--restore FILE] [--save FILE]
//                      [--midi-at BLOCK:OFFSET:STATUS:DATA1:DATA2]... [--set PARAMETER=VALUE]...
// --midi-at hands the plug-in a three-byte MIDI event at that frame of that block, as a host
// plays a keyboard into it (given again for more events, in time order); --set changes a
// parameter (its ID) in the first block with patch:Set, as a host's generic controls do.
// Output lines: "midi FRAME STATUS DATA1 DATA2", "value BLOCK PROPERTY NUMBER" for every
//               patch:Set the plug-in sends, "peak VALUE" (largest audio sample),
//               "saved BYTES" after --save.

#include "lv2_rig_options.h"
#include "lv2_rig_state.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace lv2_rig;

constexpr double sampleRate = 48000.0;

int fail(const std::string& message)
{
    std::fprintf(stderr, "velto_lv2_rig: %s\n", message.c_str());
    return 1;
}

// The plug-in loaded from its bundle and connected, with the host's transport and buffers.
class Rig
{
  public:
    explicit Rig(const RigOptions& o) : o(o), timeline{{0, o.startBeat, o.bpm}} {}
    ~Rig();

    // Each returns what failed, or nothing.
    std::string load();
    std::string connectPorts();
    std::string restore();
    void run();
    std::string save();

  private:
    LV2_URID id(const char* u) { return UridMap::map(&urids, u); }
    std::string stateKey() const { return o.uri + ":StateString"; } // the framework's one key
    void writeInput(int b, long long frameNow);
    void writeParameters();
    void writeMidiIn(int b);
    void position(uint32_t offset, long long frameNow, bool playing);
    double beatAt(long long frame) const;
    void printOutput(int b, long long frameNow);

    const RigOptions& o;
    UridMap urids;
    LV2_URID_Map map{&urids, UridMap::map};
    LV2_URID_Unmap unmap{&urids, UridMap::unmap};
    int32_t maxBlock = 0, minBlock = 1, seqSize = 16384;
    float rate = static_cast<float>(sampleRate);
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature{LV2_URID__map, &map};
    LV2_Feature unmapFeature{LV2_URID__unmap, &unmap};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, nullptr};
    LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[5] = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr};

    LilvWorld* world = lilv_world_new();
    LilvNode* bundleNode = nullptr;
    LilvNode* pluginUri = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    bool active = false;
    const LV2_State_Interface* stateInterface = nullptr;

    std::vector<std::vector<float>> audio;
    std::vector<float> controls;
    alignas(8) uint8_t inBuffer[16384]{};
    alignas(8) uint8_t outBuffer[16384]{};
    LV2_Atom_Forge forge{};

    // The host's timeline: where each stretch of constant tempo starts, in frames and beats.
    struct Stretch
    {
        long long frame;
        double beat, bpm;
    };
    std::vector<Stretch> timeline;
    bool rolling = true;
    float peak = 0.0f;
};

Rig::~Rig()
{
    if (active)
        lilv_instance_deactivate(instance);
    if (instance != nullptr)
        lilv_instance_free(instance);
    lilv_node_free(pluginUri);
    lilv_node_free(bundleNode);
    lilv_world_free(world);
}

std::string Rig::load()
{
    std::string bundleUri = "file://" + o.bundle;
    if (bundleUri.back() != '/')
        bundleUri += '/';
    bundleNode = lilv_new_uri(world, bundleUri.c_str());
    lilv_world_load_bundle(world, bundleNode);
    pluginUri = lilv_new_uri(world, o.uri.c_str());
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri);
    if (plugin == nullptr)
        return "no plug-in " + o.uri + " in " + o.bundle;

    maxBlock = o.blockSize;
    options = {
        {LV2_OPTIONS_INSTANCE, 0, id(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), id(LV2_ATOM__Int),
         &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, id(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), id(LV2_ATOM__Int),
         &minBlock},
        {LV2_OPTIONS_INSTANCE, 0, id(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), id(LV2_ATOM__Int),
         &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, id(LV2_BUF_SIZE__sequenceSize), sizeof(int32_t), id(LV2_ATOM__Int),
         &seqSize},
        {LV2_OPTIONS_INSTANCE, 0, id("http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof(float),
         id(LV2_ATOM__Float), &rate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    optionsFeature.data = options.data();
    instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    return instance == nullptr ? "instantiation failed" : "";
}

// Buffers for every port.
std::string Rig::connectPorts()
{
    LilvNode* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* controlClass = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
    const uint32_t numPorts = lilv_plugin_get_num_ports(plugin);
    controls.assign(numPorts, 0.0f);
    audio.reserve(numPorts);
    int atomIn = -1, atomOut = -1;
    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        const bool input = lilv_port_is_a(plugin, port, inputClass);
        if (lilv_port_is_a(plugin, port, audioClass))
        {
            audio.emplace_back(static_cast<size_t>(o.blockSize), 0.0f);
            lilv_instance_connect_port(instance, p, audio.back().data());
        }
        else if (lilv_port_is_a(plugin, port, atomClass))
        {
            (input ? atomIn : atomOut) = static_cast<int>(p);
            lilv_instance_connect_port(instance, p, input ? inBuffer : outBuffer);
        }
        else if (lilv_port_is_a(plugin, port, controlClass))
        {
            LilvNode* def = nullptr;
            lilv_port_get_range(plugin, port, &def, nullptr, nullptr);
            controls[p] = def != nullptr ? lilv_node_as_float(def) : 0.0f;
            lilv_node_free(def);
            lilv_instance_connect_port(instance, p, &controls[p]);
        }
    }
    for (LilvNode* node : {audioClass, atomClass, controlClass, inputClass})
        lilv_node_free(node);
    if (atomIn < 0 || atomOut < 0)
        return "the plug-in has no atom input and output";
    stateInterface = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    return "";
}

std::string Rig::restore()
{
    if (o.restorePath.empty())
        return "";
    if (stateInterface == nullptr)
        return "no state interface";
    StateText state{readFile(o.restorePath), id(stateKey().c_str()), id(LV2_ATOM__String)};
    if (stateInterface->restore(lilv_instance_get_handle(instance), retrieveState, &state, 0, features) !=
        LV2_STATE_SUCCESS)
        return "restore refused";
    return "";
}

std::string Rig::save()
{
    if (o.savePath.empty())
        return "";
    if (stateInterface == nullptr)
        return "no state interface";
    StateText state;
    if (stateInterface->save(lilv_instance_get_handle(instance), storeState, &state, 0, features) !=
        LV2_STATE_SUCCESS)
        return "save failed";
    if (state.key != id(stateKey().c_str()) || state.type != id(LV2_ATOM__String))
        return "state saved under an unexpected key or type";
    std::ofstream(o.savePath, std::ios::binary) << state.text;
    std::printf("saved %zu\n", state.text.size());
    return "";
}

double Rig::beatAt(long long frame) const
{
    const Stretch* s = &timeline.front();
    for (const auto& t : timeline)
        if (t.frame <= frame)
            s = &t;
    return s->beat + static_cast<double>(frame - s->frame) * s->bpm / (60.0 * sampleRate);
}

void Rig::position(uint32_t offset, long long frameNow, bool playing)
{
    const double beat = beatAt(frameNow);
    const double tempo = timeline.back().bpm;
    const double bar = std::floor(beat / 4.0);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time(&forge, offset);
    lv2_atom_forge_object(&forge, &frame, 0, id(LV2_TIME__Position));
    lv2_atom_forge_key(&forge, id(LV2_TIME__frame));
    lv2_atom_forge_long(&forge, frameNow);
    lv2_atom_forge_key(&forge, id(LV2_TIME__speed));
    lv2_atom_forge_float(&forge, playing ? 1.0f : 0.0f);
    lv2_atom_forge_key(&forge, id(LV2_TIME__bar));
    lv2_atom_forge_long(&forge, static_cast<int64_t>(bar));
    lv2_atom_forge_key(&forge, id(LV2_TIME__barBeat));
    lv2_atom_forge_float(&forge, static_cast<float>(beat - 4.0 * bar));
    if (o.withBeat)
    {
        lv2_atom_forge_key(&forge, id(LV2_TIME__beat));
        lv2_atom_forge_double(&forge, beat);
    }
    lv2_atom_forge_key(&forge, id(LV2_TIME__beatUnit));
    lv2_atom_forge_int(&forge, 4);
    lv2_atom_forge_key(&forge, id(LV2_TIME__beatsPerBar));
    lv2_atom_forge_float(&forge, 4.0f);
    lv2_atom_forge_key(&forge, id(LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&forge, static_cast<float>(tempo));
    lv2_atom_forge_pop(&forge, &frame);
}

// Block 0: patch:Get when asked, and a patch:Set for every --set.
void Rig::writeParameters()
{
    if (o.askValues)
    {
        LV2_Atom_Forge_Frame get;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &get, 0, id("http://lv2plug.in/ns/ext/patch#Get"));
        lv2_atom_forge_pop(&forge, &get);
    }
    for (const auto& [parameter, value] : o.settings)
    {
        LV2_Atom_Forge_Frame set;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &set, 0, id("http://lv2plug.in/ns/ext/patch#Set"));
        lv2_atom_forge_key(&forge, id("http://lv2plug.in/ns/ext/patch#property"));
        lv2_atom_forge_urid(&forge, id((o.uri + ":" + parameter).c_str()));
        lv2_atom_forge_key(&forge, id("http://lv2plug.in/ns/ext/patch#value"));
        lv2_atom_forge_float(&forge, value);
        lv2_atom_forge_pop(&forge, &set);
    }
}

void Rig::writeMidiIn(int b)
{
    for (const RigOptions::MidiIn& e : o.midiIn)
        if (e.block == b)
        {
            lv2_atom_forge_frame_time(&forge, e.offset);
            lv2_atom_forge_atom(&forge, 3, id(LV2_MIDI__MidiEvent));
            lv2_atom_forge_write(&forge, e.bytes, 3);
        }
}

// The block's input sequence: what the host sends at a start, a relocation, a stop and a tempo
// change, with the parameters in the first block and the MIDI given.
void Rig::writeInput(int b, long long frameNow)
{
    lv2_atom_forge_set_buffer(&forge, inBuffer, sizeof(inBuffer));
    LV2_Atom_Forge_Frame seq;
    lv2_atom_forge_sequence_head(&forge, &seq, 0);
    if (b == 0)
        writeParameters();
    if (b == o.relocateBlock)
    {
        timeline.push_back({frameNow, o.relocateBeat, timeline.back().bpm});
        position(0, frameNow, rolling);
    }
    else if (b == 0)
        position(0, frameNow, true);
    else if (b == o.stopAt)
    {
        rolling = false;
        position(0, frameNow, false);
    }
    writeMidiIn(b);
    if (b == o.tempoBlock)
    {
        const long long at = frameNow + o.tempoOffset;
        timeline.push_back({at, beatAt(at), o.newBpm});
        position(static_cast<uint32_t>(o.tempoOffset), at, rolling);
    }
    lv2_atom_forge_pop(&forge, &seq);
}

void Rig::printOutput(int b, long long frameNow)
{
    const LV2_URID patchSet = id("http://lv2plug.in/ns/ext/patch#Set");
    const auto* out = reinterpret_cast<const LV2_Atom_Sequence*>(outBuffer);
    LV2_ATOM_SEQUENCE_FOREACH(out, ev)
    {
        if (ev->body.type == id(LV2_MIDI__MidiEvent))
        {
            const auto* bytes = reinterpret_cast<const uint8_t*>(ev + 1);
            std::printf("midi %lld %d %d %d\n", frameNow + ev->time.frames, bytes[0],
                        ev->body.size > 1 ? bytes[1] : 0, ev->body.size > 2 ? bytes[2] : 0);
            continue;
        }
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&ev->body);
        if (object->body.otype != patchSet)
            continue;
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(object, id("http://lv2plug.in/ns/ext/patch#property"), &property,
                            id("http://lv2plug.in/ns/ext/patch#value"), &value, 0);
        if (property != nullptr && value != nullptr && value->type == id(LV2_ATOM__Float))
            std::printf("value %d %s %g\n", b,
                        urids.uris[reinterpret_cast<const LV2_Atom_URID*>(property)->body].c_str(),
                        static_cast<double>(reinterpret_cast<const LV2_Atom_Float*>(value)->body));
    }
    for (const auto& channel : audio)
        for (const float s : channel)
            peak = std::max(peak, std::fabs(s));
}

void Rig::run()
{
    lilv_instance_activate(instance);
    active = true;
    lv2_atom_forge_init(&forge, &map);
    for (int b = 0; b < o.blocks; ++b)
    {
        const long long frameNow = static_cast<long long>(b) * o.blockSize;
        writeInput(b, frameNow);
        auto* out = reinterpret_cast<LV2_Atom_Sequence*>(outBuffer);
        out->atom.size = sizeof(outBuffer) - sizeof(LV2_Atom);
        out->atom.type = id(LV2_ATOM__Chunk);
        lilv_instance_run(instance, static_cast<uint32_t>(o.blockSize));
        printOutput(b, frameNow);
    }
    std::printf("peak %.6f\n", static_cast<double>(peak));
}
} // namespace

int main(int argc, char** argv)
{
    RigOptions options;
    std::string error;
    if (!parseRigOptions(argc, argv, options, error))
        return fail(error);
    Rig rig(options);
    for (const auto step : {&Rig::load, &Rig::connectPorts, &Rig::restore})
        if (error = (rig.*step)(); !error.empty())
            return fail(error);
    rig.run();
    error = rig.save();
    return error.empty() ? 0 : fail(error);
}

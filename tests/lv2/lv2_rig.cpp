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

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris{""};

    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto* self = static_cast<UridMap*>(handle);
        const auto found = self->ids.find(uri);
        if (found != self->ids.end())
            return found->second;
        self->uris.emplace_back(uri);
        const auto id = static_cast<LV2_URID>(self->uris.size() - 1);
        self->ids[uri] = id;
        return id;
    }
    static const char* unmap(LV2_URID_Unmap_Handle handle, LV2_URID id)
    {
        auto* self = static_cast<UridMap*>(handle);
        return id < self->uris.size() ? self->uris[id].c_str() : nullptr;
    }
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "velto_lv2_rig: %s\n", message.c_str());
    return 1;
}

// Value of a control input port the host connects; the plug-in reads these every block.
struct ControlPort
{
    uint32_t index;
    float value;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct StateText
{
    std::string text;
    LV2_URID key = 0;
    LV2_URID type = 0;
};

LV2_State_Status storeState(LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                            uint32_t type, uint32_t)
{
    auto* state = static_cast<StateText*>(handle);
    state->key = key;
    state->type = type;
    state->text.assign(static_cast<const char*>(value), size);
    while (!state->text.empty() && state->text.back() == '\0')
        state->text.pop_back();
    return LV2_STATE_SUCCESS;
}

const void* retrieveState(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                          uint32_t* flags)
{
    auto* state = static_cast<StateText*>(handle);
    if (key != state->key)
        return nullptr;
    *size = state->text.size() + 1;
    *type = state->type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return state->text.c_str();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return fail("usage: velto_lv2_rig BUNDLE_DIR URI [options]");
    const std::string bundle = argv[1];
    const std::string uri = argv[2];
    double bpm = 140.0, startBeat = 0.0, relocateBeat = 0.0, newBpm = 0.0;
    int blocks = 1000, blockSize = 256, stopAt = -1, tempoBlock = -1, tempoOffset = 0, relocateBlock = -1;
    bool withBeat = false, askValues = false;
    std::string restorePath, savePath;
    struct MidiIn
    {
        int block, offset;
        uint8_t bytes[3];
    };
    std::vector<MidiIn> midiIn;
    std::vector<std::pair<std::string, float>> settings;
    for (int i = 3; i + 1 < argc; i += 2)
    {
        const std::string opt = argv[i];
        const char* v = argv[i + 1];
        if (opt == "--bpm")
            bpm = std::atof(v);
        else if (opt == "--beat")
            startBeat = std::atof(v);
        else if (opt == "--blocks")
            blocks = std::atoi(v);
        else if (opt == "--block")
            blockSize = std::atoi(v);
        else if (opt == "--stop-at")
            stopAt = std::atoi(v);
        else if (opt == "--tempo-at")
            std::sscanf(v, "%d:%d:%lf", &tempoBlock, &tempoOffset, &newBpm);
        else if (opt == "--relocate-at")
            std::sscanf(v, "%d:%lf", &relocateBlock, &relocateBeat);
        else if (opt == "--with-beat")
            withBeat = std::atoi(v) != 0;
        else if (opt == "--ask-values")
            askValues = std::atoi(v) != 0;
        else if (opt == "--restore")
            restorePath = v;
        else if (opt == "--save")
            savePath = v;
        else if (opt == "--set" && std::strchr(v, '=') != nullptr)
            settings.emplace_back(std::string(v, std::strchr(v, '=')), std::atof(std::strchr(v, '=') + 1));
        else if (opt == "--midi-at")
        {
            MidiIn e{};
            unsigned status = 0, d1 = 0, d2 = 0;
            if (std::sscanf(v, "%d:%d:%u:%u:%u", &e.block, &e.offset, &status, &d1, &d2) != 5)
                return fail("--midi-at takes BLOCK:OFFSET:STATUS:DATA1:DATA2");
            e.bytes[0] = static_cast<uint8_t>(status);
            e.bytes[1] = static_cast<uint8_t>(d1);
            e.bytes[2] = static_cast<uint8_t>(d2);
            midiIn.push_back(e);
        }
        else
            return fail("unknown option " + opt);
    }
    const double sampleRate = 48000.0;

    UridMap urids;
    LV2_URID_Map map{&urids, UridMap::map};
    LV2_URID_Unmap unmap{&urids, UridMap::unmap};
    const auto id = [&](const char* u) { return UridMap::map(&urids, u); };

    LilvWorld* world = lilv_world_new();
    std::string bundleUri = "file://" + bundle;
    if (bundleUri.back() != '/')
        bundleUri += '/';
    LilvNode* bundleNode = lilv_new_uri(world, bundleUri.c_str());
    lilv_world_load_bundle(world, bundleNode);
    LilvNode* pluginUri = lilv_new_uri(world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri);
    if (plugin == nullptr)
        return fail("no plug-in " + uri + " in " + bundle);

    const int32_t maxBlock = blockSize, minBlock = 1, seqSize = 16384;
    const float rate = static_cast<float>(sampleRate);
    const LV2_Options_Option options[] = {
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
    LV2_Feature mapFeature{LV2_URID__map, &map};
    LV2_Feature unmapFeature{LV2_URID__unmap, &unmap};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[] = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr};

    LilvInstance* instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    if (instance == nullptr)
        return fail("instantiation failed");

    // Buffers for every port.
    LilvNode* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* controlClass = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
    const uint32_t numPorts = lilv_plugin_get_num_ports(plugin);
    std::vector<std::vector<float>> audio;
    std::vector<float> controls(numPorts, 0.0f);
    alignas(8) static uint8_t inBuffer[16384];
    alignas(8) static uint8_t outBuffer[16384];
    int atomIn = -1, atomOut = -1;
    audio.reserve(numPorts);
    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        const bool input = lilv_port_is_a(plugin, port, inputClass);
        if (lilv_port_is_a(plugin, port, audioClass))
        {
            audio.emplace_back(static_cast<size_t>(blockSize), 0.0f);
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
    if (atomIn < 0 || atomOut < 0)
        return fail("the plug-in has no atom input and output");

    const auto* stateInterface = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    const std::string stateKey = uri + ":StateString";
    if (!restorePath.empty())
    {
        if (stateInterface == nullptr)
            return fail("no state interface");
        StateText state{readFile(restorePath), id(stateKey.c_str()), id(LV2_ATOM__String)};
        if (stateInterface->restore(lilv_instance_get_handle(instance), retrieveState, &state, 0, features) !=
            LV2_STATE_SUCCESS)
            return fail("restore refused");
    }

    lilv_instance_activate(instance);

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    const LV2_URID midiEvent = id(LV2_MIDI__MidiEvent);
    const LV2_URID chunk = id(LV2_ATOM__Chunk);
    float peak = 0.0f;

    // The host's timeline: where each stretch of constant tempo starts, in frames and beats.
    struct Stretch
    {
        long long frame;
        double beat, bpm;
    };
    std::vector<Stretch> timeline{{0, startBeat, bpm}};
    const auto beatAt = [&](long long frame)
    {
        const Stretch* s = &timeline.front();
        for (const auto& t : timeline)
            if (t.frame <= frame)
                s = &t;
        return s->beat + static_cast<double>(frame - s->frame) * s->bpm / (60.0 * sampleRate);
    };

    const auto position = [&](uint32_t offset, long long frameNow, bool rolling)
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
        lv2_atom_forge_float(&forge, rolling ? 1.0f : 0.0f);
        lv2_atom_forge_key(&forge, id(LV2_TIME__bar));
        lv2_atom_forge_long(&forge, static_cast<int64_t>(bar));
        lv2_atom_forge_key(&forge, id(LV2_TIME__barBeat));
        lv2_atom_forge_float(&forge, static_cast<float>(beat - 4.0 * bar));
        if (withBeat)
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
    };
    const LV2_URID patchSet = id("http://lv2plug.in/ns/ext/patch#Set");
    const LV2_URID patchProperty = id("http://lv2plug.in/ns/ext/patch#property");
    const LV2_URID patchValue = id("http://lv2plug.in/ns/ext/patch#value");
    const LV2_URID floatType = id(LV2_ATOM__Float);

    bool rolling = true;
    for (int b = 0; b < blocks; ++b)
    {
        const long long frameNow = static_cast<long long>(b) * blockSize;
        lv2_atom_forge_set_buffer(&forge, inBuffer, sizeof(inBuffer));
        LV2_Atom_Forge_Frame seq;
        lv2_atom_forge_sequence_head(&forge, &seq, 0);
        if (b == 0 && askValues)
        {
            LV2_Atom_Forge_Frame get;
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &get, 0, id("http://lv2plug.in/ns/ext/patch#Get"));
            lv2_atom_forge_pop(&forge, &get);
        }
        if (b == 0)
            for (const auto& [parameter, value] : settings)
            {
                LV2_Atom_Forge_Frame set;
                lv2_atom_forge_frame_time(&forge, 0);
                lv2_atom_forge_object(&forge, &set, 0, patchSet);
                lv2_atom_forge_key(&forge, patchProperty);
                lv2_atom_forge_urid(&forge, id((uri + ":" + parameter).c_str()));
                lv2_atom_forge_key(&forge, patchValue);
                lv2_atom_forge_float(&forge, value);
                lv2_atom_forge_pop(&forge, &set);
            }
        if (b == relocateBlock)
        {
            timeline.push_back({frameNow, relocateBeat, timeline.back().bpm});
            position(0, frameNow, rolling);
        }
        else if (b == 0)
            position(0, frameNow, true);
        else if (b == stopAt)
        {
            rolling = false;
            position(0, frameNow, false);
        }
        for (const MidiIn& e : midiIn)
            if (e.block == b)
            {
                lv2_atom_forge_frame_time(&forge, e.offset);
                lv2_atom_forge_atom(&forge, 3, id(LV2_MIDI__MidiEvent));
                lv2_atom_forge_write(&forge, e.bytes, 3);
            }
        if (b == tempoBlock)
        {
            const long long at = frameNow + tempoOffset;
            timeline.push_back({at, beatAt(at), newBpm});
            position(static_cast<uint32_t>(tempoOffset), at, rolling);
        }
        lv2_atom_forge_pop(&forge, &seq);

        auto* out = reinterpret_cast<LV2_Atom_Sequence*>(outBuffer);
        out->atom.size = sizeof(outBuffer) - sizeof(LV2_Atom);
        out->atom.type = chunk;

        lilv_instance_run(instance, static_cast<uint32_t>(blockSize));

        LV2_ATOM_SEQUENCE_FOREACH(out, ev)
        {
            if (ev->body.type == midiEvent)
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
            lv2_atom_object_get(object, patchProperty, &property, patchValue, &value, 0);
            if (property != nullptr && value != nullptr && value->type == floatType)
                std::printf("value %d %s %g\n", b,
                            urids.uris[reinterpret_cast<const LV2_Atom_URID*>(property)->body].c_str(),
                            static_cast<double>(reinterpret_cast<const LV2_Atom_Float*>(value)->body));
        }
        for (const auto& channel : audio)
            for (const float s : channel)
                peak = std::max(peak, std::fabs(s));
    }
    std::printf("peak %.6f\n", static_cast<double>(peak));

    if (!savePath.empty())
    {
        if (stateInterface == nullptr)
            return fail("no state interface");
        StateText state;
        if (stateInterface->save(lilv_instance_get_handle(instance), storeState, &state, 0, features) !=
            LV2_STATE_SUCCESS)
            return fail("save failed");
        if (state.key != id(stateKey.c_str()) || state.type != id(LV2_ATOM__String))
            return fail("state saved under an unexpected key or type");
        std::ofstream(savePath, std::ios::binary) << state.text;
        std::printf("saved %zu\n", state.text.size());
    }

    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
    lilv_node_free(audioClass);
    lilv_node_free(atomClass);
    lilv_node_free(controlClass);
    lilv_node_free(inputClass);
    lilv_node_free(pluginUri);
    lilv_node_free(bundleNode);
    lilv_world_free(world);
    return 0;
}

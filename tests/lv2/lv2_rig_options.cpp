/*
 * Turns the rig's command line into a RigOptions: the bundle folder and URI first, then pairs of
 * option and value. parseRigOptions reads --midi-at itself, because a malformed event has its own
 * message, and hands other options to parseOption. The first failure ends parsing with error set,
 * and options keeps what was read before it.
 */
#include "lv2_rig_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// --midi-at BLOCK:OFFSET:STATUS:DATA1:DATA2
bool parseMidiIn(const char* v, RigOptions::MidiIn& e)
{
    unsigned status = 0, d1 = 0, d2 = 0;
    // Fewer than five numbers are refused: 0:10:144 converts only three, while 0:10:144:60:100
    // gives block 0, offset 10 and bytes 144, 60 and 100.
    if (std::sscanf(v, "%d:%d:%u:%u:%u", &e.block, &e.offset, &status, &d1, &d2) != 5)
        return false;
    e.bytes[0] = static_cast<uint8_t>(status);
    e.bytes[1] = static_cast<uint8_t>(d1);
    e.bytes[2] = static_cast<uint8_t>(d2);
    return true;
}

// One option and its value; false when the option is unknown.
bool parseOption(const std::string& opt, const char* v, RigOptions& o)
{
    // --set splits at the first equals sign, so gain=0.5 is stored as gain and 0.5; without one it
    // falls through to false.
    if (opt == "--bpm")
        o.bpm = std::atof(v);
    else if (opt == "--beat")
        o.startBeat = std::atof(v);
    else if (opt == "--blocks")
        o.blocks = std::atoi(v);
    else if (opt == "--block")
        o.blockSize = std::atoi(v);
    else if (opt == "--stop-at")
        o.stopAt = std::atoi(v);
    else if (opt == "--tempo-at")
        std::sscanf(v, "%d:%d:%lf", &o.tempoBlock, &o.tempoOffset, &o.newBpm);
    else if (opt == "--relocate-at")
        std::sscanf(v, "%d:%lf", &o.relocateBlock, &o.relocateBeat);
    else if (opt == "--with-beat")
        o.withBeat = std::atoi(v) != 0;
    else if (opt == "--ask-values")
        o.askValues = std::atoi(v) != 0;
    else if (opt == "--restore")
        o.restorePath = v;
    else if (opt == "--save")
        o.savePath = v;
    else if (opt == "--set" && std::strchr(v, '=') != nullptr)
        o.settings.emplace_back(std::string(v, std::strchr(v, '=')), std::atof(std::strchr(v, '=') + 1));
    else
        return false;
    return true;
}
} // namespace

bool parseRigOptions(int argc, char** argv, RigOptions& options, std::string& error)
{
    if (argc < 3)
    {
        error = "usage: velto_lv2_rig BUNDLE_DIR URI [options]";
        return false;
    }
    options.bundle = argv[1];
    options.uri = argv[2];
    for (int i = 3; i + 1 < argc; i += 2)
    {
        const std::string opt = argv[i];
        const char* v = argv[i + 1];
        if (opt == "--midi-at")
        {
            RigOptions::MidiIn e{};
            if (!parseMidiIn(v, e))
            {
                error = "--midi-at takes BLOCK:OFFSET:STATUS:DATA1:DATA2";
                return false;
            }
            // Command-line order is kept, and writeMidiIn writes a block's events in that order.
            options.midiIn.push_back(e);
        }
        else if (!parseOption(opt, v, options))
        {
            error = "unknown option " + opt;
            return false;
        }
    }
    return true;
}

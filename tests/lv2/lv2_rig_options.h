#pragma once

// What velto_lv2_rig is asked to do, from its command line.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct RigOptions
{
    std::string bundle, uri;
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
    std::vector<std::pair<std::string, float>> settings; // parameter ID and value, set in block 0
};

// False with the reason when an option is unknown or malformed.
bool parseRigOptions(int argc, char** argv, RigOptions& options, std::string& error);

#pragma once

// VELTO's processBlock cost beside a null processor of the same bus layout, both in one run:
// idle (host stopped), the initial melody playing and the worst case playing, at blocks of
// 32, 512 and 2048 samples, 48 kHz stereo. Every repetition measures each pair of subjects
// back to back in random order, the pairs in a shuffled order, by the thread's CPU time; the
// table shows medians and the median of the per-repetition ratios VELTO / null.
// Used in-process by velto_processor_benchmark and through the VST3 wrapper by velto-vst3-host.

#include "model/compose.h"
#include "model/initial_melody.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velto_bench
{

enum class Scene
{
    idle,
    initialMelody,
    worstCase
};

constexpr std::array<Scene, 3> scenes{Scene::idle, Scene::initialMelody, Scene::worstCase};
constexpr std::array<int, 3> blockSizes{32, 512, 2048};
constexpr double sampleRate = 48000.0;

inline const char* sceneName(Scene s)
{
    switch (s)
    {
    case Scene::idle:
        return "idle";
    case Scene::initialMelody:
        return "initial melody";
    case Scene::worstCase:
        return "worst case";
    }
    return "?";
}

// 64 steps of diatonic sevenths (four notes a step), every step sounding, slid and accented.
inline tavr::Melody worstCaseMelody()
{
    tavr::Melody m = tavr::initialMelody();
    m.length = 64;
    m.harmony = 5;
    m.slides = 100;
    m.density = 100;
    m.accents = 100;
    tavr::composeSteps(m, m.seed, false); // density 100: no rests
    return m;
}

inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

class Transport : public juce::AudioPlayHead
{
  public:
    double ppq = 0.0;
    double bpm = 145.0;
    bool playing = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition(ppq);
        info.setBpm(bpm);
        info.setIsPlaying(playing);
        return info;
    }
};

// A processor with its host transport and buffers, playing one scene at one block size.
class Player
{
  public:
    Player(std::unique_ptr<juce::AudioProcessor> p, Scene scene, int block)
        : processor(std::move(p)), blockSize(block), buffer(2, block)
    {
        transport.playing = scene != Scene::idle;
        processor->setPlayHead(&transport);
        processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
        processor->prepareToPlay(sampleRate, blockSize);
        midi.ensureSize(8192);
    }

    ~Player()
    {
        processor->releaseResources();
        processor->setPlayHead(nullptr);
    }

    // CPU seconds per second of audio, over whole blocks for about `audioSeconds`.
    double cost(double audioSeconds)
    {
        const int blocks = std::max(1, static_cast<int>(audioSeconds * sampleRate / blockSize));
        const double beatsPerSample = transport.bpm / (60.0 * sampleRate);
        const double start = threadCpuSeconds();
        for (int i = 0; i < blocks; ++i)
        {
            midi.clear();
            processor->processBlock(buffer, midi);
            if (transport.playing)
                transport.ppq += blockSize * beatsPerSample;
        }
        const double cpu = threadCpuSeconds() - start;
        return cpu * sampleRate / (static_cast<double>(blocks) * blockSize);
    }

  private:
    std::unique_ptr<juce::AudioProcessor> processor;
    Transport transport;
    int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

// Makes a processor that plays the scene once prepared (its melody already given), or null.
using Maker = std::function<std::unique_ptr<juce::AudioProcessor>(Scene)>;

struct Options
{
    int repetitions = 31;
    double seconds = 4.0; // of audio per measurement
};

// [repetitions] [seconds of audio per measurement], from argv[first] on.
inline Options parseOptions(int argc, char* argv[], int first)
{
    Options o;
    if (argc > first)
        o.repetitions = std::max(1, std::atoi(argv[first]));
    if (argc > first + 1)
        o.seconds = std::max(0.01, std::atof(argv[first + 1]));
    return o;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// One scene at one block size: the two subjects and what each measurement of them cost.
struct Cell
{
    Scene scene;
    int block;
    std::unique_ptr<Player> velto, null;
    std::vector<double> veltoCost, nullCost, ratio;
};

// Every cell once per repetition, the cells in a new random order each time and the two subjects
// of a cell in a random order, so that neither gains from what ran before it.
inline void measureInTurns(std::vector<Cell>& cells, const Options& o)
{
    std::mt19937 random(20240613u);
    std::vector<size_t> order(cells.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (int r = 0; r < o.repetitions; ++r)
    {
        std::shuffle(order.begin(), order.end(), random);
        for (const size_t i : order)
        {
            auto& c = cells[i];
            double v = 0.0, n = 0.0;
            if (random() % 2 == 0)
            {
                v = c.velto->cost(o.seconds);
                n = c.null->cost(o.seconds);
            }
            else
            {
                n = c.null->cost(o.seconds);
                v = c.velto->cost(o.seconds);
            }
            c.veltoCost.push_back(v);
            c.nullCost.push_back(n);
            c.ratio.push_back(n > 0.0 ? v / n : 0.0);
        }
    }
}

inline void printTable(const std::string& title, const std::vector<Cell>& cells, const Options& o)
{
    std::printf("%s: %d repetitions of %.2f s of audio, medians\n", title.c_str(), o.repetitions, o.seconds);
    std::printf("%-16s %6s %16s %16s %14s %16s\n", "scene", "block", "VELTO us/s", "null us/s",
                "VELTO / null", "VELTO x realtime");
    for (const auto& c : cells)
    {
        const double v = median(c.veltoCost);
        std::printf("%-16s %6d %16.1f %16.1f %14.2f %16.0f\n", sceneName(c.scene), c.block, 1e6 * v,
                    1e6 * median(c.nullCost), median(c.ratio), v > 0.0 ? 1.0 / v : 0.0);
    }
    std::fflush(stdout);
}

// Measures and prints the table; false when a subject could not be made.
inline bool compare(const std::string& title, const Maker& makeVelto, const Maker& makeNull, const Options& o)
{
    std::vector<Cell> cells;
    for (const Scene scene : scenes)
        for (const int block : blockSizes)
        {
            auto v = makeVelto(scene);
            auto n = makeNull(scene);
            if (v == nullptr || n == nullptr)
                return false;
            Cell c{scene,
                   block,
                   std::make_unique<Player>(std::move(v), scene, block),
                   std::make_unique<Player>(std::move(n), scene, block),
                   {},
                   {},
                   {}};
            cells.push_back(std::move(c));
        }

    for (auto& c : cells) // warm up caches, allocations and the first melody takeover
    {
        c.velto->cost(0.25);
        c.null->cost(0.25);
    }
    measureInTurns(cells, o);
    printTable(title, cells, o);
    return true;
}

} // namespace velto_bench

#pragma once

// A host's transport over a run of blocks, the way real DAWs report it, and what a phrase played
// on it must sound like. Shared by the engine's tests and the VST3 host tool.
//
// The timeline starts rolling at sample 0 from a given beat. Tempo changes keep the position
// continuous; a relocation (at a block start, as hosts do it) jumps. Hosts that count in ticks
// report each block's beat position rounded down to their clock (Ardour: 1920 ticks per beat)
// while their sample position stays exact.

#include "model/melody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace velto_test
{

struct HostNote
{
    int64_t sample;
    int note;
    int velocity; // 0 for a note-off

    bool operator<(const HostNote& o) const
    {
        return std::tie(sample, velocity, note) < std::tie(o.sample, o.velocity, o.note);
    }
};

class HostTimeline
{
  public:
    HostTimeline(double sampleRate, double bpm, double startBeat, double ticksPerBeat = 0.0)
        : rate(sampleRate), ticks(ticksPerBeat)
    {
        stretches.push_back({0, startBeat, bpm, true});
    }

    // From `sample` on the tempo is `bpm`; the position goes on where it was.
    void changeTempo(int64_t sample, double bpm)
    {
        const double beat = exactBeat(sample);
        stretches.push_back({sample, beat, bpm, false});
    }

    // At `sample` the transport jumps to `beat`, as a loop or a relocation does.
    void relocate(int64_t sample, double beat) { stretches.push_back({sample, beat, tempoAt(sample), true}); }

    double exactBeat(int64_t sample) const
    {
        const auto& s = stretchAt(sample);
        return s.beat + static_cast<double>(sample - s.start) * s.bpm / (60.0 * rate);
    }

    // The beat position the host reports for a block starting at `sample`.
    double reportedBeat(int64_t sample) const
    {
        const double beat = exactBeat(sample);
        return ticks > 0.0 ? std::floor(beat * ticks) / ticks : beat;
    }

    double tempoAt(int64_t sample) const { return stretchAt(sample).bpm; }

    // The note-ons a phrase looping on this timeline plays up to `total` samples: every note
    // start on the timeline at the first sample at or after it, and after a start or a jump the
    // notes already due, at once.
    std::vector<HostNote> expectedNoteOns(const tavr::Melody& melody, int64_t total) const
    {
        std::vector<HostNote> out;
        const double phrase = melody.length * 0.25;
        for (size_t i = 0; i < stretches.size(); ++i)
        {
            const auto& s = stretches[i];
            const int64_t end = i + 1 < stretches.size() ? std::min(total, stretches[i + 1].start) : total;
            if (end <= s.start)
                continue;
            const double b = s.bpm / (60.0 * rate);
            const double from = s.beat;
            const double to = s.beat + static_cast<double>(end - s.start) * b;
            for (auto k = static_cast<int64_t>(std::floor(from / phrase)) - 1;
                 k <= static_cast<int64_t>(std::floor(to / phrase)); ++k)
                for (int step = 0; step < melody.length; ++step)
                    for (const auto& note : tavr::cycleStepNotes(melody, k, step))
                    {
                        const double start = static_cast<double>(k) * phrase + note.start;
                        const double finish = static_cast<double>(k) * phrase + note.end;
                        const auto at = static_cast<int64_t>(std::ceil((start - from) / b - 1e-7));
                        if (at >= 0 && s.start + at < end)
                            out.push_back({s.start + at, note.pitch, note.velocity});
                        else if (at < 0 && s.jumps && finish > from)
                            out.push_back({s.start, note.pitch, note.velocity});
                    }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Samples per tick of the host's clock at the slowest tempo, rounded up: how far a note may
    // land from its exact sample when the host rounds its positions.
    int64_t resolutionSamples() const
    {
        if (ticks <= 0.0)
            return 1;
        double slowest = stretches.front().bpm;
        for (const auto& s : stretches)
            slowest = std::min(slowest, s.bpm);
        return static_cast<int64_t>(std::ceil(60.0 * rate / (slowest * ticks))) + 1;
    }

  private:
    struct Stretch
    {
        int64_t start;
        double beat;
        double bpm;
        bool jumps; // begins with a start or a relocation
    };

    const Stretch& stretchAt(int64_t sample) const
    {
        const Stretch* found = &stretches.front();
        for (const auto& s : stretches)
            if (s.start <= sample)
                found = &s;
        return *found;
    }

    double rate;
    double ticks;
    std::vector<Stretch> stretches;
};

// The note-ons of a played run in time order; every note-on must be matched by one note-off,
// none twice, none left sounding at the end, or `problems` says so.
inline std::vector<HostNote> pairedNoteOns(std::vector<HostNote> played, std::vector<std::string>& problems)
{
    std::stable_sort(played.begin(), played.end(),
                     [](const HostNote& a, const HostNote& b)
                     { return std::tie(a.sample, a.velocity) < std::tie(b.sample, b.velocity); });
    std::map<int, bool> sounding;
    std::vector<HostNote> ons;
    for (const auto& e : played)
    {
        std::ostringstream where;
        where << "note " << e.note << " at sample " << e.sample;
        if (e.velocity > 0)
        {
            if (sounding[e.note])
                problems.push_back("second note-on of " + where.str());
            sounding[e.note] = true;
            ons.push_back(e);
        }
        else
        {
            if (!sounding[e.note])
                problems.push_back("note-off without a note-on: " + where.str());
            sounding[e.note] = false;
        }
    }
    for (const auto& [note, on] : sounding)
        if (on)
            problems.push_back("note " + std::to_string(note) + " left sounding");
    return ons;
}

// Each expected note-on takes the nearest unused played one of its pitch and velocity within
// `tolerance` samples; what is left over on either side is a problem.
inline void matchNoteOns(const std::vector<HostNote>& ons, const std::vector<HostNote>& expectedOns,
                         int64_t tolerance, std::vector<std::string>& problems)
{
    if (ons.size() != expectedOns.size())
        problems.push_back(std::to_string(ons.size()) + " note-ons played, " +
                           std::to_string(expectedOns.size()) + " expected");
    std::vector<bool> used(ons.size(), false);
    for (const auto& want : expectedOns)
    {
        size_t best = ons.size();
        for (size_t i = 0; i < ons.size(); ++i)
            if (!used[i] && ons[i].note == want.note && ons[i].velocity == want.velocity &&
                std::llabs(ons[i].sample - want.sample) <= tolerance &&
                (best == ons.size() ||
                 std::llabs(ons[i].sample - want.sample) < std::llabs(ons[best].sample - want.sample)))
                best = i;
        if (best == ons.size())
        {
            problems.push_back("no note-on of " + std::to_string(want.note) + " near sample " +
                               std::to_string(want.sample));
            continue;
        }
        used[best] = true;
    }
    for (size_t i = 0; i < ons.size(); ++i)
        if (!used[i])
            problems.push_back("extra note-on of " + std::to_string(ons[i].note) + " at sample " +
                               std::to_string(ons[i].sample));
}

// Checks a played run against the timeline: exactly the expected note-ons, each within
// `tolerance` samples of its own; every note-on matched by one note-off, none twice, none left
// sounding at the end. Returns the problems found, empty when there are none.
inline std::vector<std::string> comparePlayed(std::vector<HostNote> played,
                                              const std::vector<HostNote>& expectedOns, int64_t tolerance)
{
    std::vector<std::string> problems;
    const std::vector<HostNote> ons = pairedNoteOns(std::move(played), problems);
    matchNoteOns(ons, expectedOns, tolerance, problems);
    if (problems.size() > 20)
    {
        const auto more = problems.size() - 20;
        problems.resize(20);
        problems.push_back("... and " + std::to_string(more) + " more");
    }
    return problems;
}

} // namespace velto_test

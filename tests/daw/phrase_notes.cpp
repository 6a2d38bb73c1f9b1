// Prints one cycle of the phrase a fresh instrument plays, laid out by the playback code itself,
// as JSON for the DAW checks: {"beats": phrase length, "steps": [onset of every step],
// "notes": [[pitch, velocity, start, end]]}, times in beats from the phrase start.

#include "engine/initial_melody.h"
#include "model/melody.h"

#include <cstdio>

int main()
{
    const tavr::Melody melody = velto::initialMelody();
    std::printf("{\"beats\": %.17g, \"steps\": [", melody.length * 0.25);
    for (int step = 0; step < melody.length; ++step)
        std::printf("%s%.17g", step == 0 ? "" : ", ", tavr::stepOnset(melody, step));
    std::printf("], \"notes\": [");
    const char* separator = "";
    for (int step = 0; step < melody.length; ++step)
        for (const tavr::NoteSpan& note : tavr::stepNotes(melody, step))
        {
            std::printf("%s[%d, %d, %.17g, %.17g]", separator, note.pitch, note.velocity, note.start,
                        note.end);
            separator = ", ";
        }
    std::printf("]}\n");
    return 0;
}

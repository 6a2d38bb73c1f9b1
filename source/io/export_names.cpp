/*
 * Describes a melody in a title, reduces that to a portable file name and finds a free file for it
 * in a folder.
 */
#include "io/export_names.h"

#include "model/note_names.h"
#include "model/tables.h"

namespace tavr
{

// The scale index is clamped to 0..11, so an out-of-range scale still reads inside the table.
juce::String phraseTitle(const Melody& melody)
{
    // "Major / Ionian" is the major scale.
    const juce::String scale =
        juce::String(melodyScales[static_cast<size_t>(juce::jlimit(0, 11, melody.scale))].name)
            .upToFirstOccurrenceOf(" / ", false, false);
    return "VELTO " + pitchClassName(melody, melody.key) + " " + scale + " " + juce::String(melody.tempo) +
           " - seed " + juce::String(melody.seed);
}

juce::String fileNameOf(const juce::String& title)
{
    // The sharp is replaced before filtering, which would otherwise drop it and name C# like C.
    juce::String name =
        title.replace("#", " sharp")
            .retainCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -_.,()+");
    // Trimming follows the filter because that can expose a new ending: "Take 1.?" becomes "Take
    // 1." and then "Take 1".
    while (name.endsWithChar('.') || name.endsWithChar(' '))
        name = name.dropLastCharacters(1);
    return name.isEmpty() ? juce::String("VELTO") : name;
}

juce::File dragOutFile(const juce::File& folder, const Melody& melody)
{
    return folder.getNonexistentChildFile(fileNameOf(phraseTitle(melody)), ".mid", true);
}

juce::File newDragOutFile(const Melody& melody)
{
    return dragOutFile(juce::File::getSpecialLocation(juce::File::tempDirectory), melody);
}

} // namespace tavr

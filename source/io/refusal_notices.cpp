/*
 * Turns a failed read's result into the sentence the user sees: a newer format gets a shared
 * ending with both version numbers, any other outcome a fixed text.
 */
#include "io/refusal_notices.h"

#include "io/file_commands.h"

namespace tavr
{
namespace
{
juce::String formats(const ReadResult& why)
{
    // Version 6 against newest 4 gives "(format 6); this version reads up to format 4."
    return "(format " + juce::String(why.version) + "); this version reads up to format " +
           juce::String(why.newest) + ".";
}
} // namespace

juce::String phraseRefusedNotice(const ReadResult& why)
{
    if (why.outcome == ReadResult::Outcome::newer)
        return "This phrase was saved by a newer VELTO " + formats(why);
    return fileFailedNotice;
}

juce::String stateRefusedNotice(const ReadResult& why)
{
    if (why.outcome == ReadResult::Outcome::newer)
        return "Saved state not read: a newer VELTO saved it " + formats(why);
    return "Saved state not read: it is damaged. VELTO kept its phrase and settings.";
}

} // namespace tavr

/*
 * Builds the two long texts for --help and --list and returns them as strings for the caller to
 * print. Setting rows are generated from choices() and tavr::labels, starting points and
 * transforms from their own tables, so those rows follow the data. The prose, the aliases and the
 * numbers inside the string literals do not, and have to be edited by hand. The help sections
 * write to one shared stream, so the order of the calls is the order on the screen.
 */
#include "compose_choices.h"
#include "compose_options.h"

#include "model/compose.h"
#include "model/settings.h"

#include <algorithm>
#include <sstream>

namespace velto
{
namespace
{
// A help line: the option column, then the text, continued lines indented under it.
void helpLine(std::ostringstream& out, std::string head, const std::string& text)
{
    head = "  " + head;
    // The column is 29 wide: "--bpm N" is 9 characters with its leading spaces and is filled up to
    // 29. A head of 28 or more still gets two spaces after it, so its text starts further right
    // instead of touching it.
    head.resize(std::max<size_t>(head.size() + 2, 29), ' ');
    out << head << text << "\n";
}

// As wide as the option column of helpLine and of the literals below. Changing one width means
// changing all of them, or continued lines no longer stand under their text.
const char* const indent = "                             ";

// Where the phrase comes from: a phrase file, a starting point, a seed and a count.
void usageSource(std::ostringstream& out)
{
    out << "Usage: velto-compose [options] --mid FILE | --velto FILE\n"
           "       velto-compose --list | --help\n"
           "\n"
           "Composes step melodies with the model of Tavrin VELTO and writes them as Standard MIDI\n"
           "Files (.mid, format 0, 960 ticks per quarter note) and/or phrase files (.velto) that the\n"
           "instrument opens with OPEN PHRASE. The same settings and seed always give the same phrase,\n"
           "here and in the instrument.\n"
           "\n"
           "Where the phrase comes from (default: the instrument's opening settings, seed 1):\n"
           "  --in FILE                  start from a phrase file; its steps are kept unless --start asks\n"
           "                             for new ones, or --seed or --count does without --variation\n"
           "                             (locked steps are always kept)\n"
           "  --start ID                 starting point, applied before the settings below: 1..4 or a name\n";
    // The ids and names come from the table, but the "1..4" in the row above is plain text and
    // must be changed along with it.
    for (const auto& p : tavr::startingPoints)
        out << indent << p.id << " \"" << p.name << "\"\n";
    out << "  --seed N                   1..4294967295: composes the phrase from this seed; with --in and\n"
           "                             --variation the file's steps stay and the first variation\n"
           "                             composes from the seed after N, as VARIATION does after typing\n"
           "                             N into SEED\n"
           "  --count N                  1.."
        << maxComposeCount
        << ": writes N phrases from consecutive seeds; each file name then\n"
           "                             gets \"-SEED\" before its extension, the seed padded with\n"
           "                             zeros to the width of the largest one (ideas-098,\n"
           "                             ideas-099, ideas-100). With --in and --variation: N\n"
           "                             variations of the file's phrase, numbered take-01 .. take-N\n";
}

// The window's commands, run on the phrase in the order given.
void usageCommands(std::ostringstream& out)
{
    out << "\n"
           "Commands (after the phrase is read or composed, in the order given, each as the window's\n"
           "button does it; locked steps stay in place under every one):\n"
           "  --variation                VARIATION: moves to the next seed and composes each unlocked\n"
           "                             step anew from it with a chance of 45 in 100\n"
           "  --transform NAME           reverse, rotate, up or down; may be given again and again\n";
    // Names are filled up to 9 characters so that the help texts line up: a name of 7 gets 2
    // spaces. The subtraction is unsigned, so a name must not be longer than 9. The names in the
    // row above are typed out and need the same edit as the table.
    for (const auto& t : transformNames)
        out << indent << "  " << t.name << std::string(9 - std::string(t.name).size(), ' ') << t.help << "\n";
}

// One setting: its values and, for the named ones, every name.
void usageSetting(std::ostringstream& out, const Choice& c)
{
    helpLine(out, "--" + std::string(optionOf(c)) + " " + rangeText(c), c.unit);
    if (!takesNames(c))
        return;
    const auto names = tavr::labels(c.id);
    // Key names share one line, separated by commas, with the newline after the last. The return
    // keeps them from being listed again one per row below.
    if (c.id == tavr::Setting::key)
    {
        out << indent;
        for (int k = 0; k < names.count; ++k)
            out << tavr::labelledValue(c.id, k) << " " << names.names[k]
                << (k + 1 < names.count ? ", " : "\n");
        out << indent << "with a quality (Am, \"F# minor\", Cmaj) it also sets the scale,\n"
            << indent << "Natural minor or Major, unless --scale is given\n";
        return;
    }
    // labelledValue turns the position of a label into the value the setting takes, so the number
    // shown is that value and need not equal the loop index.
    for (int k = 0; k < names.count; ++k)
        out << indent << tavr::labelledValue(c.id, k) << " \"" << names.names[k] << "\"\n";
    // These spellings are typed here, not read from the labels, so they must be kept in step with
    // what the parser accepts.
    if (c.id == tavr::Setting::scale)
        out << indent << "also \"Aeolian\" (Natural minor); \"minor\" alone is Natural minor\n";
}

void usageSettings(std::ostringstream& out)
{
    out << "\n"
           "Settings (each one overrides the starting point and the phrase file):\n";
    for (const auto& c : choices())
    {
        usageSetting(out, c);
        // --bars and --bpm are other ways to give length and tempo. Their rows are written by
        // hand, directly after the setting they stand for.
        if (c.id == tavr::Setting::length)
            helpLine(out, "--bars 1, 2 or 4", "the phrase length in bars (--bars 4 is --length 64)");
        if (c.id == tavr::Setting::tempo)
            helpLine(out, "--bpm N", "the same as --tempo");
    }
}

// How names are matched, the output options, the exit status and examples.
const char* const usageClosing =
    "\n"
    "Names are matched in any letter case, and the start of any word of a name is enough when\n"
    "no other name has a word starting so: --scale \"phrygian d\" is \"Phrygian dominant\",\n"
    "--scale ionian is \"Major / Ionian\", --start uplift is \"Uplifting trance\". A start that\n"
    "fits several names is refused with the names it fits (--scale min: \"Natural minor\",\n"
    "\"Harmonic minor\", \"Melodic minor\", \"Minor pentatonic\"). A name typed whole always\n"
    "counts: \"Phrygian\" is \"Phrygian\", not \"Phrygian dominant\"; \"minor\" alone is \"Natural\n"
    "minor\", with a note naming the other minor scales. --list shows every name. An unknown\n"
    "option is refused with the option it most likely meant (--sed: did you mean --seed?).\n"
    "\n"
    "Output (extension added when missing):\n"
    "  --mid FILE                 write the phrase as a Standard MIDI File (.mid)\n"
    "  --cycles N                 1..256: the MIDI file holds N cycles of the looping phrase\n"
    "                             (default 1), each step playing in the cycles its chance\n"
    "                             picks, exactly as the instrument plays them\n"
    "  --velto FILE               write the phrase file (.velto)\n"
    "  --list                     show every name the options take, with its value, and write\n"
    "                             nothing\n"
    "  --help                     show this text\n"
    "\n"
    "Options take their value as the next argument or after '=' (--seed=42).\n"
    "Every file is written completely beside its target before any target is replaced; on any\n"
    "error nothing is written and no file changes. A folder is never replaced: a folder given as\n"
    "the file, or a file in a folder that does not exist, is refused as a bad value. The paths\n"
    "written are printed, one per line.\n"
    "\n"
    "Exit status: 0 written, 1 a file could not be read or written, 2 a bad option or value\n"
    "(an unknown or ambiguous name, a folder as the file or a missing folder too), steps that\n"
    "do not fit, or an --in file that a newer VELTO saved in a format this version does not\n"
    "read.\n"
    "\n"
    "Examples:\n"
    "  velto-compose --start \"Goa spiral\" --key F# --seed 7 --mid goa.mid\n"
    "  velto-compose --scale \"natural minor\" --length 64 --count 8 --seed 100 --velto ideas\n"
    "  velto-compose --in phrase.velto --tempo 138 --mid phrase.mid\n"
    "  velto-compose --in phrase.velto --variation --count 8 --velto take\n"
    "  velto-compose --in phrase.velto --transform reverse --transform up --velto turned\n";
} // namespace

std::string composeUsage()
{
    std::ostringstream out;
    usageSource(out);
    usageCommands(out);
    usageSettings(out);
    out << usageClosing;
    return out.str();
}

std::string composeNameList()
{
    std::ostringstream out;
    out << "Every name the options take, with its value (any letter case; the start of any word of a\n"
           "name is enough when no other name has a word starting so):\n";
    // Holds the stream by reference, so a heading lands right after the rows already written; its
    // leading newline leaves a blank line before the section.
    const auto section = [&out](const std::string& option, const std::string& what)
    { out << "\n--" << option << ": " << what << "\n"; };
    for (const auto& c : choices())
    {
        if (!takesNames(c))
            continue;
        section(optionOf(c), c.unit);
        // Two lists of one setting are used side by side: labels gives the rows, and names is
        // expected to hold those same labels first and the extra names after them. The inner loop
        // starts at labels.count for that reason; in another order, labels would be repeated or
        // extra names lost. An extra name whose value has no label is not shown.
        const auto names = namesOf(c);
        const auto labels = tavr::labels(c.id);
        for (int k = 0; k < labels.count; ++k)
        {
            const int32_t value = tavr::labelledValue(c.id, k);
            std::string line = std::to_string(value);
            // Right-aligns values of up to three characters in four columns: "7" gets 3 spaces,
            // "12" gets 2, "100" gets 1. The min keeps the result at 1 or more, so a longer value
            // still has a space before it and the unsigned subtraction cannot wrap.
            line.insert(0, 4 - std::min<size_t>(line.size(), 3), ' ');
            line += "  " + std::string(labels.names[k]);
            // Other names of the same value (the flat spelling of a key).
            for (size_t n = static_cast<size_t>(labels.count); n < names.size(); ++n)
                if (names[n].value == value)
                    line += ", " + names[n].name;
            out << line << "\n";
        }
    }
    // Starting points and transforms are not written by the loop above, so they get sections of
    // their own. Three spaces before a one-digit id and two after it put the name in the same
    // column as in the setting rows.
    section("start", "starting point");
    for (const auto& p : tavr::startingPoints)
        out << "   " << p.id << "  " << p.name << "\n";
    section("transform", "reshaping command");
    // The 9-character limit on names holds here as in usageCommands.
    for (const auto& t : transformNames)
        out << "   " << t.name << std::string(9 - std::string(t.name).size(), ' ') << t.help << "\n";
    return out.str();
}

} // namespace velto

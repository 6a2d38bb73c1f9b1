/*
 * Reads the command line into a ComposeRequest, or stops at the first bad argument with a message.
 * parseComposeArguments walks the words and hands each option to parseOption, which splits off a
 * value after "=", looks the name up among the settings and then among the other options, and
 * calls the matching parser. A parser may use up the next word as its value, so the position in
 * the list is shared with it. Rules that depend on several options, such as a scale named by the
 * key or the need for an output file, are applied after the last word.
 */
#include "compose_options.h"

#include "compose_choices.h"
#include "name_match.h"
#include "option_values.h"

#include "io/midi_export.h"
#include "model/compose.h"
#include "model/settings.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace velto
{
namespace
{
using tavr::Melody;

// A word that fits several names but means one of them to most producers: it picks that one,
// and the run notes the others.
struct PreferredName
{
    tavr::Setting id;
    const char* typed; // the whole word, any letter case
    // This is the setting's value, not a label position; takePreferred looks up the label that
    // belongs to it for the note.
    int32_t value;
};
const PreferredName preferredNames[] = {{tavr::Setting::scale, "minor", 0}};

// A key with a quality after it ("Am", "F# minor", "Cmaj") also names the scale, unless --scale
// is given.
struct KeyQuality
{
    // Written in lower case and without a leading space, because the typed text is brought to that
    // form before the comparison.
    const char* suffix;
    int32_t scale;
};
const KeyQuality keyQualities[] = {{"m", 0}, {"min", 0}, {"minor", 0}, {"maj", 1}, {"major", 1}};

// Other option names for the same setting: --bpm is --tempo.
struct OptionAlias
{
    const char* alias;
    tavr::Setting id;
};
const OptionAlias optionAliases[] = {{"bpm", tavr::Setting::tempo}};

// "minor" for --scale: the preferred value, and a note naming the other names it fits.
bool takePreferred(const Choice& choice, const OptionArgument& arg, ComposeRequest& request)
{
    for (const auto& p : preferredNames)
        if (p.id == choice.id && lowerCase(arg.value) == p.typed)
        {
            request.settings.push_back({choice.id, p.value});
            const std::string chosen = tavr::labels(choice.id).names[tavr::labelIndex(choice.id, p.value)];
            std::vector<std::string> others;
            // The matches include the chosen name itself, so it is left out of the list of others.
            for (const auto& name : matchName(arg.value, namesOf(choice)).candidates)
                if (name != chosen)
                    others.push_back(name);
            request.notes.push_back("--" + arg.option + " \"" + arg.value + "\" is taken as \"" + chosen +
                                    "\"; it also fits " + quotedList(others));
            return true;
        }
    return false;
}

// "Am": the key, and the scale its quality names. False when the text is no key with a quality.
bool takeKeyWithQuality(const Choice& choice, const OptionArgument& arg, ComposeRequest& request)
{
    if (choice.id != tavr::Setting::key)
        return false;
    const std::string typed = lowerCase(arg.value);
    // A root that fits but leaves no known quality doesn't end the search. "F# minor" also starts
    // with "f", which leaves "# minor" and fits nothing; the root "f#" leaves "minor" and gives
    // scale 0. "Bbm" gets past "b" to "bb" in the same way.
    for (const auto& root : namesOf(choice))
    {
        const std::string name = lowerCase(root.name);
        if (typed.rfind(name, 0) != 0)
            continue;
        std::string rest = typed.substr(name.size());
        // With nothing but spaces left, the search returns npos and the whole rest is erased. No
        // quality is empty, so a plain "A" is not taken here and goes on to the ordinary name
        // matching.
        rest.erase(0, rest.find_first_not_of(' '));
        for (const auto& q : keyQualities)
            if (rest == q.suffix)
            {
                request.settings.push_back({choice.id, root.value});
                // Kept apart from the settings for now, since a --scale later on the line must
                // still win.
                request.keyScale = q.scale;
                return true;
            }
    }
    return false;
}

bool parseSetting(const Choice& choice, OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!arg.takeValue(error))
        return false;
    // The special readings come first: "minor" fits several scale names, so the general matching
    // below could not settle on one.
    if (takePreferred(choice, arg, request) || takeKeyWithQuality(choice, arg, request))
        return true;
    // A setting that takes no names gets an empty list, which leaves numbers only. The model
    // judges the number while it is still 64 bits wide, before it is stored as a smaller one.
    const auto parsed = parseNamed(
        arg.option, arg.value, takesNames(choice) ? namesOf(choice) : std::vector<NamedValue>{},
        [id = choice.id](int64_t n) { return tavr::accepts(id, n); }, rangeText(choice), error);
    if (!parsed)
        return false;
    request.settings.push_back({choice.id, *parsed});
    return true;
}

// --bars 1, 2 or 4: the phrase length in bars of sixteen steps.
bool parseBars(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!arg.takeValue(error))
        return false;
    const auto n = parseNumber(arg.value);
    // A bar count is good when its steps are a labelled phrase length: 2 gives 32, which is one,
    // while 3 gives 48, which is not.
    if (!n || tavr::labelIndex(tavr::Setting::length, *n * 16) < 0)
    {
        error = badValue(arg.option, arg.value, "1, 2 or 4");
        return false;
    }
    request.settings.push_back({tavr::Setting::length, static_cast<int32_t>(*n * 16)});
    return true;
}

bool parseSeed(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!arg.takeValue(error))
        return false;
    const auto n = parseNumber(arg.value);
    // The range is checked before the cast to 32 bits, which would otherwise turn 4294967296 into
    // 0.
    if (!n || *n < 1 || *n > 4294967295LL)
    {
        error = badValue(arg.option, arg.value, "1..4294967295");
        return false;
    }
    request.seed = static_cast<uint32_t>(*n);
    return true;
}

bool parseCount(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!arg.takeValue(error))
        return false;
    const auto n = parseNumber(arg.value);
    if (!n || *n < 1 || *n > maxComposeCount)
    {
        error = badValue(arg.option, arg.value, "1.." + std::to_string(maxComposeCount));
        return false;
    }
    request.count = static_cast<int>(*n);
    // Records that a count was typed, which the number alone can't tell when it equals the
    // default.
    request.countGiven = true;
    return true;
}

bool parseCycles(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!arg.takeValue(error))
        return false;
    const auto n = parseNumber(arg.value);
    if (!n || *n < 1 || *n > tavr::maxExportCycles)
    {
        error = badValue(arg.option, arg.value, "1.." + std::to_string(tavr::maxExportCycles));
        return false;
    }
    request.cycles = static_cast<int>(*n);
    return true;
}

bool parseStart(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!arg.takeValue(error))
        return false;
    const auto id = parseNamed(
        arg.option, arg.value, startingPointNames(), [](int64_t n) { return n >= 1 && n <= 4; },
        "1..4 or a name", error);
    if (!id)
        return false;
    request.startingPoint = *id;
    return true;
}

bool parseTransform(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!arg.takeValue(error))
        return false;
    // No check for numbers is passed, and the message asks for a name only.
    const auto t = parseNamed(arg.option, arg.value, transformChoices(), nullptr, "a name", error);
    if (!t)
        return false;
    // Transforms and variations go into one list, so they keep the order in which they were typed.
    request.commands.push_back({false, static_cast<tavr::Transform>(*t)});
    return true;
}

// Catches only a value joined with "=", as in "--list=x". In "--list x" the word is not used up,
// and the main loop refuses it as an unexpected argument.
bool refuseValue(const OptionArgument& arg, std::string& error)
{
    if (!arg.hasValue)
        return true;
    error = "--" + arg.option + " takes no value";
    return false;
}

bool parseVariation(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!refuseValue(arg, error))
        return false;
    // The true marks a variation; parseTransform puts false there.
    request.commands.push_back({true, tavr::Transform::reverse});
    return true;
}

bool parseList(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!refuseValue(arg, error))
        return false;
    request.list = true;
    return true;
}

bool parseIn(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!arg.takeValue(error))
        return false;
    if (arg.value.empty())
    {
        error = badValue(arg.option, arg.value, "a phrase file");
        return false;
    }
    request.inFile = arg.value;
    return true;
}

bool parseMid(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!arg.takeValue(error))
        return false;
    // The name as typed is kept beside the file name that outputName works out from it.
    request.midTyped = arg.value;
    return outputName(arg.option, arg.value, "mid", request.midFile, error);
}

bool parseVelto(OptionArgument& arg, ComposeRequest& request, std::string& error)
{
    if (!arg.takeValue(error))
        return false;
    request.veltoTyped = arg.value;
    return outputName(arg.option, arg.value, "velto", request.veltoFile, error);
}

// The options besides the settings, each with what it reads.
struct OptionKind
{
    const char* name;
    // The parsers share one signature so that the table can hold them as plain function pointers.
    bool (*parse)(OptionArgument&, ComposeRequest&, std::string&);
};

const OptionKind optionKinds[] = {
    {"bars", parseBars},
    {"seed", parseSeed},
    {"count", parseCount},
    {"cycles", parseCycles},
    {"start", parseStart},
    {"transform", parseTransform},
    {"variation", parseVariation},
    {"list", parseList},
    {"in", parseIn},
    {"mid", parseMid},
    {"velto", parseVelto},
};

// Every option name, for telling what a mistyped one was meant to be.
std::vector<std::string> optionNames()
{
    // "help" is added by hand because the main loop handles it and no table lists it.
    std::vector<std::string> names{"help"};
    for (const auto& c : choices())
        names.push_back(optionOf(c));
    for (const auto& alias : optionAliases)
        names.push_back(alias.alias);
    for (const auto& kind : optionKinds)
        names.push_back(kind.name);
    return names;
}

// One argument starting with "--", with the next one when it takes it as its value.
bool parseOption(const std::vector<std::string>& args, size_t& i, ComposeRequest& request, std::string& error)
{
    const std::string& arg = args[i];
    OptionArgument option{args, i, arg.substr(2)};
    if (const auto eq = option.option.find('='); eq != std::string::npos)
    {
        // The value is cut out before the name is shortened, as both come from the same string.
        // The first "=" splits it, so "--mid=a=b.mid" gives "mid" and "a=b.mid".
        option.value = option.option.substr(eq + 1);
        option.option = option.option.substr(0, eq);
        option.hasValue = true;
    }

    // The alias is resolved in a copy, so messages still name the option as typed: --bpm, not
    // --tempo.
    std::string setting = option.option;
    for (const auto& alias : optionAliases)
        if (setting == alias.alias)
            setting = tavr::info(alias.id).name;
    const auto choice = std::find_if(choices().begin(), choices().end(),
                                     [&setting](const Choice& c) { return setting == optionOf(c); });
    if (choice != choices().end())
        return parseSetting(*choice, option, request, error);
    for (const auto& kind : optionKinds)
        if (option.option == kind.name)
            return kind.parse(option, request, error);
    error = "unknown option \"" + arg + "\"";
    // An empty answer means that no name is near enough, and the message then offers none.
    if (const std::string meant = nearestName(option.option, optionNames()); !meant.empty())
        error += "; did you mean --" + meant + "?";
    error += " (see --help)";
    return false;
}
} // namespace

// Expects the arguments without the program's name, as each word from the first on is read as an
// option. On false the request may be partly filled and should not be used.
bool parseComposeArguments(const std::vector<std::string>& args, ComposeRequest& request, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            request.help = true;
            // Reading goes on after --help, so a bad argument behind it is still reported.
            continue;
        }
        if (arg.rfind("--", 0) != 0)
        {
            error = "unexpected argument \"" + arg + "\" (options start with --; see --help)";
            return false;
        }
        if (!parseOption(args, i, request, error))
            return false;
    }
    // "Am" names the scale only where --scale does not.
    const bool scaleGiven =
        std::any_of(request.settings.begin(), request.settings.end(),
                    [](const ComposeRequest::Setting& s) { return s.id == tavr::Setting::scale; });
    // Added after the loop, so the order of --key and --scale on the line makes no difference.
    if (request.keyScale && !scaleGiven)
        request.settings.push_back({tavr::Setting::scale, *request.keyScale});
    // Help and the list need no output file; other runs must name at least one.
    if (!request.help && !request.list && request.midFile.empty() && request.veltoFile.empty())
    {
        error = "nothing to write: give --mid FILE and/or --velto FILE (see --help)";
        return false;
    }
    return true;
}

} // namespace velto

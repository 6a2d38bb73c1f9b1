#include "compose_options.h"

#include "name_match.h"

#include "io/midi_export.h"
#include "model/compose.h"
#include "model/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <sstream>

namespace velto
{
namespace
{
using tavr::Melody;

// Flat spellings of the black keys, accepted besides the sharp names of the table.
const NamedValue flatKeyNames[] = {{"Db", 1}, {"Eb", 3}, {"Gb", 6}, {"Ab", 8}, {"Bb", 10}};

// Other names producers give scales, accepted besides the table's.
const NamedValue scaleAliases[] = {{"Aeolian", 0}};

// A word that fits several names but means one of them to most producers: it picks that one,
// and the run notes the others.
struct PreferredName
{
    tavr::Setting id;
    const char* typed; // the whole word, any letter case
    int32_t value;
};
const PreferredName preferredNames[] = {{tavr::Setting::scale, "minor", 0}};

// A key with a quality after it ("Am", "F# minor", "Cmaj") also names the scale, unless --scale
// is given.
struct KeyQuality
{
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

// The four reshaping commands by the names --transform takes, with the window's buttons.
struct TransformName
{
    const char* name;
    tavr::Transform transform;
    const char* help;
};

const TransformName transformNames[] = {
    {"reverse", tavr::Transform::reverse, "REVERSE: the phrase backwards"},
    {"rotate", tavr::Transform::rotate, "ROTATE: each step one step later, the last one first"},
    {"up", tavr::Transform::degreeUp, "+ DEGREE: each step a scale degree higher, within the range"},
    {"down", tavr::Transform::degreeDown, "- DEGREE: each step a scale degree lower, down to the root"},
};

// Plain decimal digits only: no sign, blank, fraction or exponent.
std::optional<int64_t> parseNumber(const std::string& text)
{
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A setting given on the command line: by its value or, for the named ones, by its label (any
// letter case). What it takes comes from the setting itself; only the help line is the
// composer's own.
struct Choice
{
    tavr::Setting id;
    const char* unit; // shown after the values in --help
};

const std::vector<Choice>& choices()
{
    using tavr::Setting;
    static const std::vector<Choice> table{
        {Setting::key, "root note; flat names (Db, Eb, ...) work too"},
        {Setting::octave, "register"},
        {Setting::scale, "scale"},
        {Setting::harmony, "extra voices of every note"},
        {Setting::progression, "chord progression (used when composing)"},
        {Setting::length, "steps; 16, 32 and 64 are one, two and four bars"},
        {Setting::contour, "melodic contour"},
        {Setting::range, "octaves available to the melody"},
        {Setting::density, "percent of steps that sound"},
        {Setting::accents, "percent chance of an accent"},
        {Setting::slides, "percent chance of a slide"},
        {Setting::gate, "note length in percent of a step"},
        {Setting::swing, "delay of odd steps in percent of a step"},
        {Setting::tempo, "beats per minute, written into the MIDI file"},
        {Setting::ccNumber, "controller the steps' CC values are sent to (74: filter cutoff)"},
    };
    return table;
}

const char* optionOf(const Choice& c)
{
    return tavr::info(c.id).name;
}

// Labels name values only where they are not numbers already (the phrase length, the pitch
// range and the controller are given as numbers).
bool takesNames(const Choice& c)
{
    return tavr::labels(c.id).count > 0 && c.id != tavr::Setting::length && c.id != tavr::Setting::range &&
           c.id != tavr::Setting::ccNumber;
}

std::string rangeText(const Choice& c)
{
    const auto& info = tavr::info(c.id);
    std::string text = std::to_string(info.low) + ".." + std::to_string(info.high);
    if (takesNames(c))
        text += " or a name";
    return text;
}

std::vector<NamedValue> namesOf(const Choice& c)
{
    std::vector<NamedValue> names;
    const auto labels = tavr::labels(c.id);
    for (int k = 0; k < labels.count; ++k)
        names.push_back({labels.names[k], tavr::labelledValue(c.id, k)});
    if (c.id == tavr::Setting::key)
        names.insert(names.end(), std::begin(flatKeyNames), std::end(flatKeyNames));
    if (c.id == tavr::Setting::scale)
        names.insert(names.end(), std::begin(scaleAliases), std::end(scaleAliases));
    return names;
}

std::vector<NamedValue> startingPointNames()
{
    std::vector<NamedValue> names;
    for (const auto& p : tavr::startingPoints)
        names.push_back({p.name, p.id});
    return names;
}

std::vector<NamedValue> transformChoices()
{
    std::vector<NamedValue> names;
    for (const auto& t : transformNames)
        names.push_back({t.name, static_cast<int32_t>(t.transform)});
    return names;
}

std::vector<std::string> justNames(const std::vector<NamedValue>& names)
{
    std::vector<std::string> out;
    for (const auto& n : names)
        out.push_back(n.name);
    return out;
}

std::string badValue(const std::string& option, const std::string& value, const std::string& valid)
{
    return "--" + option + ": \"" + value + "\" is not valid; expected " + valid;
}

// A value typed as a number (when `numbers` takes it) or as a name of the list.
std::optional<int32_t> parseNamed(const std::string& option, const std::string& text,
                                  const std::vector<NamedValue>& names,
                                  const std::function<bool(int64_t)>& numbers, const std::string& valid,
                                  std::string& error)
{
    if (const auto n = parseNumber(text); n && numbers != nullptr)
    {
        if (numbers(*n))
            return static_cast<int32_t>(*n);
    }
    else if (const auto match = matchName(text, names); match.kind == NameMatch::Kind::unique)
        return match.value;
    else if (match.kind == NameMatch::Kind::ambiguous)
    {
        error = "--" + option + ": \"" + text +
                "\" fits more than one name: " + quotedList(match.candidates) +
                "; type more of the one you mean";
        return std::nullopt;
    }
    error = badValue(option, text, valid + (names.empty() ? "" : ": " + quotedList(justNames(names))));
    return std::nullopt;
}

// Adds the extension when the name has none; another extension is refused.
bool outputName(const std::string& option, const std::string& value, const std::string& ext, std::string& out,
                std::string& error)
{
    const auto slash = value.find_last_of('/');
    const std::string base = slash == std::string::npos ? value : value.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
    {
        error = badValue(option, value, "a file name ending in ." + ext);
        return false;
    }
    const auto dot = base.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        out = value + "." + ext;
    else if (lowerCase(base.substr(dot + 1)) == ext)
        out = value;
    else
    {
        error = badValue(option, value, "a file name ending in ." + ext);
        return false;
    }
    return true;
}

// One option as typed: its name, and its value after '=' or, when it needs one, in the next
// argument.
struct OptionArgument
{
    const std::vector<std::string>& args;
    size_t& index;
    std::string option;
    std::string value;
    bool hasValue = false;

    bool takeValue(std::string& error)
    {
        if (hasValue)
            return true;
        // A following option is never taken as the value ("--seed --mid x" lacks a seed).
        if (index + 1 >= args.size() || args[index + 1].rfind("--", 0) == 0)
        {
            error = "--" + option + " needs a value (see --help)";
            return false;
        }
        value = args[++index];
        return true;
    }
};

// "minor" for --scale: the preferred value, and a note naming the other names it fits.
bool takePreferred(const Choice& choice, const OptionArgument& arg, ComposeRequest& request)
{
    for (const auto& p : preferredNames)
        if (p.id == choice.id && lowerCase(arg.value) == p.typed)
        {
            request.settings.push_back({choice.id, p.value});
            const std::string chosen = tavr::labels(choice.id).names[tavr::labelIndex(choice.id, p.value)];
            std::vector<std::string> others;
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
    for (const auto& root : namesOf(choice))
    {
        const std::string name = lowerCase(root.name);
        if (typed.rfind(name, 0) != 0)
            continue;
        std::string rest = typed.substr(name.size());
        rest.erase(0, rest.find_first_not_of(' '));
        for (const auto& q : keyQualities)
            if (rest == q.suffix)
            {
                request.settings.push_back({choice.id, root.value});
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
    if (takePreferred(choice, arg, request) || takeKeyWithQuality(choice, arg, request))
        return true;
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
    const auto t = parseNamed(arg.option, arg.value, transformChoices(), nullptr, "a name", error);
    if (!t)
        return false;
    request.commands.push_back({false, static_cast<tavr::Transform>(*t)});
    return true;
}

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
        option.value = option.option.substr(eq + 1);
        option.option = option.option.substr(0, eq);
        option.hasValue = true;
    }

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
    if (const std::string meant = nearestName(option.option, optionNames()); !meant.empty())
        error += "; did you mean --" + meant + "?";
    error += " (see --help)";
    return false;
}
} // namespace

bool parseComposeArguments(const std::vector<std::string>& args, ComposeRequest& request, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            request.help = true;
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
    if (request.keyScale && !scaleGiven)
        request.settings.push_back({tavr::Setting::scale, *request.keyScale});
    if (!request.help && !request.list && request.midFile.empty() && request.veltoFile.empty())
    {
        error = "nothing to write: give --mid FILE and/or --velto FILE (see --help)";
        return false;
    }
    return true;
}

namespace
{
// A help line: the option column, then the text, continued lines indented under it.
void helpLine(std::ostringstream& out, std::string head, const std::string& text)
{
    head = "  " + head;
    head.resize(std::max<size_t>(head.size() + 2, 29), ' ');
    out << head << text << "\n";
}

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
    for (int k = 0; k < names.count; ++k)
        out << indent << tavr::labelledValue(c.id, k) << " \"" << names.names[k] << "\"\n";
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
    const auto section = [&out](const std::string& option, const std::string& what)
    { out << "\n--" << option << ": " << what << "\n"; };
    for (const auto& c : choices())
    {
        if (!takesNames(c))
            continue;
        section(optionOf(c), c.unit);
        const auto names = namesOf(c);
        const auto labels = tavr::labels(c.id);
        for (int k = 0; k < labels.count; ++k)
        {
            const int32_t value = tavr::labelledValue(c.id, k);
            std::string line = std::to_string(value);
            line.insert(0, 4 - std::min<size_t>(line.size(), 3), ' ');
            line += "  " + std::string(labels.names[k]);
            // Other names of the same value (the flat spelling of a key).
            for (size_t n = static_cast<size_t>(labels.count); n < names.size(); ++n)
                if (names[n].value == value)
                    line += ", " + names[n].name;
            out << line << "\n";
        }
    }
    section("start", "starting point");
    for (const auto& p : tavr::startingPoints)
        out << "   " << p.id << "  " << p.name << "\n";
    section("transform", "reshaping command");
    for (const auto& t : transformNames)
        out << "   " << t.name << std::string(9 - std::string(t.name).size(), ' ') << t.help << "\n";
    return out.str();
}

} // namespace velto

#include "compose_options.h"

#include "model/compose.h"
#include "model/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace velto
{
namespace
{
using tavr::Melody;

// Flat spellings of the black keys, accepted besides the sharp names of the table.
const char* const flatKeyNames[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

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
        {Setting::length, "steps: one, two or four bars"},
        {Setting::style, "melodic contour"},
        {Setting::range, "octaves available to the melody"},
        {Setting::density, "percent of steps that sound"},
        {Setting::accents, "percent chance of an accent"},
        {Setting::slides, "percent chance of a slide"},
        {Setting::gate, "note length in percent of a step"},
        {Setting::swing, "delay of odd steps in percent of a step"},
        {Setting::tempo, "beats per minute, written into the MIDI file"},
    };
    return table;
}

const char* optionOf(const Choice& c)
{
    return tavr::info(c.id).name;
}

// Labels name values only where they are not numbers already (the phrase length and the pitch
// range are given as numbers).
bool takesNames(const Choice& c)
{
    return tavr::labels(c.id).count > 0 && c.id != tavr::Setting::length && c.id != tavr::Setting::range;
}

std::string rangeText(const Choice& c)
{
    const auto& info = tavr::info(c.id);
    std::string text;
    if (info.listed != nullptr)
    {
        for (int k = 0; k < info.listedCount; ++k)
            text += std::to_string(info.listed[k]) + (k + 2 < info.listedCount   ? ", "
                                                      : k + 1 < info.listedCount ? " or "
                                                                                 : "");
        return text;
    }
    text = std::to_string(info.low) + ".." + std::to_string(info.high);
    if (takesNames(c))
        text += " or a name";
    return text;
}

std::optional<int> parseChoice(const Choice& c, const std::string& text)
{
    if (const auto n = parseNumber(text))
        return tavr::accepts(c.id, *n) ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
    if (!takesNames(c))
        return std::nullopt;
    const std::string wanted = lower(text);
    const auto names = tavr::labels(c.id);
    for (int k = 0; k < names.count; ++k)
        if (lower(names.names[k]) == wanted)
            return tavr::valueAt(c.id, k);
    if (c.id == tavr::Setting::key)
        for (int i = 0; i < 12; ++i)
            if (lower(flatKeyNames[i]) == wanted)
                return i;
    return std::nullopt;
}

std::optional<int> parseStartingPoint(const std::string& text)
{
    if (const auto n = parseNumber(text))
        return (*n >= 1 && *n <= 4) ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
    for (const auto& p : tavr::startingPoints)
        if (lower(p.name) == lower(text))
            return p.id;
    return std::nullopt;
}

std::string badValue(const std::string& option, const std::string& value, const std::string& valid)
{
    return "--" + option + ": \"" + value + "\" is not valid; expected " + valid;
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
    else if (lower(base.substr(dot + 1)) == ext)
        out = value;
    else
    {
        error = badValue(option, value, "a file name ending in ." + ext);
        return false;
    }
    return true;
}
} // namespace

bool parseComposeArguments(const std::vector<std::string>& args, ComposeRequest& request, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        std::string arg = args[i];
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
        std::string option = arg.substr(2);
        std::string value;
        bool hasValue = false;
        if (const auto eq = option.find('='); eq != std::string::npos)
        {
            value = option.substr(eq + 1);
            option = option.substr(0, eq);
            hasValue = true;
        }

        const auto takeValue = [&]() -> bool
        {
            if (hasValue)
                return true;
            // A following option is never taken as the value ("--seed --mid x" lacks a seed).
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
            {
                error = "--" + option + " needs a value (see --help)";
                return false;
            }
            value = args[++i];
            return true;
        };

        const auto choice = std::find_if(choices().begin(), choices().end(),
                                         [&option](const Choice& c) { return option == optionOf(c); });
        if (choice != choices().end())
        {
            if (!takeValue())
                return false;
            const auto parsed = parseChoice(*choice, value);
            if (!parsed)
            {
                error = badValue(option, value, rangeText(*choice));
                return false;
            }
            request.settings.push_back({choice->id, *parsed});
        }
        else if (option == "seed")
        {
            if (!takeValue())
                return false;
            const auto n = parseNumber(value);
            if (!n || *n < 1 || *n > 4294967295LL)
            {
                error = badValue(option, value, "1..4294967295");
                return false;
            }
            request.seed = static_cast<uint32_t>(*n);
        }
        else if (option == "count")
        {
            if (!takeValue())
                return false;
            const auto n = parseNumber(value);
            if (!n || *n < 1 || *n > maxComposeCount)
            {
                error = badValue(option, value, "1.." + std::to_string(maxComposeCount));
                return false;
            }
            request.count = static_cast<int>(*n);
            request.countGiven = true;
        }
        else if (option == "start")
        {
            if (!takeValue())
                return false;
            const auto id = parseStartingPoint(value);
            if (!id)
            {
                error = badValue(option, value, "1..4 or a starting point name");
                return false;
            }
            request.startingPoint = *id;
        }
        else if (option == "in")
        {
            if (!takeValue())
                return false;
            if (value.empty())
            {
                error = badValue(option, value, "a phrase file");
                return false;
            }
            request.inFile = value;
        }
        else if (option == "mid")
        {
            if (!takeValue() || !outputName(option, value, "mid", request.midFile, error))
                return false;
        }
        else if (option == "velto")
        {
            if (!takeValue() || !outputName(option, value, "velto", request.veltoFile, error))
                return false;
        }
        else
        {
            error = "unknown option \"" + arg + "\" (see --help)";
            return false;
        }
    }
    if (!request.help && request.midFile.empty() && request.veltoFile.empty())
    {
        error = "nothing to write: give --mid FILE and/or --velto FILE (see --help)";
        return false;
    }
    return true;
}

std::string composeUsage()
{
    std::ostringstream out;
    out << "Usage: velto-compose [options] --mid FILE | --velto FILE\n"
           "\n"
           "Composes step melodies with the model of Tavrin VELTO and writes them as Standard MIDI\n"
           "Files (.mid, format 0, 960 ticks per quarter note) and/or phrase files (.velto) that the\n"
           "instrument opens with OPEN PHRASE. The same settings and seed always give the same phrase,\n"
           "here and in the instrument.\n"
           "\n"
           "Where the phrase comes from (default: the instrument's opening settings, seed 1):\n"
           "  --in FILE                  start from a phrase file; its steps are kept unless --seed, "
           "--start\n"
           "                             or --count asks for new ones (locked steps are always kept)\n"
           "  --start ID                 starting point, applied before the settings below: 1..4 or a name\n";
    for (const auto& p : tavr::startingPoints)
        out << "                             " << p.id << " \"" << p.name << "\"\n";
    out << "  --seed N                   1..4294967295: composes the phrase from this seed\n"
           "  --count N                  1.."
        << maxComposeCount
        << ": writes N phrases from consecutive seeds; each file name then\n"
           "                             gets \"-SEED\" before its extension\n"
           "\n"
           "Settings (each one overrides the starting point and the phrase file):\n";
    for (const auto& c : choices())
    {
        std::string head = "  --" + std::string(optionOf(c)) + " " + rangeText(c);
        head.resize(std::max<size_t>(head.size() + 2, 29), ' ');
        out << head << c.unit << "\n";
        if (!takesNames(c))
            continue;
        const auto names = tavr::labels(c.id);
        if (c.id == tavr::Setting::key)
        {
            out << "                             ";
            for (int k = 0; k < names.count; ++k)
                out << tavr::valueAt(c.id, k) << " " << names.names[k] << (k + 1 < names.count ? ", " : "\n");
            continue;
        }
        for (int k = 0; k < names.count; ++k)
            out << "                             " << tavr::valueAt(c.id, k) << " \"" << names.names[k]
                << "\"\n";
    }
    out << "\n"
           "Output (extension added when missing):\n"
           "  --mid FILE                 write the phrase as a Standard MIDI File (.mid)\n"
           "  --velto FILE               write the phrase file (.velto)\n"
           "  --help                     show this text\n"
           "\n"
           "Options take their value as the next argument or after '=' (--seed=42).\n"
           "Every file is written completely beside its target before any target is replaced; on any\n"
           "error nothing is written and no file changes. A folder is never replaced. The paths\n"
           "written are printed, one per line.\n"
           "\n"
           "Exit status: 0 written, 1 a file could not be read or written, 2 a bad option or value.\n"
           "\n"
           "Examples:\n"
           "  velto-compose --start \"Goa spiral\" --key F# --seed 7 --mid goa.mid\n"
           "  velto-compose --scale \"Natural minor\" --length 64 --count 8 --seed 100 --velto ideas\n"
           "  velto-compose --in phrase.velto --tempo 138 --mid phrase.mid\n";
    return out.str();
}

} // namespace velto

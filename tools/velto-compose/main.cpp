// velto-compose: composes phrases from the command line with the instrument's own model code.

#include "compose_options.h"

#include "io/midi_export.h"
#include "io/phrase_file.h"
#include "io/refusal_notices.h"
#include "io/safe_write.h"
#include "model/commands.h"
#include "model/compose.h"
#include "model/initial_melody.h"
#include "model/transforms.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace
{
using tavr::Melody;

juce::File typedFile(const std::string& name)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(name));
}

// The name of one phrase of a run: as given for a single phrase, else with its number in the
// run (variations of one phrase: 01, 02, ...) or its seed, padded with zeros to `width` digits
// so that the files of a run sort.
juce::File targetFile(const std::string& name, int count, juce::int64 number, int width)
{
    const juce::File file = typedFile(name);
    if (count == 1)
        return file;
    return file.getSiblingFile(file.getFileNameWithoutExtension() + "-" +
                               juce::String(number).paddedLeft('0', width) + file.getFileExtension());
}

// A typed output name that cannot be a file of the run: a folder, or a name in a folder that
// does not exist. Caught before anything is composed, as a bad value.
bool checkOutputName(const char* option, const std::string& typed, const std::string& withExtension,
                     std::string& error)
{
    if (typed.empty())
        return true;
    const juce::File given = typedFile(typed);
    if (given.isDirectory())
    {
        error = std::string("--") + option + ": \"" + typed +
                "\" is a folder; name a file in it, such as \"" +
                given.getChildFile(juce::String("phrase.") + option).getFullPathName().toStdString() +
                "\"; nothing written";
        return false;
    }
    const juce::File folder = typedFile(withExtension).getParentDirectory();
    if (!folder.isDirectory())
    {
        error = std::string("--") + option + ": the folder \"" + folder.getFullPathName().toStdString() +
                "\" does not exist; create it first; nothing written";
        return false;
    }
    return true;
}

// A command of the run on the phrase, followed by what the window's session does after every
// command: steps above the range are lowered.
void runCommand(const velto::ComposeRequest::Command& command, Melody& melody)
{
    if (command.variation)
        tavr::vary(melody);
    else
        tavr::transformSteps(melody, command.transform);
    tavr::lowerToRange(melody);
}

bool phraseBytes(const Melody& melody, juce::MemoryBlock& bytes)
{
    if (!tavr::isValid(melody))
        return false;
    juce::MemoryOutputStream out(bytes, false);
    return tavr::writePhrase(melody, out);
}

int fail(int status, const std::string& message)
{
    std::cerr << "velto-compose: " << message << "\n";
    return status;
}

// The phrase every phrase of the run starts from: the file's or the one a fresh instrument opens
// with, then the starting point and the settings given. Returns the exit status of a file that
// cannot be read (2 for a file of a newer format), else 0.
int startingPhrase(const velto::ComposeRequest& request, Melody& base, std::string& error)
{
    base = tavr::initialMelody();
    if (!request.inFile.empty())
    {
        const juce::File in =
            juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(request.inFile));
        const tavr::ReadResult read = tavr::loadPhraseFile(in, base);
        if (read.outcome == tavr::ReadResult::Outcome::newer)
        {
            error = tavr::phraseRefusedNotice(read).toStdString();
            return 2;
        }
        if (!read)
        {
            error = "--in: cannot read \"" + request.inFile +
                    "\": missing, larger than 65536 bytes or not a valid phrase file";
            return 1;
        }
    }
    if (request.startingPoint != 0)
        tavr::applyStartingPointSettings(base, request.startingPoint);
    for (const auto& s : request.settings)
        tavr::valueOf(base, s.id) = s.value;
    // Composing or a command lowers unlocked steps above a narrower range, dormant ones
    // included, as a settings change or a starting point does in the window.
    if (request.reshapes())
        tavr::lowerToRange(base);
    return 0;
}

// Every phrase of the run, from consecutive seeds. False when the steps do not fit.
bool composePhrases(const velto::ComposeRequest& request, const Melody& base, std::vector<Melody>& phrases,
                    std::string& error)
{
    uint32_t seed = request.seed.value_or(base.seed);
    for (int n = 0; n < request.count; ++n, seed = tavr::nextSeed(seed))
    {
        Melody melody = base;
        melody.seed = seed;
        if (request.composes())
            tavr::composeSteps(melody, seed, false);
        if (!tavr::isValid(melody))
        {
            error = "the " + std::string(request.reshapes() ? "locked steps" : "steps") + " of \"" +
                    request.inFile + "\" do not fit the --scale or --range given" +
                    (request.reshapes() ? "" : "; add --seed to compose new steps");
            return false;
        }
        for (const auto& command : request.commands)
            runCommand(command, melody);
        phrases.push_back(melody);
    }
    return true;
}

// The target and the bytes of every file of the run, in the order they are printed.
bool buildOutputs(const velto::ComposeRequest& request, const std::vector<Melody>& phrases,
                  std::vector<tavr::PendingFile>& outputs, std::string& error)
{
    // Variations of one phrase are numbered 01..N; other runs go by seed.
    const bool numbered = request.varies() && !request.composes();
    int width = numbered ? std::max(2, juce::String(request.count).length()) : 1;
    for (const auto& melody : phrases)
        width = numbered ? width : std::max(width, juce::String(melody.seed).length());
    for (size_t n = 0; n < phrases.size(); ++n)
    {
        const Melody& melody = phrases[n];
        const juce::int64 number = numbered ? static_cast<juce::int64>(n + 1) : melody.seed;
        if (!request.midFile.empty())
        {
            outputs.push_back({targetFile(request.midFile, request.count, number, width), {}});
            if (!tavr::melodyMidiBytes(melody, request.cycles, outputs.back().bytes))
            {
                error = "cannot build the MIDI file";
                return false;
            }
        }
        if (!request.veltoFile.empty())
        {
            outputs.push_back({targetFile(request.veltoFile, request.count, number, width), {}});
            if (!phraseBytes(melody, outputs.back().bytes))
            {
                error = "cannot build the phrase file";
                return false;
            }
        }
    }
    return true;
}

int run(const std::vector<std::string>& args)
{
    velto::ComposeRequest request;
    std::string error;
    if (!velto::parseComposeArguments(args, request, error))
        return fail(2, error);
    if (request.help)
    {
        std::cout << velto::composeUsage();
        return 0;
    }
    if (request.list)
    {
        std::cout << velto::composeNameList();
        return 0;
    }
    if (!checkOutputName("mid", request.midTyped, request.midFile, error) ||
        !checkOutputName("velto", request.veltoTyped, request.veltoFile, error))
        return fail(2, error);
    for (const auto& note : request.notes)
        std::cerr << "velto-compose: note: " << note << "\n";

    Melody base;
    if (const int status = startingPhrase(request, base, error); status != 0)
        return fail(status, error);
    // Every phrase and every file's bytes are made before the first file is touched.
    std::vector<Melody> phrases;
    if (!composePhrases(request, base, phrases, error))
        return fail(2, error);
    std::vector<tavr::PendingFile> outputs;
    if (!buildOutputs(request, phrases, outputs, error))
        return fail(1, error);
    for (const auto& o : outputs)
        if (o.target.isDirectory())
            return fail(2,
                        "\"" + o.target.getFullPathName().toStdString() + "\" is a folder; nothing written");

    // All files of the run or none: a failure puts back whatever this run had replaced.
    juce::String writeError;
    if (!tavr::replaceFilesTogether(outputs, writeError))
        return fail(1, writeError.toStdString() + "; nothing written");
    for (const auto& o : outputs)
        std::cout << o.target.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return run(args);
}

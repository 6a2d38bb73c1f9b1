// velto-vst3-host: loads the "Tavrin VELTO.vst3" bundle as a DAW would and checks it.
//
//   velto-vst3-host check <bundle>   identity, parameters and playback of a fresh instance
//   velto-vst3-host state <bundle>   state saved from one instance and restored into another
//   velto-vst3-host transport <bundle>  playback on a transport that rounds its positions
//   velto-vst3-host expression <bundle> a phrase using every step field plays its exported notes
//   velto-vst3-host length <bundle>  a 13-step phrase loops every 3.25 beats on the host's grid
//   velto-vst3-host controllers <bundle> a phrase's controller values are sent as its export holds
//   velto-vst3-host keys <bundle>    a keyboard played into the instance transposes the phrase
//   velto-vst3-host save-state <bundle> <phrase.velto> <out>
//                                    a project's state of an instance playing that phrase
//   velto-vst3-host replay <bundle> <state> [expected]
//                                    what an instance restored from a saved state holds and plays,
//                                    or whether it is what `expected` says
//   velto-vst3-host bench <bundle> <null bundle> [repetitions] [seconds]
//                                    processBlock cost beside the null plug-in's (make bench)
//
// Exit status 0 when every check passed, 1 when one failed, 2 for a usage error or a bundle
// that does not load.

#include "bench.h"
#include "expression_checks.h"
#include "fixture_checks.h"
#include "host_checks.h"
#include "key_checks.h"
#include "state_checks.h"
#include "transport_checks.h"

#include <iostream>

namespace
{
int usage()
{
    std::cerr
        << "usage: velto-vst3-host check|state|transport|expression|length|controllers|keys <bundle.vst3>\n"
           "       velto-vst3-host save-state <bundle.vst3> <phrase.velto> <out>\n"
           "       velto-vst3-host replay <bundle.vst3> <state> [expected]\n"
           "       velto-vst3-host bench <bundle.vst3> <null bundle.vst3> [repetitions] [seconds]\n";
    return 2;
}

int runCheck(const juce::File& bundle)
{
    juce::String error;
    auto plugin = velto_host::loadBundle(bundle, 48000.0, 512, error);
    if (plugin.instance == nullptr)
    {
        std::cerr << "cannot load " << bundle.getFullPathName() << ": " << error << "\n";
        return 2;
    }

    velto_host::CheckLog log;
    velto_host::checkFactory(bundle, log);
    velto_host::checkIdentity(plugin, log);
    velto_host::checkParameters(*plugin.instance, log);
    velto_host::checkPlayback(*plugin.instance, log);
    plugin.instance.reset();

    std::cout << log.passed << " passed, " << log.failed << " failed\n";
    return log.failed == 0 ? 0 : 1;
}
int runChecks(void (*checks)(const juce::File&, velto_host::CheckLog&), const juce::File& bundle)
{
    velto_host::CheckLog log;
    checks(bundle, log);
    std::cout << log.passed << " passed, " << log.failed << " failed\n";
    return log.failed == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI framework;
    if (argc < 3)
        return usage();
    const juce::String mode(argv[1]);
    const juce::File bundle = juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]);
    if (mode == "bench" && argc >= 4)
        return velto_host::runBench(bundle, juce::File::getCurrentWorkingDirectory().getChildFile(argv[3]),
                                    argc, argv, 4);
    const auto here = juce::File::getCurrentWorkingDirectory();
    if (mode == "save-state" && argc == 5)
        return velto_host::saveFixtureState(bundle, here.getChildFile(argv[3]), here.getChildFile(argv[4]))
                   ? 0
                   : 1;
    if (mode == "replay" && (argc == 4 || argc == 5))
        return velto_host::replayState(bundle, here.getChildFile(argv[3]),
                                       argc == 5 ? here.getChildFile(argv[4]) : juce::File());
    if (argc != 3)
        return usage();
    if (mode == "check")
        return runCheck(bundle);
    if (mode == "state")
        return runChecks(velto_host::checkState, bundle);
    if (mode == "transport")
        return runChecks(velto_host::checkRoundedTransport, bundle);
    if (mode == "expression")
        return runChecks(velto_host::checkExpression, bundle);
    if (mode == "length")
        return runChecks(velto_host::checkOddLength, bundle);
    if (mode == "controllers")
        return runChecks(velto_host::checkControllers, bundle);
    if (mode == "keys")
        return runChecks(velto_host::checkKeys, bundle);
    return usage();
}

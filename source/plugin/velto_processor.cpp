/*
 * Connects the host's calls to the playback engine and the editing session. Preparing, releasing
 * and processing blocks go to playback, while the melody is asked of the session. A new editor
 * works on the processor's own members, so what it edits is what plays.
 */
#include "plugin/velto_processor.h"

#include "editor/velto_editor.h"
#include "engine/parameters.h"
#include "model/initial_melody.h"
#include "plugin/standalone_devices.h"

namespace
{
velto::ParameterValues rawValues(juce::AudioProcessorValueTreeState& state)
{
    velto::ParameterValues values;
    // Stores the pointer to each parameter's atomic value, not a copy of the number, so later
    // changes are seen through it. The pointers belong to the parameter state, which must outlive
    // them. The slot comes from the table entry's own index, so the table's order does not matter.
    for (const auto& p : tavr::hostParameterTable)
        values.raw[static_cast<size_t>(p.parameter)] = state.getRawParameterValue(p.id);
    return values;
}
} // namespace

// Members are built in the order the class declares them, not the order written here: playback
// needs the parameter state's values, and the session needs playback's melodies. Moving a
// declaration in the header could hand over an object not yet built.
VeltoProcessor::VeltoProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Preview", juce::AudioChannelSet::stereo(), true)),
      state(*this, nullptr, "VELTO", parameters()), playback(tavr::initialMelody(), rawValues(state)),
      editing(playback.melodies())
{
}

VeltoProcessor::~VeltoProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout VeltoProcessor::parameters()
{
    return velto::parameterLayout();
}

const juce::String VeltoProcessor::getName() const
{
    return "Tavrin VELTO";
}

double VeltoProcessor::getTailLengthSeconds() const
{
    return 0.05;
}

bool VeltoProcessor::acceptsMidi() const
{
    return true; // a keyboard transposes the phrase; other input passes through
}

bool VeltoProcessor::producesMidi() const
{
    return true;
}

bool VeltoProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* VeltoProcessor::createEditor()
{
    // The notice function captures this processor, so the context may be used only while the
    // processor lives.
    velto::EditorContext context{editing, playback, state, window, files, cycles};
    context.refusedStateNotice = [this] { return refused.take(); };
    // A host runs its plug-ins' blocks; the standalone application only while its device does.
    if (wrapperType == wrapperType_Standalone)
        context.audioDeviceOpen = velto::standaloneAudioDeviceOpen;
    return new VeltoEditor(*this, context);
}

bool VeltoProcessor::hasEditor() const
{
    return true;
}

int VeltoProcessor::getNumPrograms()
{
    return 1;
}

int VeltoProcessor::getCurrentProgram()
{
    return 0;
}

void VeltoProcessor::setCurrentProgram(int) {}

const juce::String VeltoProcessor::getProgramName(int)
{
    return "Phrase";
}

void VeltoProcessor::changeProgramName(int, const juce::String&) {}

bool VeltoProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // No input bus is declared, so the input set has to be empty. A disabled output is refused
    // too, since it equals neither mono nor stereo.
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    return input.size() == 0 &&
           (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}

void VeltoProcessor::prepareToPlay(double sampleRate, int)
{
    playback.prepare(sampleRate);
}

void VeltoProcessor::releaseResources()
{
    playback.release();
}

void VeltoProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The LV2 wrapper reports the host's position only in blocks where the transport changed.
    playback.process(buffer, midi, getPlayHead(), wrapperType == wrapperType_LV2);
}

// The session takes a spin lock here that a restore also holds while it offers its melody, so the
// audio thread could be kept waiting.
tavr::Melody VeltoProcessor::melody() const
{
    return editing.playing();
}

# The framework's LV2 client, with four small repairs, compiled in place of the original.
#
# Pins: JUCE 7.0.5 from Debian (juce-modules-source).
# Without it: LV2 hosts never tell the plug-in where their transport is, see 0 for every
# parameter, list the wrong tone choice, and lv2bench skips the plug-in (below).
# No longer needed when: configure stops here because a replaced passage is gone (each repair
# fails loudly then), or, with a repair taken out, tests/lv2 and the Ardour tests still pass.
#
# Debian's JUCE 7.0.5 LV2 client (juce_audio_plugin_client/LV2/juce_LV2_Client.cpp):
#  1. takes the position in beats only from time:beat. Ardour and jalv send time:bar and
#     time:barBeat instead, so the plug-in never learnt where the host's transport was. The
#     repaired reader falls back to bar x beatsPerBar + barBeat (in quarter notes), and refers a
#     position that arrives inside a block (Ardour sends one at a tempo change) back to the
#     block's first frame.
#  2. never answers a host's patch:Get, and reports a parameter only when its value changes, so a
#     host that asks for the values (Ardour, at load and after a restore) saw 0. The repaired
#     client reports every value at its first block, after a restored state and on patch:Get.
#  3. writes the scale points of a choice parameter on the 0..1 scale while the parameter's range
#     and default are in its own units, so "Pure sine" (2) was listed as 1.
#  4. writes Turtle that lv2_validate finds 11 errors in (doap properties on a plug-in that is no
#     doap:Project, ui:noUserResize as extension data, opts:interface as a feature, port
#     properties on parameters, an undefined preset property), and requires the options and
#     bounded-block-length features although it needs them only for the largest block: hosts
#     without them (lv2bench) skipped the plug-in. Without a bound it prepares for 8192 samples.
# Each repair replaces one exact passage; when the framework's file no longer holds a passage,
# configure stops here, and the repair has to be looked at again.

function(_velto_lv2_replace text_var old new)
    string(FIND "${${text_var}}" "${old}" first)
    string(FIND "${${text_var}}" "${old}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "The framework's LV2 client changed: this passage is not found exactly once, so the "
                            "repair in source/workarounds/lv2_client.cmake no longer applies:\n${old}")
    endif()
    string(REPLACE "${old}" "${new}" result "${${text_var}}")
    set(${text_var} "${result}" PARENT_SCOPE)
endfunction()

function(velto_repair_lv2_client)
    if(NOT TARGET juce_audio_plugin_client_LV2)
        return()
    endif()
    get_target_property(modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(wrapper "${modules}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp")
    set(client "${modules}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp")
    file(READ "${client}" text)

    # 1. The position: time:beat, else bar and beat in bar; referred back to the block's start.
    _velto_lv2_replace(text [==[
        info->setPpqPosition (parser.parseNumericAtom<double> (atomBeat));
        info->setIsPlaying (parser.parseNumericAtom<float> (atomSpeed).orFallback (0.0f) != 0.0f);
        info->setBarCount (parser.parseNumericAtom<int64_t> (atomBar));

        if (const auto parsed = parser.parseNumericAtom<int64_t> (atomFrame))
        {
            info->setTimeInSamples (*parsed);
            info->setTimeInSeconds ((double) *parsed / sampleRate);
        }
    }
]==] [==[
        info->setPpqPosition (parser.parseNumericAtom<double> (atomBeat));
        info->setIsPlaying (parser.parseNumericAtom<float> (atomSpeed).orFallback (0.0f) != 0.0f);
        info->setBarCount (parser.parseNumericAtom<int64_t> (atomBar));

        // VELTO: hosts that send the bar and the beat within it instead of time:beat.
        if (! info->getPpqPosition().hasValue())
        {
            const LV2_Atom* atomBarBeat = nullptr;
            LV2_Atom_Object_Query barQuery[] { { mLV2_TIME__barBeat, &atomBarBeat }, LV2_ATOM_OBJECT_QUERY_END };
            lv2_atom_object_query (object, barQuery);
            const auto bar = parser.parseNumericAtom<double> (atomBar);
            const auto barBeat = parser.parseNumericAtom<double> (atomBarBeat);

            if (bar.hasValue() && barBeat.hasValue() && numerator.hasValue() && denominator.hasValue()
                && *denominator > 0)
                info->setPpqPosition ((*bar * (double) *numerator + *barBeat) * 4.0 / (double) *denominator);
        }

        // VELTO: a position sent at a frame inside the block (a tempo change there) is referred
        // back to the block's first frame at its own tempo, so that the block ends where the
        // host's does.
        const auto offset = (int64_t) event->time.frames;
        const auto ppq = info->getPpqPosition();
        const auto bpm = info->getBpm();

        if (offset > 0 && ppq.hasValue() && bpm.hasValue() && sampleRate > 0.0)
            info->setPpqPosition (*ppq - (double) offset * *bpm / (60.0 * sampleRate));

        if (const auto parsed = parser.parseNumericAtom<int64_t> (atomFrame))
        {
            info->setTimeInSamples (*parsed - jmax ((int64_t) 0, offset));
            info->setTimeInSeconds ((double) *info->getTimeInSamples() / sampleRate);
        }
    }
]==])
    _velto_lv2_replace(text [==[
    X (LV2_TIME__bar)
   #undef X
]==] [==[
    X (LV2_TIME__bar)
    X (LV2_TIME__barBeat)
   #undef X
]==])

    # 2. Every parameter value reaches the host: at the first block, after a restore, on patch:Get.
    _velto_lv2_replace(text [==[
        processor.addListener (this);
    }
]==] [==[
        processor.addListener (this);
        markAllChanged();
    }

    // VELTO: the next block reports every parameter's value, changed or not.
    void markAllChanged()
    {
        for (auto* param : legacyParameters)
            stateCache.setValueAndBits ((size_t) param->getParameterIndex(), param->getValue(), newClientValue);
    }
]==])
    _velto_lv2_replace(text [==[
            patchSetHelper.processPatchSet (event, Callback { *this });
]==] [==[
            patchSetHelper.processPatchSet (event, Callback { *this });

            // VELTO: a host asking for the values (patch:Get) gets them all in this block.
            if ((event->body.type == mLV2_ATOM__Object || event->body.type == mLV2_ATOM__Blank)
                && reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype == mLV2_PATCH__Get)
                parameters.markAllChanged();
]==])
    _velto_lv2_replace(text [==[
    X (JucePluginLV2UriProgram)
]==] [==[
    X (JucePluginLV2UriProgram)
    X (LV2_ATOM__Object)
    X (LV2_ATOM__Blank)
    X (LV2_PATCH__Get)
]==])
    _velto_lv2_replace(text [==[
        processor->setStateInformation (block.getData(), (int) block.getSize());
]==] [==[
        processor->setStateInformation (block.getData(), (int) block.getSize());
        parameters.markAllChanged(); // VELTO: also the values the restore left as they were
]==])

    # 3. Scale points in the parameter's own units.
    _velto_lv2_replace(text [==[
                    const auto value = (float) i / (float) maxIndex;
                    const auto text = param.getText (value, 1024);
]==] [==[
                    const auto normalised = (float) i / (float) maxIndex;
                    const auto text = param.getText (normalised, 1024);
                    // VELTO: in the same units as the parameter's range and default.
                    const auto* ranged = dynamic_cast<const RangedAudioParameter*> (&param);
                    const auto value = ranged != nullptr ? ranged->convertFrom0to1 (normalised) : normalised;
]==])

    # 4. Clean Turtle, and only the URID map required.
    _velto_lv2_replace(text [==[
              " ;\n"
              "\tdoap:name \"" JucePlugin_Name "\" ;\n"
]==] [==[
              " , doap:Project ;\n" // VELTO: the subject of doap:maintainer and doap:release
              "\tdoap:name \"" JucePlugin_Name "\" ;\n"
]==])
    _velto_lv2_replace(text [==[
              "\tlv2:optionalFeature\n"
              "\t\tlv2:hardRTCapable ;\n"
              "\tlv2:extensionData\n"
              "\t\tstate:interface ;\n"
              "\tlv2:requiredFeature\n"
              "\t\turid:map ,\n"
              "\t\topts:options ,\n"
              "\t\tbufs:boundedBlockLength ;\n";
]==] [==[
              "\tlv2:optionalFeature\n"
              "\t\tlv2:hardRTCapable ,\n"
              "\t\topts:options ,\n"
              "\t\tbufs:boundedBlockLength ;\n"
              "\tlv2:extensionData\n"
              "\t\tstate:interface ;\n"
              "\tlv2:requiredFeature\n"
              "\t\turid:map ;\n";
]==])
    _velto_lv2_replace(text [==[
                      "\tlv2:portProperty lv2:enumeration " << (param.isBoolean() ? ", lv2:toggled " : "") << ";\n"
]==] [==[
]==])
    _velto_lv2_replace(text [==[
              "\t\topts:interface ,\n"
              "\t\tui:noUserResize ,\n" // resize and noUserResize are always present in the extension data array
              "\t\tui:resize ;\n"
]==] [==[
              "\t\topts:interface ,\n"
              "\t\tui:resize ;\n"
]==])
    _velto_lv2_replace(text [==[
              "\t\t" << resizeFeatureString << " ,\n"
              "\t\topts:interface ,\n"
              "\t\topts:options ;\n\n"
]==] [==[
              "\t\t" << resizeFeatureString << " ,\n"
              "\t\topts:options ;\n\n"
]==])
    _velto_lv2_replace(text [==[
        for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)
        {
            os << "<" << getPresetUri (i) << ">\n"
]==] [==[
        // VELTO: the state property the presets set.
        if (proc.getNumPrograms() > 0)
            os << "<" << JucePluginLV2UriProgram << ">\n"
                  "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
                  "\trdfs:label \"Program\" .\n"
                  "\n";

        for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)
        {
            os << "<" << getPresetUri (i) << ">\n"
]==])
    _velto_lv2_replace(text [==[
            const auto boundedBlockLength = hasFeature (features, LV2_BUF_SIZE__boundedBlockLength);

            if (! boundedBlockLength)
            {
                // The host doesn't provide the 'bounded block length' feature
                jassertfalse;
                return nullptr;
            }

            const auto* options = findMatchingFeatureData<const LV2_Options_Option*> (features, LV2_OPTIONS__options);

            if (options == nullptr)
            {
                // The host doesn't provide the 'options' feature
                jassertfalse;
                return nullptr;
            }

            const lv2_shared::NumericAtomParser parser { *mapFeature };
            const auto blockLengthUrid = mapFeature->map (mapFeature->handle, LV2_BUF_SIZE__maxBlockLength);
            const auto blockSize = parser.parseNumericOption<int64_t> (findMatchingOption (options, blockLengthUrid));

            if (! blockSize.hasValue())
            {
                // The host doesn't specify a maximum block size
                jassertfalse;
                return nullptr;
            }

            return new LV2PluginInstance { sampleRate, *blockSize, pathToBundle, *mapFeature };
]==] [==[
            // VELTO: a host without a bound on its blocks (no options, no bounded block length)
            // gets an instance prepared for 8192 samples.
            int64_t blockSize = 8192;
            const auto* options = findMatchingFeatureData<const LV2_Options_Option*> (features, LV2_OPTIONS__options);

            if (options != nullptr && hasFeature (features, LV2_BUF_SIZE__boundedBlockLength))
            {
                const lv2_shared::NumericAtomParser parser { *mapFeature };
                const auto blockLengthUrid = mapFeature->map (mapFeature->handle, LV2_BUF_SIZE__maxBlockLength);
                const auto bound = parser.parseNumericOption<int64_t> (findMatchingOption (options, blockLengthUrid));

                if (bound.hasValue() && *bound > 0)
                    blockSize = *bound;
            }

            return new LV2PluginInstance { sampleRate, blockSize, pathToBundle, *mapFeature };
]==])

    # Written through a copy that replaces the compiled file only when it changed, so that a new
    # configure does not rebuild the wrapper.
    set(repaired "${CMAKE_BINARY_DIR}/lv2-client/juce_LV2_Client.cpp")
    file(WRITE "${repaired}.new" "${text}")
    configure_file("${repaired}.new" "${repaired}" COPYONLY)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${client}")

    # The LV2 wrapper target compiles the repaired copy instead of the framework's file.
    get_target_property(sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list(FIND sources "${wrapper}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The framework's LV2 wrapper source is no longer ${wrapper}: source/workarounds/lv2_client.cmake "
                            "needs to be looked at again.")
    endif()
    list(REMOVE_AT sources ${at})
    list(APPEND sources "${repaired}")
    set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

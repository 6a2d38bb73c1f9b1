# The framework's modules, each compiled once.
#
# The framework's CMake module targets carry their module's source file, so that every target
# linking one compiles it again. Here the sources are taken off the module targets, which keep
# their include paths, definitions and system libraries, and are compiled in exactly one place:
#   velto_framework_base  core, events, data structures and audio basics: what the model, io and
#                         the command-line composer need, without any GUI or audio device code
#   velto_framework_app   everything else (graphics, GUI, audio processors and devices), built
#                         with the plug-in target's definitions, as the framework expects
# velto_compile_modules() compiles modules into targets that need their own build of them (the
# VST3 host tool, with hosting switched on; the null plug-in of the benchmarks).

set(VELTO_BASE_MODULES juce_core juce_events juce_data_structures juce_audio_basics)
set(VELTO_APP_MODULES juce_graphics juce_gui_basics juce_gui_extra juce_audio_processors juce_audio_devices
                      juce_audio_formats juce_audio_utils)

foreach(module IN LISTS VELTO_BASE_MODULES VELTO_APP_MODULES)
    get_target_property(sources ${module} INTERFACE_SOURCES)
    set_property(GLOBAL PROPERTY VELTO_SOURCES_OF_${module} "${sources}")
    set_target_properties(${module} PROPERTIES INTERFACE_SOURCES "")
endforeach()

function(velto_compile_modules target)
    foreach(module IN LISTS ARGN)
        get_property(sources GLOBAL PROPERTY VELTO_SOURCES_OF_${module})
        target_sources(${target} PRIVATE ${sources})
        target_link_libraries(${target} PRIVATE juce::${module})
    endforeach()
endfunction()

# The framework's configuration, the same for every target that includes its headers.
add_library(velto_framework_settings INTERFACE)
target_compile_definitions(velto_framework_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    # VST3 hands controllers to a plug-in as parameters; emulating them would list 2080
    # "MIDI CC" parameters beside our own in every host.
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
    JUCE_MODAL_LOOPS_PERMITTED=0)
# g++ 12 reports false dangling-pointer warnings inside the framework's listener lists.
target_compile_options(velto_framework_settings INTERFACE -Wno-dangling-pointer)
target_link_libraries(velto_framework_settings INTERFACE juce::juce_recommended_config_flags)

add_library(velto_framework_base STATIC)
velto_compile_modules(velto_framework_base ${VELTO_BASE_MODULES})
target_link_libraries(velto_framework_base PUBLIC velto_framework_settings)
foreach(module IN LISTS VELTO_BASE_MODULES)
    target_link_libraries(velto_framework_base PUBLIC juce::${module})
endforeach()

add_library(velto_framework_app STATIC)
velto_compile_modules(velto_framework_app ${VELTO_APP_MODULES})
# Debian's framework reads images with the system's libpng and libjpeg.
target_link_libraries(velto_framework_app PUBLIC velto_framework_base juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
foreach(module IN LISTS VELTO_APP_MODULES)
    target_link_libraries(velto_framework_app PUBLIC juce::${module})
endforeach()
target_compile_definitions(velto_framework_app PRIVATE $<TARGET_PROPERTY:Velto,COMPILE_DEFINITIONS>)

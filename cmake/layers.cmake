# Our code in layers, one static library each:
#
#   model        the melody, its settings, composing and transforms   (framework base, no GUI, no audio)
#   io           phrase files, plug-in state, MIDI files, safe writes model
#   engine       sequencer, preview voices, transport, block processing model
#   session      the editing session and what the processor keeps for the window (no GUI)
#                                                                     engine, io, model
#   workarounds  mends of the framework, pinned to its version        (framework only)
#   editor       the window and its panels                            session, engine, io, model, workarounds
#   plugin       the processor's wiring, state glue and entry points  everything (the plug-in target)
#
# A layer sees only its own headers and those of the layers it builds on: each library gets an
# include folder of its own in the build tree, holding links to just those source folders. An
# include of another layer's header does not build. Framework modules a layer must not use are
# shadowed in its include path by headers that stop the compiler with a message.

set(VELTO_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# An include folder named `name` that shows the given layers' source folders.
function(velto_layer_root name)
    set(root ${VELTO_LAYER_ROOTS}/${name})
    file(MAKE_DIRECTORY ${root})
    foreach(layer IN LISTS ARGN)
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/source/${layer} ${root}/${layer} SYMBOLIC)
    endforeach()
endfunction()

# Framework modules `target` must not include: their headers become a compile error.
function(velto_forbid_modules target)
    set(folder ${CMAKE_BINARY_DIR}/forbidden/${target})
    foreach(module IN LISTS ARGN)
        file(WRITE ${folder}/${module}/${module}.h
             "#error \"${target} must not use the framework module ${module}\"\n")
    endforeach()
    target_include_directories(${target} BEFORE PRIVATE ${folder})
endfunction()

# The plug-in's own framework definitions, for code that includes the audio processor and GUI
# modules: those modules are compiled with them, so every user of their headers must see the same.
function(velto_use_plugin_definitions target)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Velto,COMPILE_DEFINITIONS>)
endfunction()

# velto_add_layer(name USES layers... LINK targets... FORBID modules...)
function(velto_add_layer layer)
    cmake_parse_arguments(arg "" "" "USES;LINK;FORBID" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/source/${layer}/*.cpp
         ${PROJECT_SOURCE_DIR}/source/${layer}/*.h)
    add_library(velto_${layer} STATIC ${sources})
    velto_layer_root(${layer} ${layer} ${arg_USES})
    target_include_directories(velto_${layer} PUBLIC ${VELTO_LAYER_ROOTS}/${layer})
    foreach(used IN LISTS arg_USES)
        target_link_libraries(velto_${layer} PUBLIC velto_${used})
    endforeach()
    target_link_libraries(velto_${layer} PUBLIC ${arg_LINK} PRIVATE juce::juce_recommended_warning_flags)
    if(arg_FORBID)
        velto_forbid_modules(velto_${layer} ${arg_FORBID})
    endif()
endfunction()

# The framework version every workaround in this folder pins (README.md lists them). A different
# framework may have mended what they work around, or moved what they reach into: configure
# says so, and each workaround's own check tells whether it is still needed.
set(VELTO_PINNED_FRAMEWORK_VERSION 7.0.5)
if(NOT JUCE_VERSION VERSION_EQUAL VELTO_PINNED_FRAMEWORK_VERSION)
    message(WARNING "The framework is JUCE ${JUCE_VERSION}; the workarounds in source/workarounds were made "
                    "for ${VELTO_PINNED_FRAMEWORK_VERSION}. Check each of them (source/workarounds/README.md).")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/lv2_client.cmake)

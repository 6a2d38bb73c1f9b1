# Removes what the last install wrote: cmake -DMANIFEST=<build>/install_manifest.txt -P <this>.
# The manifest lists every installed file and, after their files, the plug-in bundles, which
# go whole. Folders that held them (~/.vst3, <prefix>/bin, ...) stay: other programs share them.
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "Nothing to uninstall: no ${MANIFEST} (make install writes it).")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(path IN LISTS installed)
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
        # Only a bundle is a folder of ours.
        if(path MATCHES "\\.(vst3|lv2)$")
            file(REMOVE_RECURSE "${path}")
        endif()
    elseif(EXISTS "${path}" OR IS_SYMLINK "${path}")
        file(REMOVE "${path}")
    endif()
endforeach()
message(STATUS "Uninstalled what ${MANIFEST} lists.")

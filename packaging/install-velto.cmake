# Runs at install time. A prefix whose last folder is ".local" is a home folder's own
# (the default, ~/.local): the plug-ins then go where hosts look in a home folder, ~/.vst3 and
# ~/.lv2. Any other prefix gets them under <prefix>/lib/vst3 and <prefix>/lib/lv2.
# Expects VELTO_VST3_BUNDLE, VELTO_LV2_BUNDLE (may be empty), VELTO_STANDALONE, VELTO_COMPOSER
# VELTO_PACKAGING_DIR and VELTO_STAGING_DIR (a build folder for the generated desktop entry).

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
get_filename_component(prefix_name "${prefix}" NAME)
if(prefix_name STREQUAL ".local")
    get_filename_component(home "${prefix}" DIRECTORY)
    set(vst3_dir "${home}/.vst3")
    set(lv2_dir "${home}/.lv2")
else()
    set(vst3_dir "${prefix}/lib/vst3")
    set(lv2_dir "${prefix}/lib/lv2")
endif()
set(bin_dir "${prefix}/bin")

# A bundle is replaced whole, so no file of an older build stays behind in it. The install
# manifest lists the bundle folder after its files, so that uninstalling removes it whole; the
# files file(INSTALL) lists would otherwise stay in this function's scope.
function(velto_install_bundle bundle dest)
    get_filename_component(bundle "${bundle}" REALPATH)
    if(NOT IS_DIRECTORY "${bundle}")
        message(FATAL_ERROR "Not built: ${bundle}")
    endif()
    get_filename_component(name "${bundle}" NAME)
    file(REMOVE_RECURSE "$ENV{DESTDIR}${dest}/${name}")
    file(INSTALL DESTINATION "${dest}" TYPE DIRECTORY FILES "${bundle}" USE_SOURCE_PERMISSIONS)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "$ENV{DESTDIR}${dest}/${name}")
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

velto_install_bundle("${VELTO_VST3_BUNDLE}" "${vst3_dir}")
if(VELTO_LV2_BUNDLE)
    velto_install_bundle("${VELTO_LV2_BUNDLE}" "${lv2_dir}")
endif()

file(INSTALL DESTINATION "${bin_dir}" TYPE PROGRAM FILES "${VELTO_STANDALONE}" "${VELTO_COMPOSER}")

get_filename_component(standalone_name "${VELTO_STANDALONE}" NAME)
set(VELTO_STANDALONE "${bin_dir}/${standalone_name}")
configure_file("${VELTO_PACKAGING_DIR}/tavrin-velto.desktop.in" "${VELTO_STAGING_DIR}/tavrin-velto.desktop" @ONLY)
file(INSTALL DESTINATION "${prefix}/share/applications" TYPE FILE
    FILES "${VELTO_STAGING_DIR}/tavrin-velto.desktop")
file(INSTALL DESTINATION "${prefix}/share/icons/hicolor/scalable/apps" TYPE FILE
    FILES "${VELTO_PACKAGING_DIR}/tavrin-velto.svg")
file(INSTALL DESTINATION "${prefix}/share/icons/hicolor/256x256/apps" TYPE FILE
    FILES "${VELTO_PACKAGING_DIR}/tavrin-velto.png")

# The factory presets as hosts list them in their own preset menus: entries of the LV2 bundle
# and VST3 preset files. Both are made at build time from presets/ by fretwerk-host-presets,
# which loads each preset through the plug-in's own library, so they cannot drift from it.

add_executable (fretwerk-host-presets tools/presets/HostPresets.cpp)
target_link_libraries (fretwerk-host-presets PRIVATE fretwerk_core)
target_compile_options (fretwerk-host-presets PRIVATE ${FRETWERK_WARNINGS})
target_compile_definitions (fretwerk-host-presets PRIVATE
    FRETWERK_LV2_URI="${FRETWERK_LV2_URI}"
    FRETWERK_MANUFACTURER_CODE="${FRETWERK_MANUFACTURER_CODE}"
    FRETWERK_PLUGIN_CODE="${FRETWERK_PLUGIN_CODE}")

file (GLOB_RECURSE FRETWERK_PRESET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/presets/*.pmt)

# LV2: the framework's helper rewrites manifest.ttl and dsp.ttl each time the plug-in is
# linked, in a step added with the target; this step comes after it. A changed preset or
# generator links the plug-in again, so both steps run again.
if (TARGET Fretwerk_LV2)
    add_dependencies (Fretwerk_LV2 fretwerk-host-presets)
    set_property (TARGET Fretwerk_LV2 APPEND PROPERTY LINK_DEPENDS
                  ${FRETWERK_PRESET_FILES} $<TARGET_FILE:fretwerk-host-presets>)
    add_custom_command (TARGET Fretwerk_LV2 POST_BUILD
        COMMAND fretwerk-host-presets lv2 ${CMAKE_SOURCE_DIR}/presets $<TARGET_FILE_DIR:Fretwerk_LV2>
        VERBATIM)
endif()

# VST3: one file per preset in the layout of the hosts' preset folders (maker, plug-in,
# category), which scripts/dist, make install and the Windows build copy from here.
if (TARGET Fretwerk_VST3)
    set (FRETWERK_VST3_PRESETS ${CMAKE_BINARY_DIR}/vst3-presets/Velmora/Fretwerk)
    set (FRETWERK_VST3_PRESET_FILES)
    foreach (preset ${FRETWERK_PRESET_FILES})
        file (RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/presets ${preset})
        string (REGEX REPLACE "\\.pmt$" ".vstpreset" name "${name}")
        list (APPEND FRETWERK_VST3_PRESET_FILES "${FRETWERK_VST3_PRESETS}/${name}")
    endforeach()
    add_custom_command (OUTPUT ${FRETWERK_VST3_PRESET_FILES}
        COMMAND fretwerk-host-presets vst3 ${CMAKE_SOURCE_DIR}/presets ${FRETWERK_VST3_PRESETS}
        DEPENDS fretwerk-host-presets ${FRETWERK_PRESET_FILES}
        COMMENT "Writing the VST3 preset files"
        VERBATIM)
    add_custom_target (fretwerk_vst3_presets ALL DEPENDS ${FRETWERK_VST3_PRESET_FILES})
    add_dependencies (Fretwerk_VST3 fretwerk_vst3_presets)
endif()

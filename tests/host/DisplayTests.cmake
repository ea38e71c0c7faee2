# Tests that open windows need an X display. Each runs on a virtual display of its own
# (xvfb-run -a picks a free server number), so they pass on a machine without a screen and
# never open windows on a developer's desktop. The lock keeps two of them from starting
# virtual displays at the same moment, when both could pick the same number.

find_package (X11 REQUIRED)
find_program (FRETWERK_XVFB_RUN xvfb-run)
if (FRETWERK_XVFB_RUN)
    set (FRETWERK_DISPLAY_LAUNCHER ${FRETWERK_XVFB_RUN} -a)
else()
    message (WARNING "xvfb-run not found (scripts/setup installs it): the window tests need a display of their own")
    set (FRETWERK_DISPLAY_LAUNCHER)
endif()

function (fretwerk_add_display_test target)
    target_link_libraries (${target} PRIVATE X11::X11 GTest::gtest GTest::gtest_main)
    target_compile_options (${target} PRIVATE ${FRETWERK_WARNINGS})
    # The launcher runs both the listing of the cases and every case.
    set_target_properties (${target} PROPERTIES CROSSCOMPILING_EMULATOR "${FRETWERK_DISPLAY_LAUNCHER}")
    gtest_discover_tests (${target} DISCOVERY_TIMEOUT 60 PROPERTIES RESOURCE_LOCK x_display TIMEOUT 300)
endfunction()

# The VST2 window embedded in a host window through the raw interface.
if (TARGET Fretwerk_VST)
    add_executable (fretwerk_host_vst2_editor Vst2EditorTest.cpp)
    target_link_libraries (fretwerk_host_vst2_editor PRIVATE ${CMAKE_DL_LIBS})
    target_compile_definitions (fretwerk_host_vst2_editor PRIVATE FRETWERK_VST2_LIBRARY="$<TARGET_FILE:Fretwerk_VST>")
    add_dependencies (fretwerk_host_vst2_editor Fretwerk_VST)
    fretwerk_add_display_test (fretwerk_host_vst2_editor)
endif()

# The VST3 and LV2 windows through the framework's hosting classes.
if (TARGET fretwerk_juce_hosting)
    add_executable (fretwerk_host_editors EditorHostTest.cpp)
    target_link_libraries (fretwerk_host_editors PRIVATE fretwerk_juce_hosting)
    target_compile_definitions (fretwerk_host_editors PRIVATE
        FRETWERK_VST3_BUNDLE="${FRETWERK_ARTEFACTS}/VST3/Fretwerk.vst3"
        FRETWERK_LV2_FOLDER="${FRETWERK_ARTEFACTS}/LV2")
    add_dependencies (fretwerk_host_editors Fretwerk_VST3 Fretwerk_LV2)
    fretwerk_add_display_test (fretwerk_host_editors)
endif()

# The standalone application started as a user starts it.
if (TARGET Fretwerk_Standalone)
    add_executable (fretwerk_host_standalone StandaloneTest.cpp)
    target_compile_definitions (fretwerk_host_standalone PRIVATE
        FRETWERK_STANDALONE="$<TARGET_FILE:Fretwerk_Standalone>"
        FRETWERK_VERSION="${PROJECT_VERSION}"
        FRETWERK_FACTORY_PRESETS="${PROJECT_SOURCE_DIR}/presets"
        FRETWERK_DESKTOP_ENTRY="${PROJECT_SOURCE_DIR}/resources/desktop/fretwerk.desktop")
    target_include_directories (fretwerk_host_standalone PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    add_dependencies (fretwerk_host_standalone Fretwerk_Standalone)
    fretwerk_add_display_test (fretwerk_host_standalone)
endif()

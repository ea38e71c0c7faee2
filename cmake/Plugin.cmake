# The plug-in in every format from one shared-code target. The processor lives in
# fretwerk_core and its window in fretwerk_editor; the shared code only adds the factory
# function the clients call.

if (WIN32)
    # The bundle for VST3 hosts, beside the VST2 DLLs. The framework lays it out
    # (Fretwerk.vst3/Contents/x86_64-win or x86-win) without running anything built for
    # Windows: its one Windows-only step, marking the bundle's folder with the system's attrib
    # program, is taken only for a plug-in with an icon, which this one has not. The VST3
    # interfaces that come with the framework predate the module description file
    # (Contents/Resources/moduleinfo.json), so there is none; hosts ask the factory instead.
    set (FRETWERK_FORMATS VST3)
else()
    set (FRETWERK_FORMATS VST3 LV2 Standalone)
endif()
if (EXISTS ${CMAKE_SOURCE_DIR}/platform/pluginterfaces/vst2.x/aeffect.h)
    juce_set_vst2_sdk_path (${CMAKE_SOURCE_DIR}/platform)
    list (PREPEND FRETWERK_FORMATS VST)
endif()

# The identity other files derive from: the LV2 presets name the URI, the VST3 preset files the
# class ID the framework makes from the two codes.
set (FRETWERK_LV2_URI "https://velmora.audio/plugins/fretwerk")
set (FRETWERK_MANUFACTURER_CODE Velm)
set (FRETWERK_PLUGIN_CODE FRWK)

juce_add_plugin (Fretwerk
    PRODUCT_NAME "Fretwerk"
    COMPANY_NAME "Velmora"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE ${FRETWERK_MANUFACTURER_CODE}
    PLUGIN_CODE ${FRETWERK_PLUGIN_CODE}
    FORMATS ${FRETWERK_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx
    VST2_CATEGORY kPlugCategEffect
    LV2URI "${FRETWERK_LV2_URI}"
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources (Fretwerk PRIVATE core/entry/PluginEntry.cpp)

# The VST2 client is compiled from our own unit, which sets the version VST2 hosts read.
if (VST IN_LIST FRETWERK_FORMATS)
    set_property (TARGET juce_audio_plugin_client_VST PROPERTY INTERFACE_SOURCES
                  ${CMAKE_SOURCE_DIR}/core/entry/Vst2Client.cpp)
endif()
target_compile_definitions (Fretwerk PUBLIC JucePlugin_LV2URI="${FRETWERK_LV2_URI}")
target_link_libraries (Fretwerk PRIVATE fretwerk_editor)

# The two Windows DLLs carry different names so that both can sit in one plug-in folder.
if (WIN32 AND TARGET Fretwerk_VST)
    set_target_properties (Fretwerk_VST PROPERTIES PREFIX "" OUTPUT_NAME ${FRETWERK_WINDOWS_DLL_BASENAME})
endif()

# The standalone application uses our own small application class, which opens the audio
# settings on a start without a working device, fills an empty preset library from the presets
# it carries and shows its icon, and its own entry point, which answers the command line and
# checks for a display before the framework starts.
if (TARGET Fretwerk_Standalone)
    target_sources (Fretwerk_Standalone PRIVATE ${CMAKE_SOURCE_DIR}/core/entry/StandaloneApp.cpp)
    target_compile_definitions (Fretwerk_Standalone PRIVATE
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT=1)
    target_link_libraries (Fretwerk_Standalone PRIVATE fretwerk_core fretwerk_standalone_resources ${CMAKE_DL_LIBS})
endif()

# The VST3 factory function uses the system's own calling convention, whose exported names
# 32-bit MinGW-w64 decorates with the size of the arguments (GetPluginFactory@0); hosts ask
# for the plain name. 64-bit Windows has one convention and no decoration.
if (WIN32 AND TARGET Fretwerk_VST3 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options (Fretwerk_VST3 PRIVATE -Wl,--kill-at)
endif()

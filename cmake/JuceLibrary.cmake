# The JUCE modules are compiled once, into two static libraries that every target links: the
# plug-in formats, the renderer, the tests and the benchmarks share the same objects.
#   fretwerk_juce_audio  the modules without a window: core, audio buffers, audio files. The
#                        gadgets link only this one, and its users see only these modules.
#   fretwerk_juce        every other module the plug-in needs (messages, graphics, windows, the
#                        plug-in processor, audio devices), on top of the first; it is defined
#                        in JuceGui/, which explains how it leaves the first one's modules out.

include (${CMAKE_CURRENT_LIST_DIR}/IncludeRoot.cmake)

set (FRETWERK_JUCE_AUDIO_MODULES juce_core juce_audio_basics juce_audio_formats)

add_library (fretwerk_juce_audio STATIC)
list (TRANSFORM FRETWERK_JUCE_AUDIO_MODULES PREPEND juce:: OUTPUT_VARIABLE modules)
target_link_libraries (fretwerk_juce_audio
    PRIVATE
        ${modules}
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions (fretwerk_juce_audio PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Re-export what the modules need so that code using JUCE headers sees the same configuration
# without compiling the module sources again. The headers are offered through an include root
# that shows these modules' folders alone (the framework keeps all its modules in one folder).
list (TRANSFORM FRETWERK_JUCE_AUDIO_MODULES PREPEND ${JUCE_MODULES_DIR}/ OUTPUT_VARIABLE folders)
fretwerk_include_root (FRETWERK_JUCE_AUDIO_ROOT juce-audio ${folders})
target_compile_definitions (fretwerk_juce_audio INTERFACE
    $<TARGET_PROPERTY:fretwerk_juce_audio,COMPILE_DEFINITIONS>)
target_include_directories (fretwerk_juce_audio SYSTEM INTERFACE ${FRETWERK_JUCE_AUDIO_ROOT})
set_target_properties (fretwerk_juce_audio PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Debian's JUCE uses the system's image and compression libraries; list them after the
# static libraries so that every executable and plug-in resolves them in link order.
if (WIN32)
    # Built for the target by scripts/windows-deps (png, jpeg) or from the MinGW packages (zlib).
    find_path (FRETWERK_PNG_INCLUDE_DIR png.h REQUIRED)
    find_library (FRETWERK_PNG_LIBRARY NAMES png16 png REQUIRED)
    find_library (FRETWERK_JPEG_LIBRARY NAMES jpeg REQUIRED)
    find_library (FRETWERK_ZLIB_LIBRARY NAMES z REQUIRED)
    target_link_libraries (fretwerk_juce_audio PUBLIC ${FRETWERK_ZLIB_LIBRARY})
    set (FRETWERK_JUCE_GUI_SYSTEM_LIBRARIES ${FRETWERK_PNG_LIBRARY} ${FRETWERK_JPEG_LIBRARY})
else()
    pkg_check_modules (JUCE_AUDIO_SYSTEM_LIBS REQUIRED IMPORTED_TARGET zlib)
    pkg_check_modules (JUCE_GUI_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg freetype2 alsa)
    target_link_libraries (fretwerk_juce_audio PUBLIC PkgConfig::JUCE_AUDIO_SYSTEM_LIBS)
    set (FRETWERK_JUCE_GUI_SYSTEM_LIBRARIES PkgConfig::JUCE_GUI_SYSTEM_LIBS)
endif()

add_subdirectory (${CMAKE_CURRENT_LIST_DIR}/JuceGui ${CMAKE_BINARY_DIR}/juce-gui)

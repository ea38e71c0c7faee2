# The JUCE modules are compiled once, into one static library that every target links:
# the plug-in formats, the renderer, the tests and the benchmarks share the same objects.

add_library (fretwerk_juce STATIC)

if (WIN32)
    # Windows builds only the VST2 plug-in: the processor, its editor and WAV decoding.
    target_link_libraries (fretwerk_juce
        PRIVATE
            juce::juce_audio_processors
            juce::juce_audio_formats
            juce::juce_gui_basics
        PUBLIC
            juce::juce_recommended_config_flags)
    if (CMAKE_SIZEOF_VOID_P EQUAL 4)
        # 32-bit MinGW-w64: the GUI module needs the compiler's own COM interface IDs, as on
        # 64 bits; the header explains why.
        set_source_files_properties (${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp
            TARGET_DIRECTORY fretwerk_juce
            PROPERTIES COMPILE_OPTIONS "-include;${CMAKE_CURRENT_LIST_DIR}/mingw32/FretwerkComUuids.h")
    endif()
else()
    target_link_libraries (fretwerk_juce
        PRIVATE
            juce::juce_audio_utils
            juce::juce_audio_processors
            juce::juce_audio_formats
            juce::juce_gui_extra
        PUBLIC
            juce::juce_recommended_config_flags)
endif()

target_compile_definitions (fretwerk_juce PUBLIC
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
# without compiling the module sources again.
target_compile_definitions (fretwerk_juce INTERFACE
    $<TARGET_PROPERTY:fretwerk_juce,COMPILE_DEFINITIONS>)
target_include_directories (fretwerk_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:fretwerk_juce,INCLUDE_DIRECTORIES>)
set_target_properties (fretwerk_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Debian's JUCE uses the system's image and compression libraries; list them after the
# static library so that every executable and plug-in resolves them in link order.
if (WIN32)
    # Built for the target by scripts/windows-deps (png, jpeg) or from the MinGW packages (zlib).
    find_path (FRETWERK_PNG_INCLUDE_DIR png.h REQUIRED)
    find_library (FRETWERK_PNG_LIBRARY NAMES png16 png REQUIRED)
    find_library (FRETWERK_JPEG_LIBRARY NAMES jpeg REQUIRED)
    find_library (FRETWERK_ZLIB_LIBRARY NAMES z REQUIRED)
    target_include_directories (fretwerk_juce SYSTEM PRIVATE ${FRETWERK_PNG_INCLUDE_DIR})
    target_link_libraries (fretwerk_juce PUBLIC ${FRETWERK_PNG_LIBRARY} ${FRETWERK_JPEG_LIBRARY} ${FRETWERK_ZLIB_LIBRARY})
else()
    pkg_check_modules (JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg freetype2 alsa zlib)
    target_link_libraries (fretwerk_juce PUBLIC PkgConfig::JUCE_SYSTEM_LIBS)
endif()

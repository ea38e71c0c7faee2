# fretwerk_juce_hosting: one extra copy of the audio-processors module with the framework's
# VST3 and LV2 hosting switched on, for the programs that load our built plug-ins as a host
# does (the host tests, the format benchmark); the other modules come from fretwerk_juce.
# Whichever of them is configured first defines it.
if (NOT TARGET fretwerk_juce_hosting)
    add_library (fretwerk_juce_hosting STATIC EXCLUDE_FROM_ALL
        ${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp
        ${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp)
    target_link_libraries (fretwerk_juce_hosting PUBLIC fretwerk_juce)
    target_compile_definitions (fretwerk_juce_hosting PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
endif()

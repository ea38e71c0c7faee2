# The layers' include roots, checked: each case preprocesses one include with the include
# directories and definitions a layer's own sources are compiled with. Allowed includes must
# be found, and the ones that would point up a layer, or from a gadget into the framework's
# window modules, must not; the allowed ones show that a refusal is the root's doing.

set (FRETWERK_LAYER_CASES
    # name                         layer target      include                                   found
    GadgetsSeeTheirBlocks          fretwerk_gadgets  gadgets/dsp/OnePoleFilter.h               YES
    GadgetsSeeAudioModules         fretwerk_gadgets  juce_audio_formats/juce_audio_formats.h   YES
    GadgetsSeeNoCore               fretwerk_gadgets  core/ParameterBank.h                      NO
    GadgetsSeeNoEditor             fretwerk_gadgets  editor/LearnMark.h                        NO
    GadgetsSeeNoWindowModules      fretwerk_gadgets  juce_gui_basics/juce_gui_basics.h         NO
    CoreSeesGadgets                fretwerk_core     gadgets/GadgetSlot.h                      YES
    CoreSeesNoEditor               fretwerk_core     editor/LearnMark.h                        NO
    EditorSeesCore                 fretwerk_editor   core/FretwerkAudioProcessor.h             YES)

set (probes ${CMAKE_CURRENT_BINARY_DIR}/layer-probes)
while (FRETWERK_LAYER_CASES)
    list (POP_FRONT FRETWERK_LAYER_CASES name target include found)
    # The probe lives in a folder of its own, so only the include directories can find anything.
    file (WRITE ${probes}/${name}.cpp "#include \"${include}\"\n")
    add_test (NAME Layers.${name}
              COMMAND ${CMAKE_CXX_COMPILER} ${CMAKE_CXX17_STANDARD_COMPILE_OPTION} -E -o ${probes}/${name}.i
                      "-D$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,;-D>"
                      "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>"
                      ${probes}/${name}.cpp
              COMMAND_EXPAND_LISTS)
    if (NOT found)
        set_tests_properties (Layers.${name} PROPERTIES WILL_FAIL TRUE)
    endif()
endwhile()

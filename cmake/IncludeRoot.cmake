# fretwerk_include_root (<variable> <name> <folder>...)
#
# Makes a folder of the build tree that holds a link to each <folder> under the folder's own
# name, and sets <variable> to it. As an include directory it lets a target write
# #include "gadgets/Gadgets.h" (or <juce_core/juce_core.h>) for the folders it was given and
# for no other: the layers and the framework modules a target may use are what its include
# roots show, so a wrong include fails to compile instead of slipping through.
function (fretwerk_include_root variable name)
    set (root ${CMAKE_BINARY_DIR}/include-roots/${name})
    file (MAKE_DIRECTORY ${root})
    foreach (folder IN LISTS ARGN)
        get_filename_component (leaf ${folder} NAME)
        file (CREATE_LINK ${folder} ${root}/${leaf} SYMBOLIC)
    endforeach()
    set (${variable} ${root} PARENT_SCOPE)
endfunction()

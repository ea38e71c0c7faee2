// Force-included ahead of the framework's GUI module when building for 32-bit Windows with
// MinGW-w64 (see cmake/JuceLibrary.cmake); no other unit sees it.
//
// For that target the framework's COM helper header swaps the compiler's interface-ID
// operator for a registry of its own, filled by a class template specialised next to each
// interface it declares. The GUI module declares its accessibility interfaces inside a nested
// namespace, where such a specialisation is not allowed, and it passes expressions (not types)
// to the operator through the system's IID_PPV_ARGS, which a template argument cannot take:
// the module does not compile. Its interfaces also carry the MinGW-w64 declarations
// (__CRT_UUID_DECL) the 64-bit build resolves them with, and the 32-bit system headers are the
// same as the 64-bit ones, so the operator MinGW-w64 provides works for this target too.
//
// This header therefore reads the framework's core header first (with the same options the
// module sets for itself, minus the COM helpers), then the COM helpers with the 32-bit marker
// hidden, so that they take the branch every other MinGW-w64 build takes. The module's own
// request for the COM helpers later finds the core header already read and adds nothing.

#pragma once

#if defined (__MINGW32__) && ! defined (__MINGW64__) && defined (__cplusplus)

#define JUCE_CORE_INCLUDE_OBJC_HELPERS 1
#define JUCE_CORE_INCLUDE_JNI_HELPERS 1
#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1

#include <juce_core/juce_core.h>

#pragma push_macro ("JUCE_32BIT")
#undef JUCE_32BIT
#include <juce_core/native/juce_win32_ComSmartPtr.h>
#pragma pop_macro ("JUCE_32BIT")

#endif

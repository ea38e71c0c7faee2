#pragma once

// Opening a plug-in library and finding its exported functions, the same way on every
// platform the host tests run on: the dynamic loader on Linux, LoadLibrary on Windows.

#include <string>

#if defined (_WIN32)
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace pluginlibrary
{
inline void* open (const char* path)
{
   #if defined (_WIN32)
    return reinterpret_cast<void*> (LoadLibraryA (path));
   #else
    return dlopen (path, RTLD_NOW | RTLD_LOCAL);
   #endif
}

inline void* find (void* library, const char* name)
{
   #if defined (_WIN32)
    return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (library), name));
   #else
    return dlsym (library, name);
   #endif
}

inline std::string lastError()
{
   #if defined (_WIN32)
    return "error " + std::to_string ((unsigned long) GetLastError());
   #else
    const char* text = dlerror();
    return text != nullptr ? text : "";
   #endif
}
} // namespace pluginlibrary

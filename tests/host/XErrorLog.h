#pragma once

// Hosts on Linux install their own X error handler: Xlib's default one ends the process on
// the first error. On a bare virtual display no window manager has defined its atoms, and
// the framework's windows ask for some of them anyway, which the server answers with
// BadAtom. The tests keep the errors to look at instead.

#include <X11/Xlib.h>

#include <mutex>
#include <string>
#include <vector>

namespace xerrorlog
{
// Errors can arrive on whichever thread reads the plug-in's connection.
inline std::mutex& lock()
{
    static std::mutex m;
    return m;
}

inline std::vector<XErrorEvent>& errors()
{
    static std::vector<XErrorEvent> log;
    return log;
}

inline int record (Display*, XErrorEvent* event)
{
    const std::lock_guard<std::mutex> guard (lock());
    errors().push_back (*event);
    return 0;
}

inline void install()
{
    XSetErrorHandler (record);
}

// The errors other than missing window-manager atoms, as text.
inline std::string unexpected()
{
    const std::lock_guard<std::mutex> guard (lock());
    std::string text;
    for (const auto& e : errors())
        if (e.error_code != BadAtom)
            text += "error " + std::to_string ((int) e.error_code) + " on request " + std::to_string ((int) e.request_code) + "; ";
    return text;
}
} // namespace xerrorlog

/*
 * Works out the scale a Linux desktop asks for, and how much the standalone window must add on top
 * of the framework's own display scale. fromSettings parses the two setting texts. xResources
 * fetches the X resource string by loading the X client library at run time. read tries GDK_SCALE
 * first and Xft.dpi second, and extraForStandalone divides the wanted scale by the one the
 * framework already applies.
 */
#include "DesktopScale.h"

#if JUCE_LINUX || JUCE_BSD
 #include <dlfcn.h>
#endif

namespace DesktopScale
{
float fromSettings (const juce::String& gdkScale, const juce::String& xResources)
{
    const auto whole = gdkScale.trim();
    // GDK_SCALE counts only as a whole number from 1 to 8: "2" gives 2, while "1.5" or "0" fall
    // through to Xft.dpi.
    if (whole.containsOnly ("0123456789") && whole.getIntValue() >= 1 && whole.getIntValue() <= 8)
        return (float) whole.getIntValue();

    for (const auto& line : juce::StringArray::fromLines (xResources))
    {
        if (line.upToFirstOccurrenceOf (":", false, false).trim() != "Xft.dpi")
            continue;
        const auto dpi = line.fromFirstOccurrenceOf (":", false, false).trim();
        // A dpi from 48 to 768 becomes a scale over 96; e.g. "Xft.dpi: 144" gives 1.5. Lines with
        // other keys, or values out of range, are passed over.
        if (dpi.containsOnly ("0123456789.") && dpi.getDoubleValue() >= 48.0 && dpi.getDoubleValue() <= 768.0)
            return (float) (dpi.getDoubleValue() / 96.0);
    }
    return 0.0f;
}

namespace
{
// The resource database the X server holds for this display, read through the same client
// library the framework loads, without linking to it.
juce::String xResources()
{
   #if JUCE_LINUX || JUCE_BSD
    void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return {};

    using OpenDisplay = void* (*) (const char*);
    using ResourceString = char* (*) (void*);
    using CloseDisplay = int (*) (void*);
    auto open = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
    auto resources = reinterpret_cast<ResourceString> (dlsym (library, "XResourceManagerString"));
    auto close = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay"));

    juce::String text;
    if (open != nullptr && resources != nullptr && close != nullptr)
        if (void* display = open (nullptr))
        {
            if (const char* s = resources (display))
                text = juce::String::fromUTF8 (s);
            // The display is closed and the library released on every path that opened them; a
            // missing symbol or display gives empty text.
            close (display);
        }
    dlclose (library);
    return text;
   #else
    return {};
   #endif
}
} // namespace

float read()
{
    const auto gdk = juce::SystemStats::getEnvironmentVariable ("GDK_SCALE", {});
    const float fromGdk = fromSettings (gdk, {});
    return fromGdk > 0.0f ? fromGdk : fromSettings ({}, xResources());
}

float extraForStandalone()
{
    const float wanted = read();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // A desktop that says nothing, or the lack of a usable primary display, leaves the window at
    // factor 1.
    if (wanted <= 0.0f || display == nullptr || display->scale <= 0.0)
        return 1.0f;
    // The global scale factor is divided out of the display's scale first; e.g. a wanted scale of
    // 2 against a display scale of 1, with a global factor of 1, gives an extra factor of 2.
    return wanted / (float) (display->scale / (double) juce::Desktop::getInstance().getGlobalScaleFactor());
}
} // namespace DesktopScale

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The scale a Linux desktop asks applications to draw at: GDK_SCALE (a whole number, as the
// desktop's toolkits use it), or else the X resource Xft.dpi over the standard 96 dots per
// inch. The framework finds a display's scale by other means (the desktop's own settings, the
// monitor's size), so the standalone window makes up the difference.
namespace DesktopScale
{
// From the two texts; 0 where neither says anything usable.
float fromSettings (const juce::String& gdkScale, const juce::String& xResources);

// GDK_SCALE from the environment and the X server's resources; 0 where neither is set.
float read();

// The factor the standalone window is drawn at on top of the framework's own display scale.
float extraForStandalone();
} // namespace DesktopScale

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The band across the top of the window as the keyboard and screen readers meet it. The
// editor paints the band and takes its clicks (left: the About page, right: its menu); this
// invisible twin over it is what Tab reaches first: Return or Space opens the About page,
// Shift+F10 the menu, and a screen reader finds a button "About Fretwerk".
class TitleBand final : public juce::Component
{
public:
    TitleBand();

    std::function<void()> onOpen, onMenu;

    bool keyPressed (const juce::KeyPress& key) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

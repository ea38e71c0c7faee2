/*
 * Invisible keyboard and screen-reader face of the title band, forwarding activation keys to
 * onOpen and the menu key to onMenu.
 */
#include "TitleBand.h"

#include "AccessibleControl.h"

TitleBand::TitleBand()
{
    // Clicks pass through to the editor beneath, which handles them itself.
    setInterceptsMouseClicks (false, false);
    setTitle ("About Fretwerk");
    AccessibleControl::reachWithTab (*this);
}

bool TitleBand::keyPressed (const juce::KeyPress& key)
{
    auto* action = AccessibleControl::isActivation (key) ? &onOpen
                 : AccessibleControl::isMenuKey (key)    ? &onMenu
                                                         : nullptr;
    // A key whose callback is unset returns false, so it travels on to the parent.
    if (action == nullptr || *action == nullptr)
        return false;
    (*action)();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> TitleBand::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { if (onOpen != nullptr) onOpen(); })
                                    .addAction (juce::AccessibilityActionType::showMenu, [this] { if (onMenu != nullptr) onMenu(); }));
}

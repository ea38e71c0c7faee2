#pragma once

#include "Component2048.h"
#include "CustomLookAndFeel.h"

#include <array>
#include <functional>

// The About page: name, version, credits and two links over the panel picture. A secret
// sequence of clicks in its top band reveals the bonus game; the game's announcements are
// passed on to the editor, which uses them to switch the pedal pictures. From the keyboard
// the page holds the focus while it is open: Tab goes round its links (or stays in the game),
// the left and right arrows knock on its two corners, Escape closes it.
class AboutTab final : public juce::Component,
                       public juce::ChangeBroadcaster,
                       private juce::ChangeListener
{
public:
    explicit AboutTab (const CustomLookAndFeel* laf);
    AboutTab (const CustomLookAndFeel* laf, juce::File gameSettingsFile);
    ~AboutTab() override;

    int getBestScore() const { return game->getBestScore(); }
    Component2048& getGame() { return *game; }
    int getClickCount() const { return clickCount; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Shows the page with the keys on it, or on the game when the game is out.
    void open();

    // Told when Escape closed the page, so the keys can go back where they came from.
    std::function<void()> onKeyboardClose;

    // The two areas of the top band that the secret sequence uses.
    static constexpr int leftArea = 0, rightArea = 1;
    static const std::array<int, 8> secretSequence;
    static int areaAt (juce::Point<int> p);

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void initialise (const CustomLookAndFeel* laf);
    void knock (int area);   // a click in the top band, or an arrow key: one step of the sequence
    void moveFocus (bool forwards);

    EditorResources::Picture backgroundImage, gamePicture;
    juce::Font textFont, linkFont;
    int clickCount = 0;
    juce::HyperlinkButton eventLink, makerLink;
    std::unique_ptr<Component2048> game;
};

#pragma once

#include "Component2048.h"
#include "CustomLookAndFeel.h"

#include <array>

// The About page: name, version, credits and two links over the panel picture. A secret
// sequence of clicks in its top band reveals the bonus game; the game's announcements are
// passed on to the editor, which uses them to switch the pedal pictures.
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

    // The two areas of the top band that the secret sequence uses.
    static constexpr int leftArea = 0, rightArea = 1;
    static const std::array<int, 8> secretSequence;
    static int areaAt (juce::Point<int> p);

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void initialise (const CustomLookAndFeel* laf);

    EditorResources::Picture backgroundImage, gamePicture;
    juce::Font textFont, linkFont;
    int clickCount = 0;
    juce::HyperlinkButton eventLink, makerLink;
    std::unique_ptr<Component2048> game;
};

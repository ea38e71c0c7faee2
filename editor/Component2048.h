#pragma once

#include "GameBoard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// One numbered tile of the game.
class Component2048Case final : public juce::Component
{
public:
    static juce::Colour colourFor (int value);
    void paint (juce::Graphics& g) override;

    int value = 0;
};

// The hidden 2048 game on the About page. A best score of 5000 or more unlocks the HOT
// pedal pictures; every move that leaves the score there is announced.
class Component2048 final : public juce::Component,
                            private juce::Timer,
                            public juce::ChangeBroadcaster
{
public:
    Component2048();
    explicit Component2048 (juce::File settingsFile);
    ~Component2048() override;

    int getBestScore() const { return board.bestScore; }
    void newGame();

    // Arrow keys without modifiers move the tiles, R starts again (RESET) and Escape leaves
    // (QUIT); every key is consumed so the host never sees keystrokes meant for the game.
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isAcceptingInput() const { return acceptingInput; }
    bool handleDirection (int direction);

    // The animation is stepped by the timer; tests drive it directly.
    void timerCallback() override;

    static constexpr int unlockScore = GameBoard::unlockScore;

    GameBoard board;
    std::array<Component2048Case, 16> gridTiles;
    std::array<Component2048Case, 16> tiles;
    int animationStep = 10;
    int animationSteps = 10;
    int frameInterval = 10;
    bool acceptingInput = false;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void initialise();
    void reset();
    void syncTilesWithBoard();
    void placeTilesAtCells();
    void saveAndQuit();
};

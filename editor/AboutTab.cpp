/*
 * Builds the about page: version text, credits and two link buttons painted over the panel
 * pictures, with a hidden game child placed over the picture band. Clicks in the top band and the
 * left and right arrow keys both feed knock, which walks the eight-entry secretSequence through
 * clickCount and, once every entry has matched, starts and shows the game. The game's change
 * messages are relayed to this page's own listeners, so the listener added in initialise has to be
 * removed before the game goes away, as the destructor does. Escape hides the page and calls
 * onKeyboardClose, and Tab cycles through the page's own focusable children.
 */
#include "AboutTab.h"

#include "AccessibleControl.h"
#include "EditorResources.h"

// For maintainers only: the game appears after eight clicks in the top band of the page,
// alternating between its two corners in this order: left, left, right, left, right,
// right, left, right. The left area is x < 60, the right area x >= width - 60, both with
// y <= 50. Nothing on screen hints at it.
const std::array<int, 8> AboutTab::secretSequence { leftArea, leftArea, rightArea, leftArea,
                                                    rightArea, rightArea, leftArea, rightArea };

namespace
{
const char* const eventAddress = "https://velmora.audio/winter-jam";
const char* const makerAddress = "https://velmora.audio";
const char* const versionLine = "Fretwerk v1.3.3 - (c) 2026 Velmora, free software under the GPL";
// Fallback width for paint while the component has no size yet, and the only width areaAt knows,
// because it is static: with 732 the right area starts at x = 672 whatever the real width is.
constexpr int pageWidth = 732;
} // namespace

AboutTab::AboutTab (const CustomLookAndFeel* laf)
    : eventLink (eventAddress, juce::URL (eventAddress)),
      makerLink (makerAddress, juce::URL (makerAddress)),
      game (std::make_unique<Component2048>())
{
    initialise (laf);
}

AboutTab::AboutTab (const CustomLookAndFeel* laf, juce::File gameSettingsFile)
    : eventLink (eventAddress, juce::URL (eventAddress)),
      makerLink (makerAddress, juce::URL (makerAddress)),
      game (std::make_unique<Component2048> (std::move (gameSettingsFile)))
{
    initialise (laf);
}

void AboutTab::initialise (const CustomLookAndFeel* laf)
{
    backgroundImage = EditorResources::loadPicture (EditorResources::panel);
    gamePicture = EditorResources::loadPicture (EditorResources::gamePicture);
    // Without a look-and-feel both fonts fall back to plain and italic 16-point fonts; either way
    // the height is then forced to 20.
    textFont = (laf != nullptr ? laf->getPanelFont (true) : juce::Font (16.0f)).withHeight (20.0f);
    linkFont = (laf != nullptr ? laf->getPanelFont (false) : juce::Font (16.0f, juce::Font::italic)).withHeight (20.0f);

    for (auto* link : { &eventLink, &makerLink })
    {
        link->setFont (linkFont, false, juce::Justification::centredLeft);
        link->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffffa500));
        AccessibleControl::reachWithTab (*link);
        addAndMakeVisible (*link);
    }

    // Added hidden: only knock makes the game visible, and while it is visible paint hides both
    // links.
    addChildComponent (*game);
    // Paired with removeChangeListener in the destructor; changeListenerCallback forwards each
    // message unchanged.
    game->addChangeListener (this);

    setTitle ("About Fretwerk");
    setDescription (versionLine);
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

std::unique_ptr<juce::AccessibilityHandler> AboutTab::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

void AboutTab::open()
{
    setVisible (true);
    // A page inside a hidden parent cannot take the focus, so the grab is skipped; when the game
    // is already out it gets the keys instead of the page.
    if (! isShowing())
        return;
    if (game->isVisible())
        game->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

AboutTab::~AboutTab()
{
    game->removeChangeListener (this);
}

void AboutTab::changeListenerCallback (juce::ChangeBroadcaster*)
{
    sendChangeMessage();
}

void AboutTab::resized()
{
    eventLink.setBounds (30, 163, 420, 30);
    makerLink.setBounds (30, 183, 300, 30);
    // The game covers y 84 to 362, over the picture that paint draws at y 82.
    game->setBounds (0, 84, getWidth(), 278);
}

void AboutTab::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    if (backgroundImage.isValid())
        backgroundImage.draw (g, 0, 0);
    if (gamePicture.isValid())
        gamePicture.draw (g, 0, 82);

    // Link visibility is switched here, on every paint, rather than where the game is shown or
    // hidden.
    if (game->isVisible())
    {
        eventLink.setVisible (false);
        makerLink.setVisible (false);
        return;
    }

    // A zero width gives 732, so the rules run from x 20 to 712 and both paragraphs wrap at 672
    // pixels.
    const int w = getWidth() > 0 ? getWidth() : pageWidth;
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (textFont);
    g.drawSingleLineText (versionLine, 30, 108);
    g.drawLine (20.0f, 123.5f, (float) w - 20.0f, 123.5f, 1.0f);
    g.drawSingleLineText ("Made for the Velmora Winter Plug-in Jam", 30, 148);
    g.drawLine (20.0f, 218.5f, (float) w - 20.0f, 218.5f, 1.0f);
    // Two lines at most: the thanks paragraph starts two line heights further down.
    g.drawMultiLineText ("Built with JUCE, FFTW (fast convolution) and libresample (impulse rates). The "
                         "filters and the plate reverberator follow the published audio DSP literature.",
                         30, 243, w - 60);
    g.drawMultiLineText ("Thanks to everyone who tried the early builds, sent a bug report or a preset, "
                         "and to the guitarists who kept asking for one more pedal.",
                         30, 311, w - 60);
    eventLink.setVisible (true);
    makerLink.setVisible (true);
}

int AboutTab::areaAt (juce::Point<int> p)
{
    // Points below y 50 and points between the two corners belong to neither area: (100, 10) gives
    // -1 and (700, 10) gives rightArea.
    if (p.y > 50)
        return -1;
    if (p.x < 60)
        return leftArea;
    if (p.x >= pageWidth - 60)
        return rightArea;
    return -1;
}

void AboutTab::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    // A click on the picture band closes the page and forgets any progress in the sequence; clicks
    // between y 51 and 79, or below 360, only reset the count.
    if (p.y >= 80 && p.y <= 360)
    {
        clickCount = 0;
        setVisible (false);
        return;
    }

    if (p.y <= 50)
        knock (areaAt (p));
    else
        clickCount = 0;
}

void AboutTab::knock (int area)
{
    // Any mismatch, including -1 from areaAt, resets to zero rather than to one: after left, left
    // a third left drops the count to 0 and is not taken as a new first step.
    if (area != -1 && clickCount < (int) secretSequence.size() && area == secretSequence[(size_t) clickCount])
        ++clickCount;
    else
        clickCount = 0;
    repaint();

    // The count is cleared before the game starts, so the sequence is back at its beginning once
    // the game is closed.
    if (clickCount == (int) secretSequence.size())
    {
        clickCount = 0;
        game->newGame();
        game->setVisible (true);
        repaint();
        if (game->isShowing())
            game->grabKeyboardFocus();
    }
}

bool AboutTab::keyPressed (const juce::KeyPress& key)
{
    // Keys this page does not handle return false so they go on to the parent; every handled key
    // returns true.
    if (key == juce::KeyPress::escapeKey)
    {
        clickCount = 0;
        setVisible (false);
        if (onKeyboardClose != nullptr)
            onKeyboardClose();
    }
    else if (key == juce::KeyPress::leftKey || key == juce::KeyPress::rightKey)
    {
        // The arrows take the same path as clicks; comparing a KeyPress with a bare key code
        // matches only when no modifier is held.
        knock (key == juce::KeyPress::leftKey ? leftArea : rightArea);
    }
    else if (key.isKeyCode (juce::KeyPress::tabKey))
    {
        // isKeyCode ignores modifiers, so Shift+Tab lands here too and moves backwards.
        moveFocus (! key.getModifiers().isShiftDown());
    }
    else
    {
        return false;
    }
    return true;
}

void AboutTab::moveFocus (bool forwards)
{
    // Round the page's own controls only: the window's controls lie hidden under it.
    const auto reachable = createKeyboardFocusTraverser()->getAllComponents (this);
    if (reachable.empty())
        return;

    const auto current = std::find (reachable.begin(), reachable.end(), getCurrentlyFocusedComponent());
    // When the focus is outside the page's controls, forwards starts at the first control and
    // backwards at the last; otherwise the step wraps around at both ends.
    if (current == reachable.end())
        (forwards ? reachable.front() : reachable.back())->grabKeyboardFocus();
    else if (forwards)
        (std::next (current) == reachable.end() ? reachable.front() : *std::next (current))->grabKeyboardFocus();
    else
        (current == reachable.begin() ? reachable.back() : *std::prev (current))->grabKeyboardFocus();
}

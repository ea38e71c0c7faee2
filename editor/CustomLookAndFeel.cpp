/*
 * Sets up the plug-in's colours, fonts and combo box pictures once, in the constructor, and draws
 * combo boxes, tooltips and focus rings from them. The constructor loads two interface fonts, two
 * combo box pictures and a serif typeface from the embedded resources. getPanelFont and
 * createComboBoxTextBox hand out the interface fonts, and getDescriptionFont chooses between the
 * system serif and the embedded one at each call. drawComboBox picks the long or the short picture
 * by the box's width.
 */
#include "CustomLookAndFeel.h"

#include "EditorResources.h"
#include "LearnMark.h"

namespace
{
juce::Font fontFromTypeface (juce::Typeface::Ptr typeface)
{
    // A typeface that failed to load leaves the framework's default font in place.
    juce::Font font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    // Both interface fonts start at 16 units high, and a typeface that failed to load still gets
    // this height on the default font.
    font.setHeight (16.0f);
    return font;
}
} // namespace

CustomLookAndFeel::CustomLookAndFeel()
{
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::ComboBox::buttonColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFF000000));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFFFFA500));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xFFFFFFFF));

    regularFont = fontFromTypeface (EditorResources::loadTypeface (EditorResources::regularFont));
    italicFont = fontFromTypeface (EditorResources::loadTypeface (EditorResources::italicFont));

    comboBackgroundSmall = EditorResources::loadPicture (EditorResources::comboShort);
    comboBackgroundLarge = EditorResources::loadPicture (EditorResources::comboLong);

    serifTypeface = EditorResources::loadTypeface (EditorResources::serifFont);
}

CustomLookAndFeel::~CustomLookAndFeel()
{
    comboBackgroundSmall = {};
    comboBackgroundLarge = {};
}

juce::Font CustomLookAndFeel::getPanelFont (bool regular) const
{
    return regular ? regularFont : italicFont;
}

juce::Font CustomLookAndFeel::getDescriptionFont (float height) const
{
    // Asked only when a pedal view is built, so the font scan stays out of the processor's construction.
    if (serifTypeface == nullptr || juce::Font::findAllTypefaceNames().contains ("Times New Roman"))
        return juce::Font ("Times New Roman", height, juce::Font::plain);

    juce::Font font (serifTypeface);
    font.setHeight (height);
    return font;
}

void CustomLookAndFeel::drawComboBox (juce::Graphics& g, int width, int /*height*/, bool /*isButtonDown*/,
                                      int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // Boxes wider than 150 units get the long picture; e.g. a 200-wide box draws combo_long and a
    // 150-wide one draws combo_short.
    const auto& picture = width > 150 ? comboBackgroundLarge : comboBackgroundSmall;

    // Opaque red is the learn combo box waiting for a controller: the bar glows red.
    if (box.findColour (juce::ComboBox::backgroundColourId) == juce::Colour (0xFFFF0000))
        drawPictureTintedRed (g, picture);
    else
        picture.draw (g, 0, 0);

    const auto bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;
    juce::Path arrows;
    // Both triangles are centred at half the button's width and span 30 % to 70 % of it; the upper
    // one rises from 45 % to 25 % of the height and the lower one falls from 55 % to 75 %.
    // Example: a 20 by 20 button gives apexes at (10, 5) and (10, 15) and bases at y 9 and 11.
    arrows.addTriangle (bx + 0.5f * bw, by + 0.25f * bh, bx + 0.7f * bw, by + 0.45f * bh, bx + 0.3f * bw, by + 0.45f * bh);
    arrows.addTriangle (bx + 0.5f * bw, by + 0.75f * bh, bx + 0.7f * bw, by + 0.55f * bh, bx + 0.3f * bw, by + 0.55f * bh);

    // isEnabled() is false when the box or any parent is disabled.
    const auto arrowColour = box.findColour (juce::ComboBox::arrowColourId);
    g.setColour (arrowColour.withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.3f));
    g.fillPath (arrows);
}

juce::Label* CustomLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // The label starts empty and takes the regular interface font; the combo box takes ownership
    // of the label returned.
    auto* label = new juce::Label (juce::String(), juce::String());
    label->setFont (regularFont);
    return label;
}

void CustomLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, regularFont, findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    // Lines are balanced within 400 units of width, and the height limit is too large to cut any
    // tooltip. The layout is then drawn centred in the tooltip's whole rectangle.
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f, 10000000.0f);
    layout.draw (g, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height));
}

std::unique_ptr<juce::FocusOutline> CustomLookAndFeel::createFocusOutlineForComponent (juce::Component&)
{
    // Orange, a little outside the control: it shows on the dark bands and the light middle of
    // the panel alike, and covers nothing of the control itself.
    struct Ring final : juce::FocusOutline::OutlineWindowProperties
    {
        // The ring's window reaches 3 units past the control on every side. drawOutline strokes a
        // 2-unit rounded rectangle inset by 1, so the stroke stays inside that window.
        juce::Rectangle<int> getOutlineBounds (juce::Component& c) override   { return c.getScreenBounds().expanded (3); }

        void drawOutline (juce::Graphics& g, int width, int height) override
        {
            g.setColour (juce::Colour (0xffffa500));
            g.drawRoundedRectangle (juce::Rectangle<float> ((float) width, (float) height).reduced (1.0f), 4.0f, 2.0f);
        }
    };
    return std::make_unique<juce::FocusOutline> (std::make_unique<Ring>());
}

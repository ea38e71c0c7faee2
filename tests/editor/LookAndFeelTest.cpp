/*
 * Checks how CustomLookAndFeel draws combo boxes and tooltips, the colours and fonts it sets, and
 * that each picture EditorResources embeds decodes at its expected size. The ComboDrawing fixture
 * owns a look, a parent and a box that uses the look. Its draw helper renders the box into a fresh
 * transparent image, so tests can read alpha or colour at chosen pixels. The tint and arrow suites
 * derive from it and vary the box's colour and enabled state.
 */
#include "editor/CustomLookAndFeel.h"
#include "editor/EditorResources.h"
#include "editor/EditorTestSupport.h"

namespace
{
class ComboDrawing : public EditorTest
{
protected:
    ComboDrawing()
    {
        box.setLookAndFeel (&look);
        // The box sits inside parent, so disabling only parent, as one arrow case does, also makes
        // the box count as disabled.
        parent.addAndMakeVisible (box);
    }
    // The box is detached from the look in the destructor body, which runs before any member is
    // destroyed.
    ~ComboDrawing() override { box.setLookAndFeel (nullptr); }

    // Draws the box into a transparent 200 x 40 image, with the arrow button placed at
    // x 150..200 so the arrows land where neither picture reaches.
    juce::Image draw (int width)
    {
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        juce::Graphics g (image);
        look.drawComboBox (g, width, 19, false, 150, 0, 50, 40, box);
        return image;
    }

    CustomLookAndFeel look;
    juce::Component parent;
    juce::ComboBox box;
};
} // namespace

// Width 150 still draws the 150-wide picture, so x 140 is opaque but x 170 at y 2, above the
// arrows, stays clear; at 151 the 200-wide picture covers x 170.
TEST_F (ComboDrawing, ABoxWiderThan150UsesTheLongPicture)
{
    EXPECT_EQ (draw (150).getPixelAt (140, 10).getAlpha(), 255);
    EXPECT_EQ (draw (150).getPixelAt (170, 2).getAlpha(), 0);
    EXPECT_EQ (draw (151).getPixelAt (170, 2).getAlpha(), 255);
}

struct TintCase { juce::uint32 background; bool tinted; };

class ComboTint : public ComboDrawing, public ::testing::WithParamInterface<TintCase> {};

// Only an exactly opaque pure red tints the picture; alpha 0xFE, red 0xFE, half alpha or full
// transparency leaves the pixel at (75, 10) equal to the untinted small picture.
TEST_P (ComboTint, OnlyOpaqueRedGlows)
{
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (GetParam().background));
    const auto pixel = draw (150).getPixelAt (75, 10);
    const auto plain = look.comboBackgroundSmall.normal.getPixelAt (75, 10);
    if (GetParam().tinted)
    {
        // A tinted pixel must gain more than 30 in red over the plain picture and also be more
        // than 30 redder than green.
        EXPECT_GT (pixel.getRed(), plain.getRed() + 30);
        EXPECT_GT (pixel.getRed(), pixel.getGreen() + 30);
    }
    else
        EXPECT_EQ (pixel.getARGB(), plain.getARGB());
}

INSTANTIATE_TEST_SUITE_P (Colours, ComboTint,
    ::testing::Values (TintCase { 0xFFFF0000, true }, TintCase { 0xFEFF0000, false },
                       TintCase { 0x80FF0000, false }, TintCase { 0xFFFE0000, false }, TintCase { 0x00000000, false }));

struct ArrowCase { bool boxEnabled; bool parentEnabled; int alpha; };

class ComboArrows : public ComboDrawing, public ::testing::WithParamInterface<ArrowCase> {};

// 77 is 30 percent of 255 (76.5) rounded, allowed 2 either way; disabling only the box or only its
// parent dims both arrows alike.
TEST_P (ComboArrows, DisabledArrowsKeepThirtyPercentOfTheirAlpha)
{
    box.setEnabled (GetParam().boxEnabled);
    parent.setEnabled (GetParam().parentEnabled);
    const auto image = draw (150);
    // Inside the upper and the lower triangle.
    EXPECT_NEAR (image.getPixelAt (175, 15).getAlpha(), GetParam().alpha, 2);
    EXPECT_NEAR (image.getPixelAt (175, 25).getAlpha(), GetParam().alpha, 2);
    EXPECT_EQ (image.getPixelAt (175, 20).getAlpha(), 0) << "nothing between the two arrows";
}

INSTANTIATE_TEST_SUITE_P (States, ComboArrows,
    ::testing::Values (ArrowCase { true, true, 255 }, ArrowCase { false, true, 77 }, ArrowCase { true, false, 77 }));

TEST_F (EditorTest, LookSetsItsColourSchemeAndFonts)
{
    CustomLookAndFeel look;
    const std::pair<int, juce::uint32> scheme[] = {
        { juce::ComboBox::backgroundColourId, 0x00000000 }, { juce::ComboBox::textColourId, 0xFFFFFFFF },
        { juce::ComboBox::outlineColourId, 0xFFFFFFFF }, { juce::ComboBox::buttonColourId, 0xFFFFFFFF },
        { juce::ComboBox::arrowColourId, 0xFFFFFFFF }, { juce::PopupMenu::backgroundColourId, 0xFF000000 },
        { juce::PopupMenu::textColourId, 0xFFFFFFFF }, { juce::PopupMenu::headerTextColourId, 0xFFFFFFFF },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xFFFFA500 }, { juce::PopupMenu::highlightedTextColourId, 0xFFFFFFFF },
    };
    for (const auto& [id, argb] : scheme)
        EXPECT_EQ (look.findColour (id).getARGB(), argb) << "colour id " << id;

    // getPanelFont(true) must give Open Sans at height 16, and getPanelFont(false) an italic
    // style.
    EXPECT_EQ (look.getPanelFont (true).getTypefaceName(), juce::String ("Open Sans"));
    EXPECT_TRUE (look.getPanelFont (false).getTypefaceStyle().containsIgnoreCase ("italic"));
    EXPECT_FLOAT_EQ (look.getPanelFont (true).getHeight(), 16.0f);

    juce::ComboBox box;
    // createComboBoxTextBox returns a new Label that the unique_ptr owns and deletes; it must
    // start empty and in Open Sans.
    std::unique_ptr<juce::Label> label (look.createComboBoxTextBox (box));
    EXPECT_EQ (label->getFont().getTypefaceName(), juce::String ("Open Sans"));
    EXPECT_TRUE (label->getText().isEmpty());
}

TEST_F (EditorTest, TooltipIsDrawnOnItsBackgroundInsideAnOutline)
{
    CustomLookAndFeel look;
    juce::Image image (juce::Image::ARGB, 300, 60, true);
    juce::Graphics g (image);
    look.drawTooltip (g, "A long explanation of what this control does to the sound, wrapped.", 300, 60);
    const auto background = look.findColour (juce::TooltipWindow::backgroundColourId);
    const auto outline = background.overlaidWith (look.findColour (juce::TooltipWindow::outlineColourId));
    // Only red and blue are compared, each within 2, so small blending differences still pass.
    const auto near = [] (juce::Colour a, juce::Colour b) { return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getBlue() - b.getBlue()) <= 2; };
    // The outermost columns, x 0 and 299, must show the outline blended over the background, while
    // (3, 3) inside shows the background alone.
    EXPECT_TRUE (near (image.getPixelAt (0, 30), outline));
    EXPECT_TRUE (near (image.getPixelAt (299, 30), outline));
    EXPECT_TRUE (near (image.getPixelAt (3, 3), background));
}

//==========================================================================================
struct PictureCase { const char* name; int width; int height; };

class EmbeddedPicture : public EditorTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P (EmbeddedPicture, DecodesAtItsExactSize)
{
    const auto picture = EditorResources::loadPicture (GetParam().name);
    ASSERT_TRUE (picture.isValid()) << GetParam().name;
    EXPECT_EQ (picture.getWidth(), GetParam().width);
    EXPECT_EQ (picture.getHeight(), GetParam().height);
}

namespace
{
std::vector<PictureCase> allPictures()
{
    static std::vector<juce::String> names; // keeps the generated names alive for the cases
    std::vector<PictureCase> cases {
        { EditorResources::panel, 732, 430 }, { EditorResources::gamePicture, 732, 277 },
        { EditorResources::knob, 47, 47 }, { EditorResources::switchOff, 12, 31 }, { EditorResources::switchOn, 12, 32 },
        { EditorResources::comboShort, 150, 19 }, { EditorResources::comboLong, 200, 19 },
        { EditorResources::chainStrip, 97, 140 },
    };
    for (int i = 0; i < EditorResources::numMeterPictures; ++i)
        names.push_back (EditorResources::meterName (i));
    for (int i = 0; i < EditorResources::numPedals; ++i)
    {
        names.push_back (EditorResources::pedalName (i, false));
        names.push_back (EditorResources::pedalName (i, true));
    }
    // Raw pointers are taken only after every name has been pushed, so no later push can move a
    // string; names starting with "meter" expect 11 x 51, and all others, two per pedal, expect
    // 369 x 282.
    for (const auto& n : names)
        cases.push_back ({ n.toRawUTF8(), n.startsWith ("meter") ? 11 : 369, n.startsWith ("meter") ? 51 : 282 });
    return cases;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (All, EmbeddedPicture, ::testing::ValuesIn (allPictures()));

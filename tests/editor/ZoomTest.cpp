#include "editor/FretwerkAudioProcessorEditor.h"
#include "core/UserOptions.h"
#include "editor/DesktopScale.h"

#include <gtest/gtest.h>

#include <cmath>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
struct Zoom : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    FretwerkAudioProcessor processor;

    Zoom()
    {
        UserOptions::getFile().deleteFile();
        processor.prepareToPlay (44100.0, 512);
    }
    ~Zoom() override { UserOptions::getFile().deleteFile(); }
};

// How much fine detail a picture holds: the mean squared difference of neighbouring pixels'
// brightness, across and down. Edges drawn at the picture's own density are steps from one
// pixel to the next; an enlarged picture spreads each step over several pixels.
double detail (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto brightness = [&] (int x, int y) { return (double) data.getPixelColour (x, y).getPerceivedBrightness(); };
    double sum = 0.0;
    for (int y = area.getY(); y + 1 < area.getBottom(); ++y)
        for (int x = area.getX(); x + 1 < area.getRight(); ++x)
        {
            const double b = brightness (x, y);
            sum += std::pow (brightness (x + 1, y) - b, 2.0) + std::pow (brightness (x, y + 1) - b, 2.0);
        }
    return sum / (double) area.getWidth() / (double) area.getHeight();
}

juce::Image enlarged (const juce::Image& image, float scale)
{
    juce::Image big (juce::Image::ARGB, juce::roundToInt ((float) image.getWidth() * scale),
                     juce::roundToInt ((float) image.getHeight() * scale), true);
    juce::Graphics g (big);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (scale));
    return big;
}
} // namespace

// The zoom is a transform of the whole window: the user's choice times the host's scale, and
// no transform at all at 100 % on a plain screen.
TEST_F (Zoom, ScalesTheWholeWindowByTheUsersChoiceTimesTheHosts)
{
    FretwerkAudioProcessorEditor editor (processor);
    EXPECT_TRUE (editor.getTransform().isIdentity());

    const struct { int zoom; float host; float scale; } cases[] = {
        { 150, 1.0f, 1.5f }, { 200, 1.0f, 2.0f }, { 100, 2.0f, 2.0f }, { 150, 2.0f, 3.0f }, { 100, 1.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        editor.setScaleFactor (c.host);
        editor.setZoomPercent (c.zoom);
        EXPECT_EQ (editor.getTransform(), juce::AffineTransform::scale (c.scale)) << c.zoom << " % at " << c.host;
        // The layout stays in window units: the same 732 x 430, the same places.
        EXPECT_EQ (editor.getLocalBounds(), juce::Rectangle<int> (732, 430));
        EXPECT_EQ (editor.localPointToGlobal (juce::Point<int> (95, 371)), juce::Point<int> (95, 371) * c.scale);
    }
}

// The choice from the title band's menu holds for the next window too.
TEST_F (Zoom, ChosenFromTheTitleMenuAndRemembered)
{
    {
        FretwerkAudioProcessorEditor editor (processor);
        editor.handleTitleMenuResult (FretwerkAudioProcessorEditor::firstZoomItem + 2);
        EXPECT_EQ (editor.getZoomPercent(), 200);
        const auto menu = editor.buildTitleMenu();
        int ticked = 0;
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
            if (items.getItem().isTicked)
            {
                EXPECT_EQ (items.getItem().text, "Zoom 200 %") << ++ticked;
            }
    }
    EXPECT_EQ (UserOptions::load().zoomPercent, 200);
    FretwerkAudioProcessorEditor reopened (processor);
    EXPECT_EQ (reopened.getZoomPercent(), 200);
    EXPECT_EQ (reopened.getTransform(), juce::AffineTransform::scale (2.0f));
}

// Zoomed, the window is drawn from the dense pictures and vector text, not enlarged: it holds
// clearly more fine detail than the 100 % painting enlarged to the same size, over the whole
// window and over the pedal picture alone (pictures only, no text of the window's own).
TEST_F (Zoom, IsCrisperThanTheDesignedSizeEnlarged)
{
    FretwerkAudioProcessorEditor editor (processor);
    const auto plain = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const juce::Rectangle<int> pedal (70, 80, 200, 230);
    for (const float scale : { 1.5f, 2.0f })
    {
        const auto zoomed = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
        const auto blown = enlarged (plain, scale);
        ASSERT_EQ (zoomed.getBounds(), blown.getBounds());
        const auto percent = juce::String (juce::roundToInt (scale * 100));
        for (const auto& [what, area] : { std::pair { "window", editor.getLocalBounds() }, std::pair { "pedal", pedal } })
        {
            const auto scaled = (area.toFloat() * scale).toNearestInt();
            const double ratio = detail (zoomed, scaled) / detail (blown, scaled);
            RecordProperty ((juce::String (what) + "Detail" + percent).toStdString(), juce::String (ratio, 2).toStdString());
            std::cout << what << " at " << percent << " %: " << ratio << " times the detail of the 100 % painting enlarged\n";
            EXPECT_GT (ratio, 1.5) << what << " at " << percent << " %";
        }
    }
}

// The standalone window follows the desktop's scale: GDK_SCALE first, then Xft.dpi.
TEST (DesktopScaleSettings, ReadsGdkScaleThenXftDpi)
{
    const struct { const char* gdk; const char* resources; float scale; } cases[] = {
        { "", "", 0.0f },
        { "2", "", 2.0f },
        { "2", "Xft.dpi:\t144\n", 2.0f },
        { "", "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2.0f },
        { "", "Xft.dpi: 144", 1.5f },
        { "", "Xft.dpi:\t96\n", 1.0f },
        { "1.5", "Xft.dpi:\t144", 1.5f },   // GDK_SCALE is whole numbers only
        { "0", "", 0.0f },
        { "", "Xft.dpi:\tlarge\n", 0.0f },
        { "", "Xft.dpi:\t9600\n", 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DesktopScale::fromSettings (c.gdk, c.resources), c.scale) << c.gdk << " / " << c.resources;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

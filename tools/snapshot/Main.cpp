// fretwerk-snapshot: paints the window's pictures and widgets, in every state, onto one
// sheet and writes it as a PNG, without any display. For looking at the artwork.
//
//   fretwerk-snapshot OUTPUT.png

#include "editor/CustomLookAndFeel.h"
#include "editor/EditorResources.h"
#include "editor/KnobComponent.h"
#include "editor/SelectorComponent.h"
#include "editor/SwitchComponent.h"
#include "editor/VuMeterComponent.h"

#include <iostream>

using namespace juce;

namespace
{
// Sets the inherited levelDb once, and every override is empty, so nothing here ever changes the
// level a meter reads from it.
struct FixedLevel final : public AbstractVuMeterDSP
{
    explicit FixedLevel (float db) { levelDb = db; }
    void reset() override {}
    void computeLevels() override {}
    void process (const float*, int) override {}
};

// The window laid out with real widgets on the panel, as a guitarist would see one slot.
class MockWindow : public Component
{
public:
    // inputLevel and outputLevel are declared before the meters, so they are already constructed
    // when their addresses are handed to inputMeter and outputMeter.
    MockWindow (CustomLookAndFeel& lookToUse, int pictureIndex, bool hot, const String& name, const String& description)
        : look (lookToUse), inputLevel (-9.0f), outputLevel (-1.0f), inputMeter (&inputLevel), outputMeter (&outputLevel)
    {
        // Children take this look and feel. The destructor clears it so the window never keeps a
        // pointer to a look that the caller owns.
        setLookAndFeel (&look);
        background = EditorResources::loadPicture (EditorResources::panel);
        pedal = EditorResources::loadPicture (EditorResources::pedalName (pictureIndex, hot));
        strip = EditorResources::loadPicture (EditorResources::chainStrip);
        gadgetName = name;
        gadgetDescription = description;

        // The window's own size, the same 732 x 430 that main gives it. Every place call below
        // counts from these edges, so y = H - 47 - 12 = 371 puts a 47-pixel knob 12 pixels above
        // the bottom.
        const int H = 430, W = 732;
        auto place = [this] (Component& c, int x, int y, int w, int h) { addAndMakeVisible (c); c.setBounds (x, y, w, h); };

        place (inputKnob, 95, H - 47 - 12, 47, 47);
        place (outputKnob, 155, H - 47 - 12, 47, 47);
        inputKnob.setValue (0.3f);
        outputKnob.setValue (0.5f);
        const char* captions[] = { "time", "mix", "sense" };
        for (int k = 0; k < 3; ++k)
        {
            // The three control knobs sit at x 315, 375 and 435.
            place (controlKnobs[k], 315 + 60 * k, H - 47 - 12, 47, 47);
            controlKnobs[k].setLabel (captions[k]);
            controlKnobs[k].setLabelFont (look.getPanelFont (true).withHeight (16.0f));
            // Gives the three knobs the values 0.2, 0.5 and 0.8, so each one shows a different
            // angle.
            controlKnobs[k].setValue (0.2f + 0.3f * (float) k);
        }
        place (controlSwitch, 495, H - 32 - 22, 12, 32);
        controlSwitch.setState (true);
        // The hot switch sits 15 pixels in from the right edge, at x 705, and is on only for the
        // hot window.
        place (hotSwitch, W - 12 - 15, H - 32 - 22, 12, 32);
        hotSwitch.setState (hot);
        place (inputMeter, 20, H - 51 - 10, 11, 51);
        place (outputMeter, 270, H - 51 - 10, 11, 51);
        // Nothing here runs the message loop, so the meters' timers never fire. Calling the
        // callbacks by hand makes them take up the fixed levels before painting.
        inputMeter.timerCallback();
        outputMeter.timerCallback();

        // Passes ! italic to getPanelFont, so every label gets true except the italic PRESETS
        // caption.
        auto label = [&] (Label& l, const String& text, int x, int y, int w, int h, Justification j, float height, bool italic = false)
        {
            l.setText (text, dontSendNotification);
            l.setFont (look.getPanelFont (! italic).withHeight (height));
            l.setColour (Label::textColourId, Colours::white);
            l.setJustificationType (j);
            place (l, x, y, w, h);
        };
        label (labels[0], "input", 45, H - 23 - 32, 48, 22, Justification::centredRight, 16.0f);
        label (labels[1], "+6.0 dB", 35, H - 23 - 16, 58, 22, Justification::centredRight, 16.0f);
        label (labels[2], "output", 200, H - 23 - 32, 48, 22, Justification::centredLeft, 16.0f);
        label (labels[3], "0.0 dB", 200, H - 23 - 16, 58, 22, Justification::centredLeft, 16.0f);
        label (labels[4], "free", 510, H - 32 - 22, 48, 16, Justification::centredLeft, 12.0f);
        label (labels[5], "sync", 510, H - 16 - 22, 48, 16, Justification::centredLeft, 12.0f);
        label (labels[6], "normal", W - 12 - 65, H - 32 - 22, 48, 16, Justification::centredRight, 12.0f);
        label (labels[7], "hot", W - 12 - 65, H - 16 - 22, 48, 16, Justification::centredRight, 12.0f);
        label (labels[8], "PRESETS", 10, 49, 85, 19, Justification::centredRight, 19.0f, true);

        // The combo box gets its single entry under id 1. It is selected without notification, so
        // no listener runs.
        presets.addItem ("Warm Slapback", 1);
        presets.setSelectedId (1, dontSendNotification);
        place (presets, 100, 50, 200, 19);

        for (int i = 0; i < 14; ++i)
        {
            // Centres the fourteen 30-pixel selectors on 50-pixel steps: (732 - 700 + 20) / 2 =
            // 26, so they run from x 26 to 676 + 30 = 706, at y 322.
            place (algorithms[i], (W - 14 * 50 + 20) / 2 + 50 * i, H - 108, 30, 30);
            // Only the selector whose index matches the pedal picture is lit.
            algorithms[i].setState (i == pictureIndex);
        }
    }

    ~MockWindow() override { setLookAndFeel (nullptr); }

    void paint (Graphics& g) override
    {
        g.drawImageAt (background, 0, 0);
        // Draws only the first 97 x 35 frame of the chain strip. The two slot numbers are then
        // centred over it at x 482 and 503.
        g.drawImage (strip, 476, 7, 97, 35, 0, 0, 97, 35);
        g.setColour (Colours::white);
        g.setFont (look.getPanelFont (true));
        for (int i = 0; i < 2; ++i)
            g.drawFittedText (String (i + 1), 476 + 6 + i * 21, 7, 21, 33, Justification::centred, 1);

        // Preset arrows as the window draws them: light grey triangles at half opacity.
        g.setColour (Colour (0xFFD3D3D3).withAlpha (0.5f));
        Path left, right;
        left.addTriangle (308.0f, 60.0f, 318.0f, 54.0f, 318.0f, 66.0f);
        right.addTriangle (336.0f, 60.0f, 326.0f, 54.0f, 326.0f, 66.0f);
        g.fillPath (left);
        g.fillPath (right);

        // The pedal view, 63 pixels down.
        g.setOpacity (1.0f);
        // The pedal picture starts 17 pixels left of the edge and 66 pixels down, so its left
        // margin is cut off.
        g.drawImageAt (pedal, -17, 63 + 3);
        g.setColour (Colours::black);
        g.setFont (look.getPanelFont (true).withHeight (24.0f));
        g.drawSingleLineText (gadgetName.toUpperCase(), 350, 63 + 50);
        // The 65.5 places the 1-pixel rule at y 128.5, on a pixel centre. It runs from x 350 to 30
        // pixels short of the right edge.
        g.drawLine (350.0f, 63 + 65.5f, 732.0f - 30.0f, 63 + 65.5f, 1.0f);
        g.setFont (look.getDescriptionFont (18.0f));
        // The description wraps within 732 - 380 = 352 pixels.
        g.drawMultiLineText (gadgetDescription, 350, 63 + 85, 732 - 380);
    }

private:
    CustomLookAndFeel& look;
    Image background, pedal, strip;
    String gadgetName, gadgetDescription;
    // These must stay declared above inputMeter and outputMeter, which take their addresses during
    // construction.
    FixedLevel inputLevel, outputLevel;
    KnobComponent inputKnob, outputKnob, controlKnobs[3];
    SwitchComponent controlSwitch, hotSwitch;
    VuMeterComponent inputMeter, outputMeter;
    Label labels[9];
    ComboBox presets;
    SelectorComponent algorithms[14];
};

// The saved state restores the origin when the function returns, so each call places its component
// independently of the one before. The whole component is drawn, children included.
void paintAt (Graphics& g, Component& c, int x, int y)
{
    Graphics::ScopedSaveState state (g);
    g.setOrigin (x, y);
    c.paintEntireComponent (g, true);
}

void caption (Graphics& g, CustomLookAndFeel& look, const String& text, int x, int y)
{
    g.setColour (Colour (0xff303236));
    g.setFont (look.getPanelFont (true).withHeight (15.0f));
    g.drawSingleLineText (text, x, y);
}
} // namespace

// The GUI initialiser must exist before any image, font or component is made. The exit code is 2
// for wrong usage and 1 for a failed write.
int main (int argc, char* argv[])
{
    ScopedJuceInitialiser_GUI gui;
    if (argc < 2)
    {
        std::cerr << "usage: fretwerk-snapshot OUTPUT.png\n";
        return 2;
    }

    CustomLookAndFeel look;
    const int sheetWidth = 1484;
    // The width is 8 + 732 + 4 + 732 + 8 = 1484 for the two windows side by side. The height has
    // room to spare, since the sheet is clipped to what was drawn before saving.
    Image sheet (Image::ARGB, sheetWidth, 1560, true);
    Graphics g (sheet);
    g.fillAll (Colour (0xffe9e9e6));

    // Two windows: a pedal in its normal finish, and one in its hot finish with HOT on.
    MockWindow normal (look, 0, false, "Pick delay", "Echoes that open up when you dig in: soft playing stays dry, hard picking sends repeats in time with the song.");
    normal.setSize (732, 430);
    MockWindow hot (look, 12, true, "Rotor", "A spinning horn and drum: slow for a gentle chorale, fast for a swirling tremolo that speeds up and slows down like the real thing.");
    hot.setSize (732, 430);
    paintAt (g, normal, 8, 8);
    paintAt (g, hot, 744, 8);

    // Every pedal at half size: normal finish, then the hot one.
    int y = 450;
    caption (g, look, "Pedals 0-13, normal and hot finish (half size)", 8, y + 14);
    y += 22;
    for (int hotSet = 0; hotSet < 2; ++hotSet)
        for (int i = 0; i < EditorResources::numPedals; ++i)
        {
            const auto picture = EditorResources::loadPicture (EditorResources::pedalName (i, hotSet == 1));
            // Eight pedals per row. Set 0 uses rows 0 and 1 and set 1 uses rows 2 and 3, so with
            // at most 16 pedals the two sets never overlap.
            const int column = i % 8, row = hotSet * 2 + i / 8;
            // Shrinks each 369 x 282 source picture to 184 x 141 on a 142-pixel row step.
            g.drawImage (picture, 8 + column * 184, y + row * 142, 184, 141, 0, 0, 369, 282);
        }
    // Moves down past the four pedal rows: 472 + 568 + 10 = 1050.
    y += 4 * 142 + 10;

    // Widgets in every state on a dark strip like the control band.
    g.setColour (Colour (0xff202226));
    g.fillRect (8, y, sheetWidth - 16, 130);
    // The caption baseline sits 4 pixels above the dark strip, so the text lands on the light
    // background.
    caption (g, look, "Knob 0 / 0.5 / 1 / learn - switches off, on, learn - selectors - combo boxes - meters -40 dB and below ... 0 dB - chain strip", 8, y - 4);
    int x = 20;
    const float knobValues[] = { 0.0f, 0.5f, 1.0f, 0.75f };
    // Knobs at x 20, 78, 136 and 194. The last one, at 0.75, is put in learn mode with a label.
    for (int i = 0; i < 4; ++i)
    {
        KnobComponent knob;
        knob.setBounds (0, 0, 47, 47);
        knob.setValue (knobValues[i]);
        if (i == 3)
        {
            knob.startLearn();
            knob.setLabel ("Drive");
            knob.setLabelFont (look.getPanelFont (true));
        }
        paintAt (g, knob, x, y + 12);
        x += 58;
    }
    for (int i = 0; i < 3; ++i)
    {
        SwitchComponent sw;
        sw.setBounds (0, 0, 12, 32);
        // Gives off, on, and then off again in learn mode.
        sw.setState (i == 1);
        if (i == 2)
            sw.startLearn();
        paintAt (g, sw, x, y + 20);
        x += 26;
    }
    for (int i = 0; i < 4; ++i)
    {
        SelectorComponent button;
        button.setBounds (0, 0, 30, 30);
        // Gives on, off, on in learn and off in learn.
        button.setState (i % 2 == 0);
        if (i >= 2)
            button.startLearn();
        paintAt (g, button, x, y + 20);
        x += 36;
    }
    {
        // The boxes only take the custom look through their parent. The look is cleared before
        // holder and the boxes go out of scope.
        Component holder;
        holder.setLookAndFeel (&look);
        holder.setBounds (0, 0, 220, 110);
        ComboBox shortBox, longBox, learnBox, offBox;
        int row = 0;
        for (auto* box : { &shortBox, &longBox, &learnBox, &offBox })
        {
            box->addItem (box == &longBox ? "Clean / Warm Slapback" : "Impulse 3", 1);
            box->setSelectedId (1, dontSendNotification);
            holder.addAndMakeVisible (box);
            // Stacks the boxes 26 pixels apart starting at y 4. Only the long entry gets a
            // 200-pixel width.
            box->setBounds (0, row * 26 + 4, box == &longBox ? 200 : 150, 19);
            ++row;
        }
        learnBox.setColour (ComboBox::backgroundColourId, Colour (0xFFFF0000));
        offBox.setEnabled (false);
        paintAt (g, holder, x, y + 6);
        holder.setLookAndFeel (nullptr);
        x += 214;
    }
    // Draws one meter per meter picture, each fed a fixed level taken from the table in order.
    for (int i = 0; i < VuMeterComponent::numPictures; ++i)
    {
        const float levels[] = { -200.0f, -35.0f, -25.0f, -18.0f, -12.0f, -9.0f, -7.0f, -5.0f, -3.0f, -1.0f, 3.0f };
        FixedLevel level (levels[i]);
        VuMeterComponent meter (&level);
        meter.setBounds (0, 0, 11, 51);
        paintAt (g, meter, x, y + 20);
        x += 17;
    }
    x += 10;
    const auto strip = EditorResources::loadPicture (EditorResources::chainStrip);
    for (int frame = 0; frame < 4; ++frame)
        g.drawImage (strip, x + (frame % 2) * 104, y + 16 + (frame / 2) * 44, 97, 35, 0, frame * 35, 97, 35);
    // Moves down past the 130-pixel strip plus a gap, to 1196.
    y += 146;

    caption (g, look, "About page: the game's backdrop (732 x 277)", 8, y + 14);
    g.drawImageAt (EditorResources::loadPicture (EditorResources::gamePicture), 8, y + 22);

    const File out = File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // An existing file is deleted first because a FileOutputStream writes after any content
    // already in the file.
    out.deleteFile();
    FileOutputStream stream (out);
    PNGImageFormat png;
    // Saves only the used part of the sheet. Its height runs to the bottom of the 277-pixel
    // backdrop plus an 8-pixel margin: 1196 + 22 + 277 + 8 = 1503.
    if (! stream.openedOk() || ! png.writeImageToStream (sheet.getClippedImage ({ 0, 0, sheetWidth, y + 22 + 277 + 8 }), stream))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}

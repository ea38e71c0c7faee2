// Measured pictures of the pedals whose character is not a frequency response: waveforms in
// time (crusher steps, gate chopping, auto-swell fades), impulse responses (plate reverb,
// the convolver's impulses) and transfer curves (the HOT tube stage, the feedback
// generator's soft clipper). Every trace is what the gadget code itself puts out.

#include "Drawing.h"

#include "editor/CustomLookAndFeel.h"
#include "gadgets/GadgetSlot.h"
#include "gadgets/TubeStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

using namespace juce;

namespace
{
// Renders measured figures as PNG images. Each figure builder runs gadget code on a synthetic
// signal and turns the output into Traces: against time, against level, or as output against
// input. The signals are sines, plucked notes or a one-sample click, and the gadgets come from a
// GadgetSlot or, for the tube, a TubeStage made on the spot. The traces are grouped into Panels,
// drawFigure lays the panels on a grid 760 pixels wide, and drawPanel maps data to pixels and
// draws the grid, labels, traces and a legend. makeShapes builds every figure with one shared
// GadgetSlot, prints each trace's range of values and writes each image.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr float twoPi = MathConstants<float>::twoPi;

// x and y are parallel: tracePath reads y[i] for each x[i], so both must have the same length.
struct Trace
{
    String label;
    std::vector<float> x, y;
};

// Ranges are in data units. Grid lines and tick labels start at xMin and yMin and step by xStep
// and yStep.
struct Panel
{
    String title, xLabel, yLabel;
    float xMin, xMax, xStep;
    float yMin, yMax, yStep;
    std::vector<Trace> traces;
};

// columns is how many panels share a row. panelHeight is in pixels, and the image is rows times
// this tall.
struct Figure
{
    String fileName;
    int columns, panelHeight;
    std::vector<Panel> panels;
};

// Values within 1e-4 of an integer print as that integer, so 2.00003 gives "2". Others print with
// two decimals and trailing zeros trimmed, so 0.5 gives "0.50" and then "0.5".
String number (float v)
{
    return std::abs (v - std::round (v)) < 1.0e-4f ? String (roundToInt (v)) : String (v, 2).trimCharactersAtEnd ("0");
}

// A trace with many points per pixel column (a long waveform) is drawn as the band between
// its lowest and highest value in each column, which is what the eye reads from it anyway.
Path tracePath (const Trace& t, std::function<Point<float> (float, float)> at, float pixelsPerUnit)
{
    Path path;
    // Dense means more than two points per pixel column. For example, the gate's 3 s at 44.1 kHz
    // is 132300 points over about 694 pixels, so it is banded. The crusher's 441 points over the
    // same width are drawn point by point.
    const bool dense = t.x.size() > 2 && (t.x.back() - t.x.front()) * pixelsPerUnit < (float) t.x.size() * 0.5f;
    if (! dense)
    {
        for (size_t i = 0; i < t.x.size(); ++i)
        {
            const auto p = at (t.x[i], t.y[i]);
            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        return path;
    }

    size_t i = 0;
    bool first = true;
    while (i < t.x.size())
    {
        // Points are grouped while their floored pixel x stays the same, so x must rise through
        // the trace. y plays no part in finding the column.
        const int column = (int) std::floor (at (t.x[i], 0.0f).x);
        float lo = t.y[i], hi = t.y[i];
        for (++i; i < t.x.size() && (int) std::floor (at (t.x[i], 0.0f).x) == column; ++i)
        {
            lo = std::min (lo, t.y[i]);
            hi = std::max (hi, t.y[i]);
        }
        // Only the y of these two points is used; the stroke is placed at the integer column.
        const auto top = at (t.x[i - 1], hi), bottom = at (t.x[i - 1], lo);
        if (first)
            path.startNewSubPath (Point<float> ((float) column, top.y));
        else
            path.lineTo ((float) column, top.y);
        // Each column becomes a vertical stroke from hi down to lo, joined to the next column's
        // top. The half pixel keeps a column visible when lo equals hi.
        path.lineTo ((float) column, bottom.y + 0.5f);
        first = false;
    }
    return path;
}

void drawPanel (Graphics& g, Rectangle<float> bounds, const Panel& panel, const Font& font)
{
    // The margins leave room for y tick labels on the left, x ticks and the x label below, and the
    // title and y label above.
    const auto area = bounds.withTrimmedLeft (52.0f).withTrimmedRight (14.0f).withTrimmedTop (30.0f).withTrimmedBottom (38.0f);
    auto at = [&] (float x, float y)
    {
        // Only y is clamped, so out-of-range values run along the panel's edge. x beyond the range
        // is cut by the clip region set further down.
        const float cy = jlimit (panel.yMin, panel.yMax, y);
        return Point<float> (area.getX() + area.getWidth() * (x - panel.xMin) / (panel.xMax - panel.xMin),
                             area.getY() + area.getHeight() * (panel.yMax - cy) / (panel.yMax - panel.yMin));
    };

    g.setFont (font.withHeight (12.0f));
    // The step is added to a float each time, so the small tolerance still draws the tick at xMax
    // after rounding error.
    for (float x = panel.xMin; x <= panel.xMax + 1.0e-4f; x += panel.xStep)
    {
        const float px = at (x, 0.0f).x;
        // The zero line is drawn darker than the other grid lines.
        g.setColour (Colour (std::abs (x) < 1.0e-4f ? 0xff909090 : 0xffdddddd));
        g.drawVerticalLine (roundToInt (px), area.getY(), area.getBottom());
        g.setColour (Colours::black);
        g.drawText (number (x), Rectangle<float> (px - 24.0f, area.getBottom() + 3.0f, 48.0f, 15.0f), Justification::centred, false);
    }
    for (float y = panel.yMin; y <= panel.yMax + 1.0e-4f; y += panel.yStep)
    {
        const float py = at (0.0f, y).y;
        g.setColour (Colour (std::abs (y) < 1.0e-4f ? 0xff909090 : 0xffdddddd));
        g.drawHorizontalLine (roundToInt (py), area.getX(), area.getRight());
        g.setColour (Colours::black);
        g.drawText (number (y), Rectangle<float> (area.getX() - 48.0f, py - 8.0f, 44.0f, 16.0f), Justification::centredRight, false);
    }
    g.setColour (Colours::black);
    g.drawRect (area, 1.0f);
    g.drawText (panel.xLabel, Rectangle<float> (area.getX(), area.getBottom() + 19.0f, area.getWidth(), 15.0f), Justification::centred, false);
    g.drawText (panel.yLabel, Rectangle<float> (bounds.getX() + 4.0f, area.getY() - 18.0f, 120.0f, 15.0f), Justification::centredLeft, false);
    g.setFont (font.withHeight (14.0f));
    g.drawText (panel.title, Rectangle<float> (area.getX(), bounds.getY() + 6.0f, area.getWidth(), 18.0f), Justification::centred, false);

    {
        // The clip is held to the plot area only while traces are stroked, and is restored when
        // this block ends.
        Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (area.toNearestInt());
        const float pixelsPerUnit = area.getWidth() / (panel.xMax - panel.xMin);
        for (size_t c = 0; c < panel.traces.size(); ++c)
        {
            g.setColour (DocsDrawing::curveColour (c));
            // Curves are stroked thicker when several share a panel, so their colours can be told
            // apart.
            g.strokePath (tracePath (panel.traces[c], at, pixelsPerUnit), PathStrokeType (panel.traces.size() > 1 ? 2.0f : 1.2f));
        }
    }

    // Legend in the lower right corner; a single unnamed trace needs none.
    if (panel.traces.size() < 2 && (panel.traces.empty() || panel.traces[0].label.isEmpty()))
        return;
    StringArray labels;
    for (const auto& t : panel.traces)
        labels.add (t.label);
    DocsDrawing::drawLegend (g, area, labels, font, { 12.0f, 16.0f, 26.0f, true });
}

Image drawFigure (const Figure& figure, const Font& font)
{
    const int width = 760;
    // Rounds up. For example, the convolver's 8 panels in 2 columns give 4 rows, an image 4 × 170
    // = 680 pixels tall.
    const int rows = ((int) figure.panels.size() + figure.columns - 1) / figure.columns;
    Image image (Image::RGB, width, rows * figure.panelHeight, true);
    Graphics g (image);
    g.fillAll (Colours::white);
    const float panelWidth = (float) width / (float) figure.columns;
    for (size_t i = 0; i < figure.panels.size(); ++i)
    {
        const int column = (int) i % figure.columns, rowIndex = (int) i / figure.columns;
        drawPanel (g, Rectangle<float> (panelWidth * (float) column, (float) (rowIndex * figure.panelHeight), panelWidth,
                                        (float) figure.panelHeight),
                   figure.panels[i], font);
    }
    return image;
}

//==============================================================================
// Runs a gadget on a mono signal (fed to both channels) in blocks, after setting its
// controls and preparing it the way a slot does; returns the left channel.
std::vector<float> run (Gadgets& gadget, std::array<float, 4> controls, const std::vector<float>& input,
                        float slotInputGain = 1.0f, int impulse = 0)
{
    // Setting the parameters, preparing, resetting and only then setting inputGain means each pass
    // starts from a cleared state. This matters because figures reuse the same gadget several
    // times.
    gadget.setParameters (controls[0], controls[1], controls[2], controls[3], impulse);
    gadget.prepare (sampleRate, blockSize);
    gadget.reset();
    gadget.inputGain = slotInputGain;

    // The convolver prepares its impulse on a worker thread; until then it passes audio.
    for (int wait = 0; wait < 500 && ! gadget.impulsesReady(); ++wait)
        Thread::sleep (10);

    // The output has the input's length; the last block may be shorter than blockSize and is
    // processed with that n.
    std::vector<float> output (input.size());
    std::vector<float> left (blockSize), right (blockSize);
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, input.size() - start);
        for (int i = 0; i < n; ++i)
            left[(size_t) i] = right[(size_t) i] = input[start + (size_t) i] * slotInputGain;
        gadget.process (left.data(), right.data(), n, 120.0f);
        std::copy (left.begin(), left.begin() + n, output.begin() + (std::ptrdiff_t) start);
    }
    return output;
}

std::vector<float> sine (float frequency, float amplitude, double seconds)
{
    // The sample count is truncated, so 0.6 s gives 26460 samples.
    std::vector<float> s ((size_t) (seconds * sampleRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin (twoPi * frequency * (float) ((double) i / sampleRate));
    return s;
}

// Plucked notes: a tone that starts at full level and dies away, once every `every` seconds.
std::vector<float> plucks (float frequency, float amplitude, double every, int count)
{
    // 1.5 s × 2 notes gives 132300 samples. t restarts every 66150 samples, so each note decays to
    // about 1/e after 0.35 s.
    std::vector<float> s ((size_t) (every * count * sampleRate));
    const auto period = (size_t) (every * sampleRate);
    for (size_t i = 0; i < s.size(); ++i)
    {
        const float t = (float) ((double) (i % period) / sampleRate);
        s[i] = amplitude * std::exp (-t / 0.35f) * std::sin (twoPi * frequency * t);
    }
    return s;
}

// A stretch of a signal as a trace over time, in milliseconds or seconds.
Trace timeTrace (const String& label, const std::vector<float>& signal, double from, double to, bool milliseconds)
{
    Trace t { label, {}, {} };
    // The end is clamped to the signal's length. For example, 0.5 to 0.51 s covers samples 22050
    // to 22490, which are 441 points with x running from 0 to about 9.98 ms.
    const auto first = (size_t) (from * sampleRate), last = std::min (signal.size(), (size_t) (to * sampleRate));
    for (size_t i = first; i < last; ++i)
    {
        t.x.push_back ((float) (((double) i / sampleRate - from) * (milliseconds ? 1000.0 : 1.0)));
        t.y.push_back (signal[i]);
    }
    return t;
}

// Level in dB over 10 ms windows, for a decay that spans a hundred dB.
Trace levelTrace (const String& label, const std::vector<float>& signal)
{
    Trace t { label, {}, {} };
    // Each window is 441 samples, and a partial final window is dropped, so 8 s gives 800 points.
    const size_t window = (size_t) (0.01 * sampleRate);
    for (size_t start = 0; start + window <= signal.size(); start += window)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += (double) signal[i] * signal[i];
        t.x.push_back ((float) ((double) start / sampleRate));
        // The clamp puts a floor of -140 dB under silence, so log10 never sees zero.
        t.y.push_back ((float) (10.0 * std::log10 (std::max (sum / (double) window, 1.0e-14))));
    }
    return t;
}

// Output against input over the last period of a 441 Hz sine (exactly 100 samples), once the
// stage has settled; high enough that the coupling high-passes hardly open the curve.
constexpr float transferFrequency = 441.0f;

Trace transferTrace (const String& label, const std::vector<float>& input, const std::vector<float>& output)
{
    Trace t { label, {}, {} };
    // period is 100 samples. Starting at size minus 101 takes 101 points, so the last point is
    // exactly one period after the first and the curve closes. The input must be longer than that,
    // and output must be as long as input.
    const auto period = (size_t) (sampleRate / transferFrequency);
    for (size_t i = input.size() - period - 1; i < input.size(); ++i)
    {
        t.x.push_back (input[i]);
        t.y.push_back (output[i]);
    }
    return t;
}

float peakOf (const std::vector<float>& s)
{
    float peak = 0.0f;
    for (auto v : s)
        peak = std::max (peak, std::abs (v));
    return peak;
}

//==============================================================================
Figure crusherFigure (GadgetSlot& slot)
{
    auto& crusher = slot.getGadget (7);
    const auto in = sine (110.0f, 0.8f, 0.6);
    Panel p { "Zed Iveridi (bit-crusher): one cycle of a 110 Hz sine at -2 dB, Filter 1", "time (ms)", "output",
              0.0f, 10.0f, 1.0f, -1.0f, 1.0f, 0.5f, {} };
    // All three traces use the same window, starting half a second in, so they line up on one time
    // axis after the crusher has settled.
    p.traces.push_back (timeTrace ("input", in, 0.5, 0.51, true));
    p.traces.push_back (timeTrace ("Amount 0.3, Down 0", run (crusher, { 0.3f, 0.0f, 1.0f, 0.5f }, in), 0.5, 0.51, true));
    p.traces.push_back (timeTrace ("Amount 0.3, Down 0.25", run (crusher, { 0.3f, 0.25f, 1.0f, 0.5f }, in), 0.5, 0.51, true));
    return { "wave-crusher", 1, 380, { p } };
}

Figure gateFigure (GadgetSlot& slot)
{
    auto& gate = slot.getGadget (1);
    const auto in = plucks (196.0f, 0.6f, 1.5, 2);
    Figure f { "wave-gate", 1, 190, {} };
    // An empty label on a single trace means drawPanel draws no legend.
    f.panels.push_back ({ "input: two plucked notes", "", "", 0.0f, 3.0f, 0.5f, -0.6f, 0.6f, 0.6f, { timeTrace ({}, in, 0.0, 3.0, false) } });
    f.panels.push_back ({ "Zuzeza (gate): Rate 0.6 (about three cycles a second), Thresh. 0.9, Release 0.2", "", "", 0.0f, 3.0f, 0.5f,
                          -0.6f, 0.6f, 0.6f, { timeTrace ({}, run (gate, { 0.6f, 0.9f, 0.2f, 0.5f }, in), 0.0, 3.0, false) } });
    f.panels.push_back ({ "the same with Thresh. 0.6: only the quiet end of each note is chopped", "time (s)", "", 0.0f, 3.0f, 0.5f,
                          -0.6f, 0.6f, 0.6f, { timeTrace ({}, run (gate, { 0.6f, 0.6f, 0.2f, 0.5f }, in), 0.0, 3.0, false) } });
    return f;
}

Figure swellFigure (GadgetSlot& slot)
{
    auto& swell = slot.getGadget (13);
    const auto in = plucks (196.0f, 0.6f, 1.5, 3);
    Figure f { "wave-swell", 1, 190, {} };
    f.panels.push_back ({ "input: three plucked notes", "", "", 0.0f, 4.5f, 0.5f, -0.6f, 0.6f, 0.6f, { timeTrace ({}, in, 0.0, 4.5, false) } });
    f.panels.push_back ({ "Zudirire (auto-swell): Sens. 0.5, Attack 0.2 (a 170 ms fade), Depth 0", "", "", 0.0f, 4.5f, 0.5f, -0.6f, 0.6f, 0.6f,
                          { timeTrace ({}, run (swell, { 0.5f, 0.2f, 0.0f, 0.5f }, in), 0.0, 4.5, false) } });
    f.panels.push_back ({ "the same with Attack 0.45 (a 650 ms fade)", "time (s)", "", 0.0f, 4.5f, 0.5f, -0.6f, 0.6f, 0.6f,
                          { timeTrace ({}, run (swell, { 0.5f, 0.45f, 0.0f, 0.5f }, in), 0.0, 4.5, false) } });
    return f;
}

Figure plateFigure (GadgetSlot& slot)
{
    auto& plate = slot.getGadget (9);
    // 8 s of silence (352800 samples) with one full-scale sample at the start.
    std::vector<float> click ((size_t) (8.0 * sampleRate), 0.0f);
    click[0] = 1.0f;
    Figure f { "ir-plate", 1, 300, {} };

    const auto wet = run (plate, { 0.2f, 0.5f, 1.0f, 0.5f }, click);
    // Scaled to the reverb, not to the click that passes at the very start.
    const float peak = std::max (0.02f, std::ceil (peakOf ({ wet.begin() + 441, wet.end() }) * 50.0f) / 50.0f);
    f.panels.push_back ({ "Diduvav Ivero (plate): the first half second after a click, Delay 0.2, Damp. 0.5, Effect 1, Decay 0.5",
                          "time (ms)", "output", 0.0f, 500.0f, 50.0f, -peak, peak, peak / 2.0f, { timeTrace ({}, wet, 0.0, 0.5, true) } });

    Panel level { "level of the tail (Delay 0.2, Damp. 0.5, Effect 1)", "time (s)", "dB", 0.0f, 8.0f, 1.0f, -120.0f, -20.0f, 20.0f, {} };
    // Each Decay setting is a fresh run from reset, measured over the full 8 s.
    for (float decay : { 0.0f, 0.5f, 1.0f })
        level.traces.push_back (levelTrace ("Decay " + number (decay), run (plate, { 0.2f, 0.5f, 1.0f, decay }, click)));
    f.panels.push_back (level);
    return f;
}

Figure convolverFigure (GadgetSlot& slot)
{
    auto& convolver = slot.getGadget (4);
    const char* names[] = { "heartbeat", "metal pipe", "metal pole", "thick glass", "siren", "radar signal", "stream", "glass vase" };
    std::vector<float> click ((size_t) (0.05 * sampleRate), 0.0f);
    click[0] = 1.0f;
    Figure f { "ir-convolver", 2, 170, {} };
    for (int i = 0; i < 8; ++i)
    {
        // The loop index is passed as run's impulse argument, and run waits for the impulses to be
        // ready before processing.
        const auto out = run (convolver, { 0.5f, 0.0f, 1.0f, 0.5f }, click, 1.0f, i);
        // The peak is rounded up to a tenth with 0.05 as the least. Since yStep equals peak, only
        // the ±peak and zero lines are drawn.
        const float peak = std::max (0.05f, std::ceil (peakOf (out) * 10.0f) / 10.0f);
        // Only panels 6 and 7, the bottom row in two columns, carry the time label.
        f.panels.push_back ({ "Impulse " + String (i + 1) + ": " + names[i], i >= 6 ? "time (ms)" : "", "", 0.0f, 25.0f, 5.0f,
                              -peak, peak, peak, { timeTrace ({}, out, 0.0, 0.025, true) } });
    }
    return f;
}

Figure tubeFigure()
{
    Panel p { "HOT tube stage: output against input, 441 Hz sine", "input", "output", -2.0f, 2.0f, 0.5f, -1.5f, 1.5f, 0.5f, {} };
    for (float amplitude : { 0.1f, 0.5f, 1.0f, 2.0f })
    {
        // A new stage for each amplitude, so no filter state carries from one curve to the next.
        TubeStage tube;
        tube.prepare (sampleRate);
        tube.reset();
        const auto in = sine (transferFrequency, amplitude, 0.5);
        auto out = in;
        for (size_t start = 0; start < out.size(); start += blockSize)
            tube.process (out.data() + start, (int) std::min ((size_t) blockSize, out.size() - start));
        p.traces.push_back (transferTrace ("peak " + number (amplitude) + (amplitude > 1.0f ? " (input gain +6 dB)" : ""), in, out));
    }
    return { "transfer-tube", 1, 420, { p } };
}

Figure feedbackFigure (GadgetSlot& slot)
{
    auto& feedback = slot.getGadget (2);
    Panel p { "Zoruduvodo (feedback) soft clipper: Feed 0, Tone 0.5, 441 Hz sine at full scale", "pedal input (before the slot's input gain)",
              "output", -1.0f, 1.0f, 0.25f, -1.0f, 1.0f, 0.25f, {} };
    const auto in = sine (transferFrequency, 1.0f, 0.5);
    for (float gainDb : { 0.0f, 6.0f, 12.0f, 20.0f })
    {
        // 6 dB gives about 2 and 20 dB gives 10. The x axis stays the unscaled input, while run
        // applies the gain before the gadget.
        const float gain = Decibels::decibelsToGain (gainDb);
        p.traces.push_back (transferTrace ("input gain +" + number (gainDb) + " dB", in, run (feedback, { 0.0f, 0.5f, 0.5f, 0.5f }, in, gain)));
    }
    return { "transfer-feedback", 1, 420, { p } };
}
} // namespace

int makeShapes (const File& outputFolder)
{
    // Nothing is built or drawn if the folder cannot be made.
    if (! DocsDrawing::makeOutputFolder (outputFolder))
        return 1;

    CustomLookAndFeel look;
    const auto font = look.getPanelFont (true);
    GadgetSlot slot;
    // Every figure is measured before any is drawn, and all share one slot.
    const Figure figures[] = { crusherFigure (slot), gateFigure (slot), swellFigure (slot), plateFigure (slot),
                               convolverFigure (slot), tubeFigure(), feedbackFigure (slot) };
    bool ok = true;
    for (const auto& figure : figures)
    {
        for (const auto& panel : figure.panels)
            for (const auto& trace : panel.traces)
            {
                // Prints the lowest and highest y of each trace, labelled by the figure's file
                // name and the panel title up to its first colon.
                auto [lo, hi] = std::minmax_element (trace.y.begin(), trace.y.end());
                std::cout << figure.fileName << ": " << panel.title.upToFirstOccurrenceOf (":", false, false) << " "
                          << trace.label << ": " << String (*lo, 3) << " .. " << String (*hi, 3) << "\n";
            }
        // ok comes last in the expression, so a failed write does not stop the remaining figures
        // from being written. The tool returns 1 if any write failed.
        ok = DocsDrawing::writeImage (drawFigure (figure, font), outputFolder.getChildFile (figure.fileName + ".png")) && ok;
    }
    return ok ? 0 : 1;
}

/*
 * Gives editor tests what they share: GUI setup owned by a fixture base, hand-built mouse events,
 * offscreen painting, recorders for broadcaster and processor announcements, and a window that
 * needs no display. A test typically derives from EditorTest, builds a component, optionally
 * places it in a HeadlessWindow so focus and key routing run through a real peer, and attaches
 * HostSpy or AnnouncementCounter to observe what follows. The window's Peer keeps only its bounds
 * and ignores every request that would touch a screen.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>

// Widgets need the framework's GUI singletons, but never a display: they paint into images
// and their mouse handlers are called directly.
class EditorTest : public ::testing::Test
{
protected:
    // As a base-class member it is constructed before and destroyed after every member of a
    // derived fixture, so their components live wholly inside the GUI setup.
    juce::ScopedJuceInitialiser_GUI gui;
};

// downPosition defaults to the origin, so anything measured from the press point measures from (0,
// 0) unless the caller passes it; clicks sets the click count, 2 for a double-click.
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods,
                                 int clicks = 1, juce::Point<float> downPosition = {})
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), downPosition, juce::Time(), clicks, false);
}

inline const juce::ModifierKeys leftButton  { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

// Counts announcements; those counted before a call returns were synchronous.
struct AnnouncementCounter : public juce::ChangeListener
{
    // Registers on construction and unregisters on destruction, so it must not outlive the
    // broadcaster it refers to.
    explicit AnnouncementCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~AnnouncementCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

// Paints the component with all its children into a cleared ARGB image of the component's own
// size, ignoring the component's alpha.
inline juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

// Records what the host is told about parameter changes, in order.
struct HostSpy final : juce::AudioProcessorListener
{
    std::vector<juce::String> events;
    // Values are written with four decimal places, so equal floats always give equal strings.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float v) override { events.push_back ("value " + juce::String (i) + " " + juce::String (v, 4)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { events.push_back ("begin " + juce::String (i)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { events.push_back ("end " + juce::String (i)); }

    // Counts events by prefix: begin matches both begin 0 and begin 8.
    long count (const juce::String& prefix) const
    {
        return std::count_if (events.begin(), events.end(), [&] (const juce::String& e) { return e.startsWith (prefix); });
    }
};

// A window on no screen. What it holds meets the keyboard as in a host's window (focus, Tab,
// keys passed from the focused component up to the window) and screen readers find its
// components' accessibility handlers; nothing needs a display.
class HeadlessWindow final : public juce::Component
{
public:
    // The window takes the content's size at construction, so the content must be sized first;
    // addToDesktop obtains its peer from createNewPeer below, so no native window is made.
    explicit HeadlessWindow (juce::Component& content)
    {
        setSize (content.getWidth(), content.getHeight());
        addAndMakeVisible (content);
        setVisible (true);
        addToDesktop (0);
    }

    // Removing the window from the desktop deletes its peer before the component goes.
    ~HeadlessWindow() override { removeFromDesktop(); }

    // A key as the system delivers it to the window.
    bool press (const juce::KeyPress& key) { return getPeer()->handleKeyPress (key); }

private:
    // Keeps only its bounds; title, icon, visibility, painting and window-state requests are
    // accepted and ignored, and the window reports itself always focused, never minimised and
    // never full screen.
    struct Peer final : juce::ComponentPeer
    {
        using ComponentPeer::ComponentPeer;

        // Returns itself, so the handle is never null.
        void* getNativeHandle() const override                                 { return const_cast<Peer*> (this); }
        void setVisible (bool) override                                        {}
        void setTitle (const juce::String&) override                           {}
        void setBounds (const juce::Rectangle<int>& r, bool) override          { bounds = r; }
        juce::Rectangle<int> getBounds() const override                        { return bounds; }
        // Global coordinates are local ones offset by the peer's position, and globalToLocal
        // undoes exactly that offset.
        juce::Point<float> localToGlobal (juce::Point<float> p) override       { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override       { return p - bounds.getPosition().toFloat(); }
        using ComponentPeer::localToGlobal;
        using ComponentPeer::globalToLocal;
        void setMinimised (bool) override                                      {}
        bool isMinimised() const override                                      { return false; }
        void setFullScreen (bool) override                                     {}
        bool isFullScreen() const override                                     { return false; }
        void setIcon (const juce::Image&) override                             {}
        // Hit-tests against the bounds moved to the origin, in the peer's own coordinates.
        bool contains (juce::Point<int> p, bool) const override                { return bounds.withZeroOrigin().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override              { return {}; }
        juce::BorderSize<int> getFrameSize() const override                    { return {}; }
        bool setAlwaysOnTop (bool) override                                    { return false; }
        void toFront (bool) override                                           {}
        void toBehind (ComponentPeer*) override                                {}
        bool isFocused() const override                                        { return true; }
        void grabFocus() override                                              {}
        void repaint (const juce::Rectangle<int>&) override                    {}
        void performAnyPendingRepaintsNow() override                           {}
        void setAlpha (float) override                                         {}
        juce::StringArray getAvailableRenderingEngines() override              { return {}; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

        juce::Rectangle<int> bounds;
    };

    // Called by addToDesktop; the Peer it creates is deleted again by removeFromDesktop.
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }
};

/*
 * The plug-in's main window: it builds every control from the processor's state, binds each one to
 * a parameter kind of the selected chain slot, and sends the user's edits to the host as gestures.
 * Data flows both ways. User actions arrive as change, button and combo box notifications and
 * leave through writeParameter, while a 200 ms timer and the processor's notifications bring
 * automation, MIDI and preset loads back into the controls. A new algorithm slides the old pedal
 * view out and the new one in. Preset loads go through refreshAfterPresetLoad, which rereads
 * everything. The look is owned by the processor, shared by each window and detached in the
 * destructor.
 */
#include "FretwerkAudioProcessorEditor.h"

#include "AccessibleControl.h"
#include "DesktopScale.h"
#include "EditorResources.h"

#include "core/UserOptions.h"


#include <algorithm>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int numAlgorithms = GadgetSlot::numGadgets;
// A best game score at or above this lets the HOT switch show the hot pedal pictures.
constexpr int hotUnlockScore = 5000;
} // namespace

// The processor's window is made on this side of the layers: the processor declares the call
// and never sees this header.
juce::AudioProcessorEditor* FretwerkAudioProcessor::createEditor()
{
    return new FretwerkAudioProcessorEditor (*this);
}

FretwerkAudioProcessorEditor::FretwerkAudioProcessorEditor (FretwerkAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), tooltipWindow (nullptr, 700)
{
    setBufferedToImage (true);
    processor.addChangeListener (this);
    processor.programLoaded.addChangeListener (this);

    // The processor keeps the look for every window it opens; the first window makes it.
    if (processor.lookAndFeel == nullptr)
        processor.lookAndFeel = std::make_unique<CustomLookAndFeel>();
    sharedLookAndFeel = static_cast<CustomLookAndFeel*> (processor.lookAndFeel.get());
    setLookAndFeel (sharedLookAndFeel);
    tooltipWindow.setLookAndFeel (sharedLookAndFeel);

    backgroundImage = EditorResources::loadPicture (EditorResources::panel);
    for (int i = 0; i < EditorResources::numPedals; ++i)
    {
        pedalPictures[(size_t) i] = EditorResources::loadPicture (EditorResources::pedalName (i, false));
        // Pictures 0 to 13 are the normal finishes and 14 to 27 the hot ones; pictureFor relies on
        // this offset of 14.
        pedalPictures[(size_t) (i + 14)] = EditorResources::loadPicture (EditorResources::pedalName (i, true));
    }
    panelFont = sharedLookAndFeel->getPanelFont (true);

    chainStrip = std::make_unique<GadgetChainerComponent> (sharedLookAndFeel);
    addAndMakeVisible (*chainStrip);
    chainStrip->addChangeListener (this);
    // Slot enablement is read before the lowest enabled slot is chosen, so the selection uses the
    // processor's flags rather than the strip's defaults.
    readEnabledSlots();
    chainStrip->selectedSlot = chainStrip->lowestEnabledSlot();

    aboutTab = std::make_unique<AboutTab> (sharedLookAndFeel);
    addChildComponent (*aboutTab);
    aboutTab->addChangeListener (this);

    addAndMakeVisible (inputKnob);
    addAndMakeVisible (outputKnob);
    inputKnob.setTitle ("input");
    outputKnob.setTitle ("output");
    inputKnob.setValue (shownValue (ParameterBank::input));
    outputKnob.setValue (shownValue (ParameterBank::output));

    // panelFont is given a new height before each group, because setupLabel, the knobs and the
    // pedal views take the font as it stands at the call: 16 for the gain and knob labels, 12 for
    // the switch labels and 24 for the pedal names.
    panelFont.setHeight (16.0f);
    setupLabel (inputLabel, "input", juce::Justification::centredRight);
    setupLabel (inputValueLabel, processor.getParameterText (shownIndex (ParameterBank::input)), juce::Justification::centredRight);
    setupLabel (outputLabel, "output", juce::Justification::centredLeft);
    setupLabel (outputValueLabel, processor.getParameterText (shownIndex (ParameterBank::output)), juce::Justification::centredLeft);

    for (int k = 0; k < ParameterBank::numControls; ++k)
    {
        const float v = shownValue (ParameterBank::controlKind (k));
        auto& knob = controlKnobs[(size_t) k];
        addAndMakeVisible (knob);
        knob.setLabelFont (panelFont);
        knob.setValue (v);

        auto& sw = controlSwitches[(size_t) k];
        addAndMakeVisible (sw);
        // A value above 0.5 shows as the switch's on position; the same threshold is used wherever
        // a switch follows a value.
        sw.setState (v > 0.5f);
    }

    panelFont.setHeight (12.0f);
    setupLabel (switchTopLabel, "free", juce::Justification::centredLeft);
    setupLabel (switchBottomLabel, "sync", juce::Justification::centredLeft);
    setupLabel (normalLabel, "normal", juce::Justification::centredRight);
    setupLabel (hotLabel, "hot", juce::Justification::centredRight);

    addAndMakeVisible (hotSwitch);
    hotSwitch.setState (shownValue (ParameterBank::hot) > 0.5f);
    hotSwitch.setTitle ("HOT");
    hotSwitch.setPositionNames (normalLabel.getText(), hotLabel.getText());

    addAndMakeVisible (impulseChooser);
    impulseChooser.setBufferedToImage (true);
    impulseChooser.addListener (this);
    for (int n = 1; n <= FretwerkAudioProcessor::numImpulses; ++n)
        impulseChooser.addItem ("Impulse " + juce::String (n), n);
    // Chooser ids run from 1 to numImpulses while the stored impulse starts at 0, hence the + 1; a
    // combo box id of 0 would mean nothing is selected.
    impulseChooser.setSelectedId (plainImpulse (getSelectedSlot()) + 1, juce::dontSendNotification);

    presetsLabel.setText ("PRESETS", juce::dontSendNotification);
    presetsLabel.setJustificationType (juce::Justification::centredRight);
    presetsLabel.setFont (panelFont.withHeight (19.0f).italicised());
    presetsLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    presetsLabel.setAccessible (false);   // the chooser says "preset" itself
    addAndMakeVisible (presetsLabel);

    presetChooser = std::make_unique<SpecialComboBox> (processor.presetManager.get());
    addAndMakeVisible (*presetChooser);
    presetChooser->setBufferedToImage (true);
    presetChooser->addChangeListener (this);

    inputMeter = std::make_unique<VuMeterComponent> (&processor.meters[0]);
    outputMeter = std::make_unique<VuMeterComponent> (&processor.meters[1]);
    addAndMakeVisible (*inputMeter);
    addAndMakeVisible (*outputMeter);
    inputMeter->setTitle ("input level");
    outputMeter->setTitle ("output level");

    panelFont.setHeight (24.0f);
    pedalView = std::make_unique<ComponentPedalAnim> (panelFont);
    outgoingPedalView = std::make_unique<ComponentPedalAnim> (panelFont);
    // Both views start with the current gadget. The outgoing one stays hidden until
    // changeAlgorithm fills it with the gadget being left.
    for (auto* view : { pedalView.get(), outgoingPedalView.get() })
    {
        const auto& g = currentGadget();
        view->setPedalPicture (pictureFor (g));
        view->setGadgetName (g.name);
        view->setGadgetDescription (g.description);
    }
    addAndMakeVisible (*pedalView);
    addChildComponent (*outgoingPedalView);

    for (int i = 0; i < numAlgorithms; ++i)
    {
        auto& button = algorithmButtons[(size_t) i];
        addAndMakeVisible (button);
        button.setState (false);
        button.setEnabled (true);
        button.setText (processor.slots[(size_t) getSelectedSlot()].getGadget (i).name);
    }
    selectAlgorithmButton (plainAlgo (getSelectedSlot()));

    previousPresetButton.setTitle ("previous preset");
    nextPresetButton.setTitle ("next preset");
    for (auto* b : { &previousPresetButton, &nextPresetButton })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
        AccessibleControl::reachWithTab (*b);
    }

    midiLearnNotice = std::make_unique<MIDILearnComponent> (sharedLookAndFeel);
    midiUnlearnNotice = std::make_unique<MIDIUnlearnComponent> (sharedLookAndFeel);
    addChildComponent (*midiLearnNotice);
    addChildComponent (*midiUnlearnNotice);
    midiLearnNotice->addChangeListener (this);
    midiUnlearnNotice->addChangeListener (this);
    bindControls();

    addAndMakeVisible (titleBand);
    titleBand.onOpen = [this] { openAboutPage(); };
    titleBand.onMenu = [this] { showTitleMenu (juce::PopupMenu::Options().withTargetComponent (&titleBand)); };
    aboutTab->onKeyboardClose = [this] { titleBand.grabKeyboardFocus(); };
    chainStrip->pedalName = [this] (int slot) { return processor.slots[(size_t) slot].getCurrentGadget().name; };
    // The focus order takes the addresses of every control, so it can only be set once all of them
    // exist.
    orderForKeyboard();

    // The About tab is brought in front of the controls without taking focus, so when shown it
    // covers them.
    aboutTab->toFront (false);
    showGadgetControls (getSelectedSlot());

    // Without a panel picture, the window falls back to 732 by 430.
    const int w = backgroundImage.isValid() ? backgroundImage.getWidth() : 732;
    const int h = backgroundImage.isValid() ? backgroundImage.getHeight() : 430;
    setSize (w, h);
    // A host passes its scale through setScaleFactor; the standalone window asks the desktop.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        hostScale = DesktopScale::extraForStandalone();
    // The zoom multiplies hostScale in applyScale, so the standalone window's desktop scale must
    // be in place before the zoom is applied.
    setZoomPercent (UserOptions::load().zoomPercent);
    // This timer keeps the controls following automation, MIDI and learned controllers.
    startTimer (200);
}

FretwerkAudioProcessorEditor::~FretwerkAudioProcessorEditor()
{
    // The timer and listeners go first, so no callback reaches members being torn down. The owned
    // components are destroyed before the look is detached, and the look itself stays with the
    // processor.
    stopTimer();
    processor.removeChangeListener (this);
    processor.programLoaded.removeChangeListener (this);
    midiUnlearnNotice.reset();
    midiLearnNotice.reset();
    outgoingPedalView.reset();
    pedalView.reset();
    outputMeter.reset();
    inputMeter.reset();
    presetChooser.reset();
    aboutTab.reset();
    chainStrip.reset();
    tooltipWindow.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void FretwerkAudioProcessorEditor::setupLabel (juce::Label& label, const juce::String& text, juce::Justification just)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (panelFont);
    label.setJustificationType (just);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label.setAccessible (false);   // the control beside it says the same, as its title or value
    addAndMakeVisible (label);
}

// Tab goes through the window as it reads, and screen readers take the same order: the title
// band, the chain strip, the presets, the pedal and its fourteen buttons, then the bottom
// panel from left to right (input meter, gains, output meter, the pedal's controls, the
// impulse chooser, HOT). What the shown pedal does not use is hidden, and Tab passes it by.
// The window is a focus container of its own: Tab goes round it and never out into the host.
void FretwerkAudioProcessorEditor::orderForKeyboard()
{
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    std::vector<juce::Component*> order { &titleBand, chainStrip.get(), presetChooser.get(), &previousPresetButton,
                                          &nextPresetButton, pedalView.get() };
    for (auto& button : algorithmButtons)
        order.push_back (&button);
    order.insert (order.end(), { inputMeter.get(), &inputKnob, &outputKnob, outputMeter.get() });
    for (int k = 0; k < ParameterBank::numControls; ++k)
        order.insert (order.end(), { &controlKnobs[(size_t) k], &controlSwitches[(size_t) k] });
    order.insert (order.end(), { &impulseChooser, &hotSwitch });

    int position = 0;
    // Positions count from 1: the title band gets 1, the chain strip 2, and the first algorithm
    // button 7.
    for (auto* c : order)
        c->setExplicitFocusOrder (++position);
}

bool FretwerkAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Escape ends MIDI learn wherever the keys are: the marks go out and the processor stops
    // waiting for a controller, also after the marks have timed out.
    if (key == juce::KeyPress::escapeKey && (anyLearnPending() || processor.midiLearnIndex.load() != -1))
    {
        // Both the marks and the processor's index are cleared, since learning may be pending in
        // either one alone.
        setMidiLearnTarget (-1);
        processor.midiLearnIndex = -1;
        return true;
    }

    // The window itself holds the keys after a click on its background, or when the host
    // gives it the focus: Tab enters its controls at the first, Shift+Tab at the last.
    if (key.isKeyCode (juce::KeyPress::tabKey) && hasKeyboardFocus (false))
    {
        if (aboutTab->isVisible())
        {
            // While the About page is shown, Tab goes to it through open() rather than to the
            // controls it covers.
            aboutTab->open();
            return true;
        }
        // The reachable list follows the explicit order set in orderForKeyboard, and hidden
        // controls are left out of it.
        const auto reachable = createKeyboardFocusTraverser()->getAllComponents (this);
        if (! reachable.empty())
            (key.getModifiers().isShiftDown() ? reachable.back() : reachable.front())->grabKeyboardFocus();
        return true;
    }
    // Any other key is left unhandled, so the rest of the window and the host still receive it.
    return false;
}

//======================================================================================
Gadgets& FretwerkAudioProcessorEditor::currentGadget() const
{
    return processor.slots[(size_t) getSelectedSlot()].getCurrentGadget();
}

int FretwerkAudioProcessorEditor::plainAlgo (int slot) const
{
    // Malformed stored data may hold any number: show the gadget the slot really plays.
    const int algo = (int) processor.parameters.getPlainValue (ParameterBank::indexOf (slot, ParameterBank::algo));
    // E.g. a stored -3, or one at or past the number of gadgets, shows gadget 0.
    return algo >= 0 && algo < numAlgorithms ? algo : 0;
}

int FretwerkAudioProcessorEditor::plainImpulse (int slot) const
{
    const int impulse = (int) processor.parameters.getPlainValue (ParameterBank::indexOf (slot, ParameterBank::impulse));
    // The same holds for the impulse: anything outside 0 to numImpulses - 1 shows impulse 0.
    return impulse >= 0 && impulse < FretwerkAudioProcessor::numImpulses ? impulse : 0;
}

const EditorResources::Picture* FretwerkAudioProcessorEditor::pictureFor (const Gadgets& g) const
{
    // Picture indices outside 0 to 13 are clamped; e.g. 20 shows picture 13.
    const int index = juce::jlimit (0, 13, g.pictureIndex);
    // The hot finish needs both the HOT switch on and a game score of at least 5000; until the
    // About tab exists, the normal pictures are used.
    const bool hot = hotSwitch.getState() && aboutTab != nullptr && aboutTab->getBestScore() >= hotUnlockScore;
    return &pedalPictures[(size_t) (hot ? index + 14 : index)];
}

void FretwerkAudioProcessorEditor::refreshPedalPictures()
{
    const auto* picture = pictureFor (currentGadget());
    pedalView->setPedalPicture (picture);
    outgoingPedalView->setPedalPicture (picture);
    pedalView->repaint();
    outgoingPedalView->repaint();
}

void FretwerkAudioProcessorEditor::selectAlgorithmButton (int index)
{
    for (int i = 0; i < numAlgorithms; ++i)
    {
        algorithmButtons[(size_t) i].setState (i == index);
        algorithmButtons[(size_t) i].repaint();
    }
}

//======================================================================================
void FretwerkAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (auto* peer = getPeer())
        peer->setCurrentRenderingEngine (0);
    if (backgroundImage.isValid())
        backgroundImage.draw (g, 0, 0);
}

void FretwerkAudioProcessorEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    // These are fixed layout sizes: knobs 47 square, switches 12 by 32, meters 11 by 51 and the
    // impulse chooser 150 by 19. The bottom row is placed up from H, so it follows the window's
    // height.
    const int kw = 47, kh = 47, sw = 12, sh = 32, mw = 11, mh = 51, cw = 150, ch = 19;

    inputKnob.setBounds (95, H - kh - 12, kw, kh);
    outputKnob.setBounds (155, H - kh - 12, kw, kh);
    inputLabel.setBounds (45, H - kh / 2 - 32, 48, 22);
    inputValueLabel.setBounds (35, H - kh / 2 - 16, 58, 22);
    outputLabel.setBounds (kw + 153, H - kh / 2 - 32, 48, 22);
    outputValueLabel.setBounds (kw + 153, H - kh / 2 - 16, 58, 22);

    for (int k = 0; k < ParameterBank::numControls; ++k)
    {
        // Control columns sit 60 units apart from x 315; e.g. the third control (k = 2) sits at
        // 435.
        controlKnobs[(size_t) k].setBounds (315 + 60 * k, H - kh - 12, kw, kh);
        controlSwitches[(size_t) k].setBounds (315 + 60 * k, H - sh - 22, sw, sh);
    }

    switchTopLabel.setBounds (510, H - sh - 22, 48, sh / 2);
    switchBottomLabel.setBounds (510, H - sh / 2 - 22, 48, sh / 2);
    hotSwitch.setBounds (W - sw - 15, H - sh - 22, sw, sh);
    normalLabel.setBounds (W - sw - 65, H - sh - 22, 48, sh / 2);
    hotLabel.setBounds (W - sw - 65, H - sh / 2 - 22, 48, sh / 2);
    inputMeter->setBounds (20, H - mh - 10, mw, mh);
    outputMeter->setBounds (270, H - mh - 10, mw, mh);
    impulseChooser.setBounds (500, H - ch - 28, cw, ch);

    // The row is centred: each button takes 50 units except the last, so the row is numAlgorithms
    // × 50 - 20 wide. With 14 buttons and W 732, the first starts at (732 - 700 + 20) / 2 = 26.
    const int x0 = (W - numAlgorithms * 50 + 20) / 2;
    for (int i = 0; i < numAlgorithms; ++i)
        algorithmButtons[(size_t) i].setBounds (x0 + 50 * i, H - 108, 30, 30);

    titleBand.setBounds (14, 4, W - 28, 38);   // inside the band that a click opens About in, so its ring shows whole
    // The About tab covers everything but the bottom 70 units of the window.
    aboutTab->setBounds (0, 0, W, H - 70);
    // Both pedal views share one rectangle, so slides start and end in the same place.
    pedalView->setBounds (0, 63, W, 300);
    outgoingPedalView->setBounds (0, 63, W, 300);
    chainStrip->setBounds (476, 7, 97, 35);
    midiLearnNotice->setBounds (0, 80, 75, 24);
    midiUnlearnNotice->setBounds (0, 80, 95, 24);
    presetsLabel.setBounds (10, 49, 85, ch);
    presetChooser->setBounds (100, 50, 200, ch);
    previousPresetButton.setBounds (308, 54, 10, 12);
    nextPresetButton.setBounds (326, 54, 10, 12);
}

void FretwerkAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();
    // Only single clicks in the top band count, with y from 1 to 44 and x past 10; double clicks
    // and clicks elsewhere are ignored.
    if (e.getNumberOfClicks() != 1 || pos.x <= 10 || pos.x >= getWidth() || pos.y < 1 || pos.y > 44)
        return;

    if (e.mods.isPopupMenu())
        showTitleMenu (juce::PopupMenu::Options().withTargetComponent (this)
                                                 .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 }));
    else
        openAboutPage();
}

void FretwerkAudioProcessorEditor::openAboutPage()
{
    aboutTab->open();
}

void FretwerkAudioProcessorEditor::showTitleMenu (const juce::PopupMenu::Options& where)
{
    // The menu answers later, so the safe pointer drops the result if the window has closed in the
    // meantime.
    juce::Component::SafePointer<FretwerkAudioProcessorEditor> safeThis (this);
    buildTitleMenu().showMenuAsync (where, [safeThis] (int result)
                                    {
                                        if (safeThis != nullptr)
                                            safeThis->handleTitleMenuResult (result);
                                    });
}

juce::PopupMenu FretwerkAudioProcessorEditor::buildTitleMenu()
{
    juce::PopupMenu menu;
    menu.addItem (programChangeItem, "MIDI Program Change switches presets", true, processor.isProgramChangeEnabled());
    menu.addSeparator();
    // Zoom items take consecutive ids from firstZoomItem, in the order of zoomChoices, and
    // handleTitleMenuResult finds the choice again by subtraction.
    int item = firstZoomItem;
    for (const int zoom : UserOptions::zoomChoices)
        menu.addItem (item++, "Zoom " + juce::String (zoom) + " %", true, zoom == zoomPercent);
    return menu;
}

void FretwerkAudioProcessorEditor::handleTitleMenuResult (int result)
{
    // Each choice holds for this window at once and for every window opened later.
    auto options = UserOptions::load();
    // Any result that is neither the program change item nor a zoom id returns without saving the
    // options.
    const int zoomIndex = result - firstZoomItem;
    if (result == programChangeItem)
    {
        // The option is flipped from the processor's current state, so the saved setting matches
        // what the processor now does.
        options.programChangeSwitchesPresets = ! processor.isProgramChangeEnabled();
        processor.setProgramChangeEnabled (options.programChangeSwitchesPresets);
    }
    else if (zoomIndex >= 0 && zoomIndex < (int) std::size (UserOptions::zoomChoices))
    {
        options.zoomPercent = UserOptions::zoomChoices[zoomIndex];
        setZoomPercent (options.zoomPercent);
    }
    else
    {
        return;
    }
    // The options were loaded fresh above, so settings this menu did not touch are saved as they
    // were stored.
    options.save();
}

void FretwerkAudioProcessorEditor::setZoomPercent (int percent)
{
    zoomPercent = percent;
    applyScale();
}

void FretwerkAudioProcessorEditor::setScaleFactor (float newScale)
{
    // A host's scale replaces any scale read from the desktop, and the chosen zoom is kept on top
    // of it.
    hostScale = newScale;
    applyScale();
}

void FretwerkAudioProcessorEditor::applyScale()
{
    // At 100 % on a plain screen the window keeps no transform at all, as designed.
    const float scale = hostScale * (float) zoomPercent / 100.0f;
    // E.g. a host scale of 1.5 at 150 % zoom gives 2.25. A scale of exactly 1 is passed on only
    // when a transform is already set, so returning to 100 % clears an earlier zoom.
    if (scale != 1.0f || ! getTransform().isIdentity())
        juce::AudioProcessorEditor::setScaleFactor (scale);
}

//======================================================================================
void FretwerkAudioProcessorEditor::showGadgetControls (int slot)
{
    const auto& g = processor.slots[(size_t) slot].getCurrentGadget();

    for (int k = 0; k < ParameterBank::numControls; ++k)
    {
        auto& knob = controlKnobs[(size_t) k];
        auto& sw = controlSwitches[(size_t) k];
        if (k < g.numControls)
        {
            // controlIsSwitch picks which of the pair is shown: 0 shows the knob and 1 shows the
            // switch, and any other value hides both. Controls past the gadget's count are hidden
            // below.
            knob.setVisible (g.controlIsSwitch[(size_t) k] == 0);
            knob.setLabel (g.controlLabels[(size_t) k]);
            sw.setVisible (g.controlIsSwitch[(size_t) k] == 1);
            sw.setTitle (g.controlLabels[(size_t) k].toLowerCase());
        }
        else
        {
            knob.setVisible (false);
            sw.setVisible (false);
        }
    }

    // The free/sync labels belong to the fourth switch and show only for gadgets with exactly four
    // controls whose fourth is a switch.
    const bool fourthIsSwitch = g.controlIsSwitch[3] == 1 && g.numControls == 4;
    switchTopLabel.setVisible (fourthIsSwitch);
    switchBottomLabel.setVisible (fourthIsSwitch);

    // When the current gadget has the same name as the slot's gadget 12, the labels read slow and
    // fast instead of free and sync.
    const bool rotary = g.name == processor.slots[(size_t) slot].getGadget (12).name;
    switchTopLabel.setText (rotary ? "slow" : "free", juce::dontSendNotification);
    switchBottomLabel.setText (rotary ? "fast" : "sync", juce::dontSendNotification);
    // The fourth switch takes the same position names as the labels beside it.
    controlSwitches[3].setPositionNames (switchTopLabel.getText(), switchBottomLabel.getText());

    impulseChooser.setVisible (g.hasImpulseSelector);

    pedalView->setPedalPicture (pictureFor (g));
    pedalView->setGadgetName (g.name);
    pedalView->setGadgetDescription (g.description);
    pedalView->repaint();
}

void FretwerkAudioProcessorEditor::loadSlotControls (int slot)
{
    const auto& g = processor.slots[(size_t) slot].getCurrentGadget();

    // Values come from the gadget's own stored control values, and the loop stops at whichever
    // count is smaller.
    for (int k = 0; k < g.numControls && k < ParameterBank::numControls; ++k)
    {
        const float v = g.controlValues[(size_t) k].load();
        controlKnobs[(size_t) k].setValue (v);
        controlSwitches[(size_t) k].setState (v > 0.5f);
        controlKnobs[(size_t) k].repaint();
        controlSwitches[(size_t) k].repaint();
    }

    // The loaded impulse is clamped into range before the + 1 that turns it into a chooser id.
    impulseChooser.setSelectedId (juce::jlimit (0, FretwerkAudioProcessor::numImpulses - 1, g.loadedImpulse.load()) + 1,
                                  juce::dontSendNotification);

    for (auto& b : algorithmButtons)
    {
        b.setState (false);
        b.repaint();
        b.setEnabled (true);
    }
    selectAlgorithmButton (plainAlgo (slot));

    hotSwitch.setState (processor.parameters.getPlainValue (ParameterBank::indexOf (slot, ParameterBank::hot)) > 0.5f);
    hotSwitch.repaint();
}

void FretwerkAudioProcessorEditor::syncWithProcessor()
{
    const bool hot = shownValue (ParameterBank::hot) > 0.5f;
    // Each control is changed only where it differs, so an unchanged processor causes no repaint.
    if (hotSwitch.getState() != hot)
    {
        hotSwitch.setState (hot);
        hotSwitch.repaint();
    }

    const int impulseId = plainImpulse (getSelectedSlot()) + 1;
    if (impulseChooser.getSelectedId() != impulseId)
        impulseChooser.setSelectedId (impulseId, juce::dontSendNotification);

    const int algo = plainAlgo (getSelectedSlot());
    // If the button for the stored algorithm is already on, the algorithm has not changed and the
    // rest is skipped. Otherwise it changed outside the window, and the pedal is redrawn at once,
    // without a slide.
    if (algorithmButtons[(size_t) algo].getState())
        return;

    selectAlgorithmButton (algo);
    showGadgetControls (getSelectedSlot());
    refreshPedalPictures();
    for (auto& button : algorithmButtons)
    {
        button.setState (false);
        button.setEnabled (true);
    }
    selectAlgorithmButton (algo);
}

//======================================================================================
void FretwerkAudioProcessorEditor::timerCallback()
{
    // A controller was learned: the marks and the index are cleared and this tick ends, so the
    // values catch up on the next one.
    if (processor.midiLearnChanged.load())
    {
        processor.midiLearnChanged = false;
        setMidiLearnTarget (-1);
        processor.midiLearnIndex = -1;
        return;
    }

    // Automation and MIDI move the shown slot's values: the controls follow.
    const auto followGain = [this] (KnobComponent& knob, juce::Label& text, int kind)
    {
        const float v = shownValue (kind);
        if (knob.getValue() == v)
            return;
        knob.setValue (v);
        knob.repaint();
        // The value label is rewritten only when the knob moved, using the processor's own text
        // for the parameter.
        text.setText (processor.getParameterText (shownIndex (kind)), juce::dontSendNotification);
    };
    followGain (inputKnob, inputValueLabel, ParameterBank::input);
    followGain (outputKnob, outputValueLabel, ParameterBank::output);

    for (int k = 0; k < ParameterBank::numControls; ++k)
    {
        const float v = shownValue (ParameterBank::controlKind (k));
        auto& knob = controlKnobs[(size_t) k];
        auto& sw = controlSwitches[(size_t) k];
        if (knob.getValue() != v)
        {
            knob.setValue (v);
            knob.repaint();
        }
        if (sw.getState() != (v > 0.5f))
        {
            sw.setState (v > 0.5f);
            sw.repaint();
        }
    }
}

// Every value the user sets in the window reaches the host here, as one change gesture.
void FretwerkAudioProcessorEditor::writeParameter (int index, float normalised)
{
    // Begin, set and end come together, so the host records each edit as one complete gesture.
    processor.beginParameterChangeGesture (index);
    processor.setParameterNotifyingHost (index, normalised);
    processor.endParameterChangeGesture (index);
}

void FretwerkAudioProcessorEditor::writePlainParameter (int index, float plain)
{
    // Plain values, such as an algorithm or impulse number, are mapped to 0 to 1 by their kind
    // before they are written.
    writeParameter (index, ParameterBank::toNormalised (ParameterBank::kindOf (index), plain));
}

void FretwerkAudioProcessorEditor::bindControls()
{
    const auto gain = [this] (KnobComponent& knob, juce::Label& text)
    {
        // The inner lambda holds the knob and label by reference; both are members, so they live
        // as long as the window.
        return [this, &knob, &text] (int index)
        {
            writeParameter (index, knob.getValue());
            text.setText (processor.getParameterText (index), juce::dontSendNotification);
        };
    };
    bind (inputKnob, ParameterBank::input, gain (inputKnob, inputValueLabel));
    bind (outputKnob, ParameterBank::output, gain (outputKnob, outputValueLabel));

    // A screen reader says a gain as its value label writes it; the pedal's own knobs read
    // their position from 0 to 1, to the hundredth an arrow key moves.
    inputKnob.valueText = [] (float v) { return ParameterBank::textFor (ParameterBank::input, v); };
    outputKnob.valueText = [] (float v) { return ParameterBank::textFor (ParameterBank::output, v); };

    // A control is a knob or a switch, as the gadget has it; both stand for the same value.
    for (int k = 0; k < ParameterBank::numControls; ++k)
    {
        auto& knob = controlKnobs[(size_t) k];
        auto& sw = controlSwitches[(size_t) k];
        bind (knob, ParameterBank::controlKind (k), [this, &knob] (int index) { writeParameter (index, knob.getValue()); });
        // A switch writes 1 or 0, the two ends of the value that the same control's knob shows.
        bind (sw, ParameterBank::controlKind (k), [this, &sw] (int index) { writeParameter (index, sw.getState() ? 1.0f : 0.0f); });
    }

    bind (hotSwitch, ParameterBank::hot, [this] (int index)
    {
        // Switching HOT also changes the pedal pictures, which depend on both the switch and the
        // game score.
        writeParameter (index, hotSwitch.getState() ? 1.0f : 0.0f);
        repaint();
        refreshPedalPictures();
    });

    // The chooser's choices arrive through comboBoxChanged; what it announces is only ever a
    // right click, a request to learn.
    bind (impulseChooser, ParameterBank::impulse, [this] (int index) { handleLearnRequest (index); });

    for (int i = 0; i < numAlgorithms; ++i)
        bind (algorithmButtons[(size_t) i], ParameterBank::algo, [this, i] (int) { changeAlgorithm (i); });
}

bool FretwerkAudioProcessorEditor::anyLearnPending() const
{
    return std::any_of (bindings.begin(), bindings.end(), [] (const Binding& b) { return b.mark->isLearnPending(); });
}

void FretwerkAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == presetChooser.get())
    {
        processor.presetManager->loadPreset (presetChooser->selectedFolder, presetChooser->selectedPreset);
        refreshAfterPresetLoad();
        return;
    }

    if (source == &processor.programLoaded)
    {
        // The processor loaded the preset already; the window shows it like one chosen here.
        refreshAfterPresetLoad();
        return;
    }

    // The processor's own change redraws the pedal's controls and pulls in its values; this branch
    // and the two preset branches above run even while a slide is under way.
    if (source == &processor)
    {
        showGadgetControls (getSelectedSlot());
        syncWithProcessor();
        return;
    }

    // While the pedal slides, the controls still show the previous gadget: drop their news.
    if (pedalView->isAnimating)
        return;

    if (source == chainStrip.get())
    {
        updateChainStrip();
        return;
    }

    if (source == midiLearnNotice.get())
    {
        // Each blink asks whether any mark is still on; marks also time out by themselves.
        if (! anyLearnPending())
            midiLearnNotice->stopBlinking();
        return;
    }

    if (source == aboutTab.get())
    {
        refreshPedalPictures();   // a new best score may unlock the hot finish
        return;
    }

    // The mouse passing over an algorithm button names its gadget on the pedal: no change.
    for (const auto& button : algorithmButtons)
    {
        if (source == &button && button.getLastEvent() != SelectorComponent::clicked)
        {
            // Entering a button shows its gadget's name as a hint, and any other non-click event,
            // such as leaving it, clears the hint.
            showHoverHint (button.getLastEvent() == SelectorComponent::mouseEntered ? button.getText() : juce::String());
            return;
        }
    }

    for (const auto& binding : bindings)
    {
        if (binding.control != source)
            continue;

        const int index = shownIndex (binding.kind);
        // A control whose learn mark is pending turns its change into a learn request instead of a
        // value write.
        if (binding.mark->isLearnPending())
            handleLearnRequest (index);
        else
            binding.changed (index);
        return;
    }
}

void FretwerkAudioProcessorEditor::showHoverHint (const juce::String& gadgetName)
{
    pedalView->setHoverHint (gadgetName);
    // The outgoing view never keeps a hint, so only the pedal in place names the button under the
    // mouse.
    outgoingPedalView->setHoverHint ({});
    pedalView->repaint();
    outgoingPedalView->repaint();
}

void FretwerkAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &impulseChooser)
        writePlainParameter (shownIndex (ParameterBank::impulse), (float) (impulseChooser.getSelectedId() - 1));
}

void FretwerkAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &previousPresetButton)
        processor.presetManager->previousPreset();
    else if (button == &nextPresetButton)
        processor.presetManager->nextPreset();
    else
        return;
    // Both preset buttons refresh the whole window afterwards; any other button has already
    // returned.
    refreshAfterPresetLoad();
}

void FretwerkAudioProcessorEditor::readEnabledSlots()
{
    // A slot counts as enabled when its stored value is above 0.5.
    for (int s = 0; s < ParameterBank::numSlots; ++s)
        chainStrip->slotEnabled[s] = processor.parameters.values[(size_t) ParameterBank::indexOf (s, ParameterBank::enabled)].load() > 0.5f;
}

void FretwerkAudioProcessorEditor::refreshAfterPresetLoad()
{
    processor.applyAllParameters();

    readEnabledSlots();
    chainStrip->repaint();
    // If the preset disabled the shown slot, the selection moves to the lowest enabled slot before
    // the controls are read.
    if (! chainStrip->slotEnabled[chainStrip->selectedSlot])
    {
        chainStrip->selectedSlot = chainStrip->lowestEnabledSlot();
        chainStrip->repaint();
    }

    showGadgetControls (getSelectedSlot());
    loadSlotControls (getSelectedSlot());
    presetChooser->repaint();
    processor.updateHostDisplay();
    refreshPedalPictures();
    repaint();
    startTimer (200);
}

void FretwerkAudioProcessorEditor::changeAlgorithm (int newIndex)
{
    const int slot = getSelectedSlot();
    const int old = plainAlgo (slot);
    // Clicking the button already selected writes nothing and starts no slide.
    if (newIndex == old)
        return;

    pedalView->setHoverHint ({});
    outgoingPedalView->setHoverHint ({});

    // The leaving gadget is taken before the write below changes the slot's algorithm.
    const auto& leaving = currentGadget();
    outgoingPedalView->setPedalPicture (pictureFor (leaving));
    outgoingPedalView->setGadgetName (leaving.name);
    outgoingPedalView->setGadgetDescription (leaving.description);
    outgoingPedalView->repaint();
    // The outgoing view takes the incoming view's place, wherever an earlier slide left it.
    outgoingPedalView->setBounds (pedalView->getBounds());
    outgoingPedalView->setVisible (true);

    writePlainParameter (ParameterBank::indexOf (slot, ParameterBank::algo), (float) newIndex);

    selectAlgorithmButton (newIndex);
    repaint();

    // The incoming view stays hidden until the first timer step of its slide, where timerCallback
    // shows it at its new position.
    pedalView->setVisible (false);
    showGadgetControls (slot);

    for (int k = 0; k < ParameterBank::numControls; ++k)
    {
        const float v = shownValue (ParameterBank::controlKind (k));
        controlKnobs[(size_t) k].setValue (v);
        controlSwitches[(size_t) k].setState (v > 0.5f);
        controlKnobs[(size_t) k].repaint();
        controlSwitches[(size_t) k].repaint();
    }
    impulseChooser.setSelectedId (plainImpulse (slot) + 1, juce::dontSendNotification);

    // A higher algorithm number brings the new pedal in from the right; e.g. going from 2 to 5
    // slides the old view left and starts the new one at x = + width.
    if (old < newIndex)
    {
        outgoingPedalView->slideOutToLeft();
        pedalView->slideInFromRight();
    }
    else
    {
        outgoingPedalView->slideOutToRight();
        pedalView->slideInFromLeft();
    }
}

void FretwerkAudioProcessorEditor::updateChainStrip()
{
    if (chainStrip->swapPending)
    {
        chainStrip->swapPending = false;
        // The swap reaches the processor before the shown slot's controls are read, so they show
        // the slot's new contents.
        processor.swapSlots (chainStrip->swapFrom, chainStrip->swapTo);
    }

    const int slot = getSelectedSlot();
    loadSlotControls (slot);
    showGadgetControls (slot);

    // A slot switched on or off is the user's edit, a gesture like any other; the others are
    // told to the host as they stand (after a swap they have moved with their slots).
    for (int s = 0; s < ParameterBank::numSlots; ++s)
    {
        const int index = ParameterBank::indexOf (s, ParameterBank::enabled);
        const float enabled = chainStrip->slotEnabled[s] ? 1.0f : 0.0f;
        if (processor.parameters.values[(size_t) index].load() != enabled)
            writeParameter (index, enabled);
        else
            processor.setParameterNotifyingHost (index, enabled);
    }

    // Any learn under way ends when the chain changes.
    setMidiLearnTarget (-1);
}

//======================================================================================
void FretwerkAudioProcessorEditor::handleLearnRequest (int index)
{
    // -1 means no controller is assigned, so the control starts learning; a control that already
    // has one is unlearned at once, with a flash.
    if (processor.parameters.getControllerAssignment (index) == -1)
    {
        setMidiLearnTarget (index);
        return;
    }
    midiUnlearnNotice->flash();
    processor.parameters.clearControllerAssignment (index);
    setMidiLearnTarget (-1);
}

void FretwerkAudioProcessorEditor::setMidiLearnTarget (int index)
{
    // Only a parameter of the shown slot can be learned from the window; any other index ends
    // learning there.
    const bool shown = index != -1 && ParameterBank::slotOf (index) == getSelectedSlot();
    const int kind = shown ? ParameterBank::kindOf (index) : -1;

    for (auto& binding : bindings)
    {
        // Every binding of the learned kind starts its mark, so a knob and its switch, which share
        // a kind, blink together; all other marks stop.
        if (binding.kind == kind)
            binding.mark->startLearn();
        else
            binding.mark->stopLearn();
    }

    if (! shown)
    {
        midiLearnNotice->stopBlinking();
        return;
    }

    // The processor waits for a controller only for a parameter of the shown slot.
    processor.midiLearnIndex = index;
    midiLearnNotice->startBlinking();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include "FretwerkAudioProcessorEditor.h"

#include "EditorResources.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int numAlgorithms = GadgetSlot::numGadgets;
constexpr int hotUnlockScore = 5000;

// A small arrow for the preset buttons, pointing left, or right when flipped.
juce::Image makeArrow (bool pointsRight)
{
    juce::Image image (juce::Image::ARGB, 10, 12, true);
    juce::Graphics g (image);
    juce::Path p;
    p.addTriangle (0.0f, 6.0f, 10.0f, 0.0f, 10.0f, 12.0f);
    if (pointsRight)
        p.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, 5.0f, 6.0f));
    g.setColour (juce::Colour (0xffd3d3d3));
    g.fillPath (p);
    return image;
}
} // namespace

FretwerkAudioProcessorEditor::FretwerkAudioProcessorEditor (FretwerkAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), tooltipWindow (nullptr, 700)
{
    setBufferedToImage (true);
    processor.addChangeListener (this);

    sharedLookAndFeel = &processor.lookAndFeel;
    setLookAndFeel (sharedLookAndFeel);
    tooltipWindow.setLookAndFeel (sharedLookAndFeel);

    backgroundImage = EditorResources::loadPicture (EditorResources::panel);
    for (int i = 0; i < EditorResources::numPedals; ++i)
    {
        pedalPictures[(size_t) i] = EditorResources::loadPicture (EditorResources::pedalName (i, false));
        pedalPictures[(size_t) (i + 14)] = EditorResources::loadPicture (EditorResources::pedalName (i, true));
    }
    panelFont = sharedLookAndFeel->getPanelFont (true);

    chainStrip = std::make_unique<GadgetChainerComponent> (sharedLookAndFeel);
    addAndMakeVisible (*chainStrip);
    chainStrip->addChangeListener (this);
    for (int s = 0; s < 4; ++s)
        chainStrip->slotEnabled[s] = processor.parameters.values[(size_t) (s * 10 + 9)].load() > 0.5f;
    chainStrip->selectedSlot = chainStrip->lowestEnabledSlot();

    aboutTab = std::make_unique<AboutTab> (sharedLookAndFeel);
    addChildComponent (*aboutTab);
    aboutTab->addChangeListener (this);

    const auto& values = processor.parameters.values;
    for (auto* knob : { &inputKnob, &outputKnob })
    {
        addAndMakeVisible (*knob);
        knob->addChangeListener (this);
    }
    inputKnob.setValue (values[(size_t) base()].load());
    outputKnob.setValue (values[(size_t) base() + 1].load());

    panelFont.setHeight (16.0f);
    setupLabel (inputLabel, "input", juce::Justification::centredRight);
    setupLabel (inputValueLabel, processor.getParameterText (base()), juce::Justification::centredRight);
    setupLabel (outputLabel, "output", juce::Justification::centredLeft);
    setupLabel (outputValueLabel, processor.getParameterText (base() + 1), juce::Justification::centredLeft);

    for (size_t k = 0; k < 4; ++k)
    {
        addAndMakeVisible (controlKnobs[k]);
        controlKnobs[k].setLabelFont (panelFont);
        controlKnobs[k].setValue (values[(size_t) base() + 3 + k].load());
        controlKnobs[k].addChangeListener (this);

        addAndMakeVisible (controlSwitches[k]);
        controlSwitches[k].setState (values[(size_t) base() + 3 + k].load() > 0.5f);
        controlSwitches[k].addChangeListener (this);
    }

    panelFont.setHeight (12.0f);
    setupLabel (switchTopLabel, "free", juce::Justification::centredLeft);
    setupLabel (switchBottomLabel, "sync", juce::Justification::centredLeft);
    setupLabel (normalLabel, "normal", juce::Justification::centredRight);
    setupLabel (hotLabel, "hot", juce::Justification::centredRight);

    addAndMakeVisible (hotSwitch);
    hotSwitch.setState (values[(size_t) base() + 8].load() > 0.5f);
    hotSwitch.addChangeListener (this);

    addAndMakeVisible (impulseChooser);
    impulseChooser.setBufferedToImage (true);
    impulseChooser.addListener (this);
    impulseChooser.addChangeListener (this);
    for (int n = 1; n <= 8; ++n)
        impulseChooser.addItem ("Impulse " + juce::String (n), n);
    impulseChooser.setSelectedId (plainImpulse (getSelectedSlot()) + 1, juce::dontSendNotification);

    presetsLabel.setText ("PRESETS", juce::dontSendNotification);
    presetsLabel.setJustificationType (juce::Justification::centredRight);
    presetsLabel.setFont (panelFont.withHeight (19.0f).italicised());
    presetsLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (presetsLabel);

    presetChooser = std::make_unique<SpecialComboBox> (processor.presetManager.get());
    addAndMakeVisible (*presetChooser);
    presetChooser->setBufferedToImage (true);
    presetChooser->addChangeListener (this);

    inputMeter = std::make_unique<VuMeterComponent> (&processor.meters[0]);
    outputMeter = std::make_unique<VuMeterComponent> (&processor.meters[1]);
    addAndMakeVisible (*inputMeter);
    addAndMakeVisible (*outputMeter);

    panelFont.setHeight (24.0f);
    pedalView = std::make_unique<ComponentPedalAnim> (panelFont);
    outgoingPedalView = std::make_unique<ComponentPedalAnim> (panelFont);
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
        button.addChangeListener (this);
        button.setText (processor.slots[(size_t) getSelectedSlot()].getGadget (i).name);
    }
    selectAlgorithmButton (plainAlgo (getSelectedSlot()));

    const auto left = makeArrow (false), right = makeArrow (true);
    previousPresetButton.setImages (false, false, true, left, 0.5f, {}, left, 1.0f, {}, left, 0.6f, {});
    nextPresetButton.setImages (false, false, true, right, 0.5f, {}, right, 1.0f, {}, right, 0.6f, {});
    for (auto* b : { &previousPresetButton, &nextPresetButton })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }

    midiLearnNotice = std::make_unique<MIDILearnComponent> (sharedLookAndFeel);
    midiUnlearnNotice = std::make_unique<MIDIUnlearnComponent> (sharedLookAndFeel);
    addChildComponent (*midiLearnNotice);
    addChildComponent (*midiUnlearnNotice);
    midiLearnNotice->addChangeListener (this);
    midiUnlearnNotice->addChangeListener (this);

    aboutTab->toFront (false);
    showGadgetControls (getSelectedSlot());

    const int w = backgroundImage.isValid() ? backgroundImage.getWidth() : 732;
    const int h = backgroundImage.isValid() ? backgroundImage.getHeight() : 430;
    setSize (w, h);
    startTimer (200);
}

FretwerkAudioProcessorEditor::~FretwerkAudioProcessorEditor()
{
    stopTimer();
    processor.removeChangeListener (this);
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
    addAndMakeVisible (label);
}

//======================================================================================
Gadgets& FretwerkAudioProcessorEditor::currentGadget() const
{
    return processor.slots[(size_t) getSelectedSlot()].getCurrentGadget();
}

int FretwerkAudioProcessorEditor::plainAlgo (int slot) const
{
    // Malformed stored data may hold any number: show the gadget the slot really plays.
    const int algo = (int) processor.parameters.getPlainValue (slot * 10 + ParameterBank::algo);
    return algo >= 0 && algo < numAlgorithms ? algo : 0;
}

int FretwerkAudioProcessorEditor::plainImpulse (int slot) const
{
    const int impulse = (int) processor.parameters.getPlainValue (slot * 10 + ParameterBank::impulse);
    return impulse >= 0 && impulse < 8 ? impulse : 0;
}

const juce::Image* FretwerkAudioProcessorEditor::pictureFor (const Gadgets& g) const
{
    const int index = juce::jlimit (0, 13, g.pictureIndex);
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
        g.drawImageAt (backgroundImage, 0, 0);
}

void FretwerkAudioProcessorEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    const int kw = 47, kh = 47, sw = 12, sh = 32, mw = 11, mh = 51, cw = 150, ch = 19;

    inputKnob.setBounds (95, H - kh - 12, kw, kh);
    outputKnob.setBounds (155, H - kh - 12, kw, kh);
    inputLabel.setBounds (45, H - kh / 2 - 32, 48, 22);
    inputValueLabel.setBounds (35, H - kh / 2 - 16, 58, 22);
    outputLabel.setBounds (kw + 153, H - kh / 2 - 32, 48, 22);
    outputValueLabel.setBounds (kw + 153, H - kh / 2 - 16, 58, 22);

    for (int k = 0; k < 4; ++k)
    {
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

    const int x0 = (W - numAlgorithms * 50 + 20) / 2;
    for (int i = 0; i < numAlgorithms; ++i)
        algorithmButtons[(size_t) i].setBounds (x0 + 50 * i, H - 108, 30, 30);

    aboutTab->setBounds (0, 0, W, H - 70);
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
    if (e.getNumberOfClicks() == 1 && pos.x > 10 && pos.x < getWidth() && pos.y >= 1 && pos.y <= 44)
    {
        aboutTab->setVisible (true);
        aboutTab->grabKeyboardFocus();
    }
}

//======================================================================================
void FretwerkAudioProcessorEditor::showGadgetControls (int slot)
{
    const auto& g = processor.slots[(size_t) slot].getCurrentGadget();

    for (int k = 0; k < 4; ++k)
    {
        auto& knob = controlKnobs[(size_t) k];
        auto& sw = controlSwitches[(size_t) k];
        if (k < g.numControls)
        {
            knob.setVisible (g.controlIsSwitch[(size_t) k] == 0);
            knob.setLabel (g.controlLabels[(size_t) k]);
            sw.setVisible (g.controlIsSwitch[(size_t) k] == 1);
        }
        else
        {
            knob.setVisible (false);
            sw.setVisible (false);
        }
    }

    const bool fourthIsSwitch = g.controlIsSwitch[3] == 1 && g.numControls == 4;
    switchTopLabel.setVisible (fourthIsSwitch);
    switchBottomLabel.setVisible (fourthIsSwitch);

    const bool rotary = g.name == processor.slots[(size_t) slot].getGadget (12).name;
    switchTopLabel.setText (rotary ? "slow" : "free", juce::dontSendNotification);
    switchBottomLabel.setText (rotary ? "fast" : "sync", juce::dontSendNotification);

    impulseChooser.setVisible (g.hasImpulseSelector);

    pedalView->setPedalPicture (pictureFor (g));
    pedalView->setGadgetName (g.name);
    pedalView->setGadgetDescription (g.description);
    pedalView->repaint();
}

void FretwerkAudioProcessorEditor::loadSlotControls (int slot)
{
    const auto& g = processor.slots[(size_t) slot].getCurrentGadget();

    for (int k = 0; k < g.numControls && k < 4; ++k)
    {
        const float v = g.controlValues[(size_t) k].load();
        controlKnobs[(size_t) k].setValue (v);
        controlSwitches[(size_t) k].setState (v > 0.5f);
        controlKnobs[(size_t) k].repaint();
        controlSwitches[(size_t) k].repaint();
    }

    impulseChooser.setSelectedId (juce::jlimit (0, 7, g.loadedImpulse.load()) + 1, juce::dontSendNotification);

    for (auto& b : algorithmButtons)
    {
        b.setState (false);
        b.repaint();
        b.setEnabled (true);
    }
    selectAlgorithmButton (plainAlgo (slot));

    hotSwitch.setState (processor.parameters.getPlainValue (slot * 10 + ParameterBank::hot) > 0.5f);
    hotSwitch.repaint();
}

void FretwerkAudioProcessorEditor::syncWithProcessor()
{
    const int b = base();
    const bool hot = processor.parameters.values[(size_t) b + 8].load() > 0.5f;
    if (hotSwitch.getState() != hot)
    {
        hotSwitch.setState (hot);
        hotSwitch.repaint();
    }

    const int impulseId = plainImpulse (getSelectedSlot()) + 1;
    if (impulseChooser.getSelectedId() != impulseId)
        impulseChooser.setSelectedId (impulseId, juce::dontSendNotification);

    const int algo = plainAlgo (getSelectedSlot());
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
    if (processor.midiLearnChanged.load())
    {
        processor.midiLearnChanged = false;
        setMidiLearnTarget (-1);
        processor.midiLearnIndex = -1;
        return;
    }

    const int b = base();
    const auto& values = processor.parameters.values;

    const float input = values[(size_t) b].load();
    if (inputKnob.getValue() != input)
    {
        inputKnob.setValue (input);
        inputKnob.repaint();
        inputValueLabel.setText (processor.getParameterText (b), juce::dontSendNotification);
    }

    const float output = values[(size_t) b + 1].load();
    if (outputKnob.getValue() != output)
    {
        outputKnob.setValue (output);
        outputKnob.repaint();
        outputValueLabel.setText (processor.getParameterText (b + 1), juce::dontSendNotification);
    }

    for (size_t k = 0; k < 4; ++k)
    {
        const float v = values[(size_t) b + 3 + k].load();
        if (controlKnobs[k].getValue() != v)
        {
            controlKnobs[k].setValue (v);
            controlKnobs[k].repaint();
        }
        if (controlSwitches[k].getState() != (v > 0.5f))
        {
            controlSwitches[k].setState (v > 0.5f);
            controlSwitches[k].repaint();
        }
    }
}

void FretwerkAudioProcessorEditor::writeParameter (int index, float value)
{
    processor.beginParameterChangeGesture (index);
    processor.setParameterNotifyingHost (index, value);
    processor.endParameterChangeGesture (index);
}

bool FretwerkAudioProcessorEditor::anyLearnPending() const
{
    if (inputKnob.isLearnPending() || outputKnob.isLearnPending() || hotSwitch.isLearnPending()
        || impulseChooser.isLearnPending())
        return true;
    for (size_t k = 0; k < 4; ++k)
        if (controlKnobs[k].isLearnPending() || controlSwitches[k].isLearnPending())
            return true;
    for (const auto& b : algorithmButtons)
        if (b.isLearnPending())
            return true;
    return false;
}

void FretwerkAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const int slot = getSelectedSlot();
    const int b = slot * 10;

    if (source == presetChooser.get())
    {
        processor.presetManager->loadPreset (presetChooser->selectedFolder, presetChooser->selectedPreset);
        refreshAfterPresetLoad();
        return;
    }

    if (source == &processor)
    {
        showGadgetControls (slot);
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
        if (! anyLearnPending())
            midiLearnNotice->stopBlinking();
        return;
    }

    if (source == &impulseChooser)
    {
        handleLearnRequest (b + ParameterBank::impulse);
        return;
    }

    if (source == &inputKnob || source == &outputKnob)
    {
        auto& knob = source == &inputKnob ? inputKnob : outputKnob;
        const int index = source == &inputKnob ? b : b + 1;
        if (knob.isLearnPending())
        {
            handleLearnRequest (index);
            return;
        }
        processor.beginParameterChangeGesture (index);
        processor.setParameterNotifyingHost (index, knob.getValue());
        (source == &inputKnob ? inputValueLabel : outputValueLabel)
            .setText (processor.getParameterText (index), juce::dontSendNotification);
        processor.endParameterChangeGesture (index);
        return;
    }

    for (int k = 0; k < 4; ++k)
    {
        const int index = b + 3 + k;
        if (source == &controlKnobs[(size_t) k])
        {
            if (controlKnobs[(size_t) k].isLearnPending())
                handleLearnRequest (index);
            else
                writeParameter (index, controlKnobs[(size_t) k].getValue());
            return;
        }
        if (source == &controlSwitches[(size_t) k])
        {
            if (controlSwitches[(size_t) k].isLearnPending())
                handleLearnRequest (index);
            else
                writeParameter (index, controlSwitches[(size_t) k].getState() ? 1.0f : 0.0f);
            return;
        }
    }

    if (source == &hotSwitch)
    {
        if (hotSwitch.isLearnPending())
        {
            handleLearnRequest (b + ParameterBank::hot);
            return;
        }
        processor.beginParameterChangeGesture (b + 8);
        processor.setParameterNotifyingHost (b + 8, hotSwitch.getState() ? 1.0f : 0.0f);
        repaint();
        processor.endParameterChangeGesture (b + 8);
        refreshPedalPictures();
        return;
    }

    if (source == aboutTab.get())
    {
        refreshPedalPictures();
        return;
    }

    for (int i = 0; i < numAlgorithms; ++i)
    {
        auto& button = algorithmButtons[(size_t) i];
        if (source != &button)
            continue;

        switch (button.getLastEvent())
        {
            case SelectorComponent::mouseEntered:
                pedalView->setHoverHint (button.getText());
                outgoingPedalView->setHoverHint ({});
                pedalView->repaint();
                outgoingPedalView->repaint();
                break;
            case SelectorComponent::mouseLeft:
                pedalView->setHoverHint ({});
                outgoingPedalView->setHoverHint ({});
                pedalView->repaint();
                outgoingPedalView->repaint();
                break;
            default:
                if (button.isLearnPending())
                    handleLearnRequest (b + ParameterBank::algo);
                else
                    changeAlgorithm (i);
                break;
        }
        return;
    }
}

void FretwerkAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &impulseChooser)
        return;

    const int index = base() + ParameterBank::impulse;
    processor.beginParameterChangeGesture (index);
    processor.parameters.setPlainValue (index, (float) (impulseChooser.getSelectedId() - 1));
    const float v = processor.parameters.values[(size_t) index].load();
    processor.setParameter (index, v);
    processor.sendParameterChangeToListeners (index, v);
    processor.endParameterChangeGesture (index);
}

void FretwerkAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &previousPresetButton)
        processor.presetManager->previousPreset();
    else if (button == &nextPresetButton)
        processor.presetManager->nextPreset();
    else
        return;
    refreshAfterPresetLoad();
}

void FretwerkAudioProcessorEditor::refreshAfterPresetLoad()
{
    processor.applyAllParameters();

    for (int s = 0; s < 4; ++s)
        chainStrip->slotEnabled[s] = processor.parameters.values[(size_t) (s * 10 + 9)].load() > 0.5f;
    chainStrip->repaint();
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
    const int b = slot * 10;
    const int old = plainAlgo (slot);
    if (newIndex == old)
        return;

    processor.beginParameterChangeGesture (b + 2);
    pedalView->setHoverHint ({});
    outgoingPedalView->setHoverHint ({});

    const auto& leaving = currentGadget();
    outgoingPedalView->setPedalPicture (pictureFor (leaving));
    outgoingPedalView->setGadgetName (leaving.name);
    outgoingPedalView->setGadgetDescription (leaving.description);
    outgoingPedalView->repaint();
    outgoingPedalView->setBounds (pedalView->getBounds());
    outgoingPedalView->setVisible (true);

    processor.setPlainValueNotifyingHost (b + 2, (float) newIndex);

    selectAlgorithmButton (newIndex);
    repaint();

    pedalView->setVisible (false);
    showGadgetControls (slot);

    for (size_t k = 0; k < 4; ++k)
    {
        const float v = processor.parameters.values[(size_t) b + 3 + k].load();
        controlKnobs[k].setValue (v);
        controlSwitches[k].setState (v > 0.5f);
        controlKnobs[k].repaint();
        controlSwitches[k].repaint();
    }
    impulseChooser.setSelectedId (plainImpulse (slot) + 1, juce::dontSendNotification);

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

    processor.endParameterChangeGesture (b + 2);
}

void FretwerkAudioProcessorEditor::updateChainStrip()
{
    if (chainStrip->swapPending)
    {
        chainStrip->swapPending = false;
        processor.swapSlots (chainStrip->swapFrom, chainStrip->swapTo);
    }

    const int slot = getSelectedSlot();
    loadSlotControls (slot);
    showGadgetControls (slot);

    for (int s = 0; s < 4; ++s)
        processor.setParameterNotifyingHost (s * 10 + 9, chainStrip->slotEnabled[s] ? 1.0f : 0.0f);

    setMidiLearnTarget (-1);
}

//======================================================================================
void FretwerkAudioProcessorEditor::handleLearnRequest (int index)
{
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
    if (index == -1 || index / 10 != getSelectedSlot())
    {
        inputKnob.stopLearn();
        outputKnob.stopLearn();
        for (size_t k = 0; k < 4; ++k)
        {
            controlKnobs[k].stopLearn();
            controlSwitches[k].stopLearn();
        }
        hotSwitch.stopLearn();
        impulseChooser.stopLearn();
        for (auto& b : algorithmButtons)
            b.stopLearn();
        midiLearnNotice->stopBlinking();
        return;
    }

    const int kind = index % 10;
    if (kind != ParameterBank::input)  inputKnob.stopLearn();
    if (kind != ParameterBank::output) outputKnob.stopLearn();
    for (int k = 0; k < 4; ++k)
    {
        if (kind != ParameterBank::prm1 + k)
        {
            controlKnobs[(size_t) k].stopLearn();
            controlSwitches[(size_t) k].stopLearn();
        }
    }
    if (kind != ParameterBank::hot)
        hotSwitch.stopLearn();
    if (kind != ParameterBank::algo)
        for (auto& b : algorithmButtons)
            b.stopLearn();
    if (kind != ParameterBank::impulse)
        impulseChooser.stopLearn();

    if (kind == ParameterBank::algo)
        for (auto& b : algorithmButtons)
            b.startLearn();
    if (kind >= ParameterBank::prm1 && kind <= ParameterBank::prm4)
    {
        controlKnobs[(size_t) (kind - 3)].startLearn();
        controlSwitches[(size_t) (kind - 3)].startLearn();
    }

    processor.midiLearnIndex = index;
    midiLearnNotice->startBlinking();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#pragma once

#include "AboutTab.h"
#include "ArrowButton.h"
#include "ComponentPedalAnim.h"
#include "CustomLookAndFeel.h"
#include "GadgetChainerComponent.h"
#include "KnobComponent.h"
#include "MidiLearnComponents.h"
#include "SelectorComponent.h"
#include "SpecialComboBox.h"
#include "SwitchComponent.h"
#include "TitleBand.h"
#include "VuMeterComponent.h"
#include "core/FretwerkAudioProcessor.h"

#include <array>
#include <functional>
#include <vector>

// The plug-in window: one slot of the chain at a time, shown as a large pedal with its
// controls, plus the chain strip, meters, preset chooser and the About page. It never
// touches audio objects: it reads the processor's values and writes through its calls.
class FretwerkAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                           public juce::ChangeListener,
                                           public juce::ComboBox::Listener,
                                           public juce::Timer,
                                           public juce::Button::Listener
{
public:
    explicit FretwerkAudioProcessorEditor (FretwerkAudioProcessor& p);
    ~FretwerkAudioProcessorEditor() override;

    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;

    void showGadgetControls (int slot);
    void loadSlotControls (int slot);
    void syncWithProcessor();
    void setMidiLearnTarget (int index);
    void handleLearnRequest (int index);

    // The title band's menu (a right click): choices kept for the user, not the project.
    juce::PopupMenu buildTitleMenu();
    void handleTitleMenuResult (int result);
    static constexpr int programChangeItem = 1;
    static constexpr int firstZoomItem = 10;   // + the index in UserOptions::zoomChoices

    // The whole window drawn larger: the user's zoom (in percent) times the scale the host or
    // the desktop asks for. Everything scales with it, hit tests and drags included, since it
    // is a transform of the editor itself; the pictures switch to their dense twins.
    void setZoomPercent (int percent);
    int getZoomPercent() const noexcept                { return zoomPercent; }
    void setScaleFactor (float newScale) override;

    // What a left click on the title band does: the About page opens and takes the keys.
    void openAboutPage();

    int getSelectedSlot() const { return chainStrip->selectedSlot; }
    const EditorResources::Picture* pictureFor (const Gadgets& g) const;

    FretwerkAudioProcessor& processor;

    juce::TooltipWindow tooltipWindow;
    TitleBand titleBand;
    juce::Label inputLabel, inputValueLabel, outputLabel, outputValueLabel;
    KnobComponent inputKnob, outputKnob;
    std::array<KnobComponent, ParameterBank::numControls> controlKnobs;
    juce::Label hotLabel, normalLabel;
    SwitchComponent hotSwitch;
    std::array<SwitchComponent, ParameterBank::numControls> controlSwitches;
    juce::Label switchTopLabel, switchBottomLabel;
    std::unique_ptr<VuMeterComponent> inputMeter, outputMeter;
    ComboBoxMIDILearn impulseChooser;
    std::array<SelectorComponent, GadgetSlot::numGadgets> algorithmButtons;
    std::unique_ptr<AboutTab> aboutTab;
    EditorResources::Picture backgroundImage;
    std::array<EditorResources::Picture, 28> pedalPictures;
    juce::Font panelFont;
    CustomLookAndFeel* sharedLookAndFeel = nullptr;
    std::unique_ptr<ComponentPedalAnim> pedalView, outgoingPedalView;
    std::unique_ptr<GadgetChainerComponent> chainStrip;
    std::unique_ptr<MIDILearnComponent> midiLearnNotice;
    std::unique_ptr<MIDIUnlearnComponent> midiUnlearnNotice;
    juce::Label presetsLabel;
    std::unique_ptr<SpecialComboBox> presetChooser;
    ArrowButton previousPresetButton { false }, nextPresetButton { true };

private:
    void applyScale();
    int zoomPercent = 100;
    float hostScale = 1.0f;

    // What each control of the panel stands for: a parameter kind of the shown slot. The
    // controls only announce what the user did, to the editor, their one listener; this table
    // tells which parameter that was, what the change does, and which controls wear the learn
    // mark together (all fourteen algorithm buttons; a control's knob and its switch).
    struct Binding
    {
        juce::ChangeBroadcaster* control;
        LearnMark* mark;
        int kind;                                   // a ParameterBank::Kind
        std::function<void (int index)> changed;    // what the user's change does to that parameter
    };

    template <typename Control>
    void bind (Control& control, int kind, std::function<void (int)> changed)
    {
        control.addChangeListener (this);
        bindings.push_back ({ &control, &control, kind, std::move (changed) });
    }

    void bindControls();
    int shownIndex (int kind) const      { return ParameterBank::indexOf (getSelectedSlot(), kind); }
    float shownValue (int kind) const    { return processor.parameters.values[(size_t) shownIndex (kind)].load(); }
    Gadgets& currentGadget() const;
    int plainAlgo (int slot) const;
    int plainImpulse (int slot) const;
    void selectAlgorithmButton (int index);
    void refreshPedalPictures();
    void refreshAfterPresetLoad();
    void changeAlgorithm (int newIndex);
    void updateChainStrip();
    void writeParameter (int index, float normalised);
    void writePlainParameter (int index, float plain);
    void showHoverHint (const juce::String& gadgetName);
    void readEnabledSlots();
    bool anyLearnPending() const;

    void setupLabel (juce::Label& label, const juce::String& text, juce::Justification just);
    void showTitleMenu (const juce::PopupMenu::Options& where);
    void orderForKeyboard();

    std::vector<Binding> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FretwerkAudioProcessorEditor)
};

#pragma once

#include "AccessibleControl.h"
#include "EditorResources.h"
#include "core/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The preset chooser: shows the current preset's name, opens a menu of every preset on a
// left click (or Return or Space), steps through one category with the wheel (or the up and
// down arrows) and saves new presets. It only records the user's pick and announces it; the
// editor loads the preset. Screen readers meet it as a combo box whose value is the preset.
class SpecialComboBox final : public juce::Component,
                              public juce::ChangeBroadcaster
{
public:
    explicit SpecialComboBox (PresetManager* manager);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void showMenu();

    // The next (+1) or previous (-1) preset of the picked category, as the wheel goes.
    void stepWithinCategory (int step);

    // The menu, what choosing one of its items does, and what saving to a file does, kept
    // apart from the modal menu and file dialog so they can be exercised directly.
    juce::PopupMenu buildMenu() const;
    void handleMenuResult (int result);
    void handleSaveAs (const juce::File& file);

    // Told when a save could not write its file. The editor's own shows the user an alert:
    // a preset that silently fails to save is lost work.
    std::function<void (const juce::File&)> onSaveFailed;

    static constexpr int maxFolders = 100;
    static constexpr int maxPresetsPerFolder = 500;

    PresetManager* presetManager;
    int selectedFolder = -1;
    int selectedPreset = -1;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void select (int folder, int preset);
    void runSaveDialog();

    EditorResources::Picture background;
    std::unique_ptr<juce::FileChooser> chooser;
};

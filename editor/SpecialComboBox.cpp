/*
 * Preset chooser that turns menu choices, wheel and arrow steps and saved files into
 * selectedFolder and selectedPreset. Each change of pick repaints and sends an asynchronous change
 * message, and the listener loads the preset. The menu and save dialog run asynchronously and call
 * back through SafePointer, so a box deleted meanwhile is not touched.
 */
#include "SpecialComboBox.h"

#include "EditorResources.h"

SpecialComboBox::SpecialComboBox (PresetManager* manager)
    : presetManager (manager), background (EditorResources::loadPicture (EditorResources::comboLong))
{
    // By default a failed save shows a warning naming the full path; onSaveFailed is public and
    // can be replaced.
    onSaveFailed = [] (const juce::File& file)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Preset not saved",
                                                "Fretwerk could not write " + file.getFullPathName()
                                                    + ". Check that the folder exists and that you may write to it, "
                                                      "or choose another place.");
    };
    setTitle ("preset");
    AccessibleControl::reachWithTab (*this);
}

void SpecialComboBox::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    if (background.isValid())
        background.draw (g, 0, 0);

    // The arrows take the rightmost square of side h, and the name is fitted on one line into the
    // space to its left.
    const float x0 = w - h;
    juce::Path arrows;
    arrows.addTriangle (x0 + 0.5f * h, 0.24999999f * h, x0 + 0.7f * h, 0.45f * h, x0 + 0.3f * h, 0.45f * h);
    arrows.addTriangle (x0 + 0.5f * h, 0.75f * h, x0 + 0.7f * h, 0.55f * h, x0 + 0.3f * h, 0.55f * h);
    g.setColour (juce::Colours::white);
    g.fillPath (arrows);

    if (presetManager != nullptr)
        g.drawFittedText (presetManager->getCurrentPresetName(), 1, 1, getWidth() - getHeight() + 3, getHeight() - 2,
                          juce::Justification::centred, 1);
}

juce::PopupMenu SpecialComboBox::buildMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // Id 1 is ticked only while nothing is picked. Id 2 opens the save dialog rather than
    // selecting anything.
    menu.addItem (1, "---default---", true, selectedFolder == -1 && selectedPreset == -1);
    menu.addItem (2, "save as...");
    menu.addSeparator();

    if (presetManager == nullptr)
        return menu;

    const auto current = presetManager->getCurrentPresetName();
    const auto folders = presetManager->getFolderNames();
    // Folders past maxFolders and presets past maxPresetsPerFolder are left out. With under 1000
    // presets per folder, the ids of different folders cannot collide.
    for (int f = 0; f < juce::jmin (folders.size(), maxFolders); ++f)
    {
        const auto names = presetManager->getPresetNames (f);
        // Empty categories get no submenu but keep their index f, so ids still match
        // getPresetNames (f).
        if (names.isEmpty())
            continue;

        juce::PopupMenu sub;
        for (int p = 0; p < juce::jmin (names.size(), maxPresetsPerFolder); ++p)
        {
            // The last four characters, the file extension, are dropped for display. The tick also
            // needs the shown name to equal the current preset's name.
            const auto shown = names[p].dropLastCharacters (4);
            const bool ticked = f == selectedFolder && p == selectedPreset && shown == current;
            // Preset p of folder f gets id 1002 + 1000f + p, so folder 2, preset 7 gets 3009.
            sub.addItem (1002 + 1000 * f + p, shown, true, ticked);
        }
        menu.addSubMenu (folders[f], sub);
    }
    return menu;
}

void SpecialComboBox::select (int folder, int preset)
{
    if (folder == selectedFolder && preset == selectedPreset)
        return;
    selectedFolder = folder;
    selectedPreset = preset;
    repaint();
    sendChangeMessage();
}

void SpecialComboBox::handleMenuResult (int result)
{
    // 0 means the menu was dismissed without a choice.
    if (result == 0)
        return;
    // Ids above 2 decode back: 3009 - 2 = 3007, 3007 / 1000 - 1 gives folder 2, and 3007 % 1000
    // gives preset 7.
    if (result == 1)
        select (-1, -1);
    else if (result == 2)
        runSaveDialog();
    else
        select ((result - 2) / 1000 - 1, (result - 2) % 1000);
}

void SpecialComboBox::runSaveDialog()
{
    if (presetManager == nullptr)
        return;

    // Beside the plug-in when that folder can be written, otherwise in the user's own library.
    chooser = std::make_unique<juce::FileChooser> ("Save as...", presetManager->getSaveFolder (selectedFolder), "*.pmt");
    // The chooser is kept in a member so it outlives this call while the dialog is open. The
    // callback checks the SafePointer and ignores a cancelled dialog, whose result is an empty
    // File.
    juce::Component::SafePointer<SpecialComboBox> safeThis (this);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [safeThis] (const juce::FileChooser& fc) {
                              if (safeThis != nullptr && fc.getResult() != juce::File())
                                  safeThis->handleSaveAs (fc.getResult());
                          });
}

void SpecialComboBox::handleSaveAs (const juce::File& file)
{
    // The extension check ignores case. Any other file is dropped without saving or reporting.
    if (presetManager == nullptr || file.getFileExtension().toLowerCase() != ".pmt")
        return;
    // A failed write goes to onSaveFailed, and the pick stays as it was.
    if (! presetManager->savePreset (file))
    {
        if (onSaveFailed != nullptr)
            onSaveFailed (file);
        return;
    }

    // A preset saved into a category becomes the current one: pick it so the editor loads it.
    const auto folder = file.getParentDirectory();
    // A file saved outside the library is written but not picked.
    if (! presetManager->isInLibrary (file))
        return;

    const auto folders = presetManager->getFolderNames();
    int category = -1;
    // A category matches when its name equals the parent folder's name, ignoring case. With
    // duplicates the last match wins, and the same holds for the file name below.
    for (int f = 0; f < folders.size(); ++f)
        if (folders[f].toLowerCase() == folder.getFileName().toLowerCase())
            category = f;
    if (category < 0)
        return;

    const auto names = presetManager->getPresetNames (category);
    int preset = -1;
    for (int p = 0; p < names.size(); ++p)
        if (names[p].toLowerCase() == file.getFileName().toLowerCase())
            preset = p;
    if (preset < 0)
        return;

    // The pick is set directly rather than through select, so overwriting the preset already
    // picked still repaints and notifies, and the editor reloads it.
    selectedFolder = category;
    selectedPreset = preset;
    repaint();
    sendChangeMessage();
}

void SpecialComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() == 1 && e.mods.isLeftButtonDown())
        showMenu();
}

void SpecialComboBox::showMenu()
{
    juce::Component::SafePointer<SpecialComboBox> safeThis (this);
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safeThis] (int result) {
        if (safeThis != nullptr)
            safeThis->handleMenuResult (result);
    });
}

void SpecialComboBox::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Wheel down (negative deltaY) steps to the next preset, and wheel up to the previous one.
    if (wheel.deltaY != 0.0f)
        stepWithinCategory (wheel.deltaY < 0.0f ? 1 : -1);
}

void SpecialComboBox::stepWithinCategory (int step)
{
    // Nothing happens without a picked category. Steps clamp at both ends instead of wrapping:
    // with 5 presets, +1 from index 4 stays at 4 and sends nothing.
    if (selectedFolder == -1 || presetManager == nullptr)
        return;

    const int count = presetManager->getPresetNames (selectedFolder).size();
    if (count == 0)
        return;
    const int next = juce::jlimit (0, count - 1, selectedPreset + step);
    if (next != selectedPreset)
    {
        selectedPreset = next;
        repaint();
        sendChangeMessage();
    }
}

bool SpecialComboBox::keyPressed (const juce::KeyPress& key)
{
    // Unhandled keys return false so they travel on to the parent.
    if (AccessibleControl::isActivation (key))
        showMenu();
    else if (key == juce::KeyPress::downKey)
        stepWithinCategory (1);
    else if (key == juce::KeyPress::upKey)
        stepWithinCategory (-1);
    else
        return false;
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> SpecialComboBox::createAccessibilityHandler()
{
    // Press and showMenu both open the menu. The value read out is the current preset's name, or
    // empty without a manager.
    const auto open = [this] { showMenu(); };
    return std::make_unique<AccessibleControl::Handler> (
        *this, juce::AccessibilityRole::comboBox,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, open)
                                    .addAction (juce::AccessibilityActionType::showMenu, open),
        juce::AccessibilityHandler::Interfaces { std::make_unique<AccessibleControl::TextValue> ([this] {
            return presetManager != nullptr ? presetManager->getCurrentPresetName() : juce::String();
        }) });
}

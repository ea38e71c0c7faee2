// The standalone application: the framework's standalone window and settings, with a few
// additions so that a start never ends in a crash or a silent window.
// - Its own entry point answers --help and --version, and says so plainly when there is no
//   display to open a window on, before the framework starts.
// - The settings file is looked at before the framework reads it; a damaged one is moved aside.
// - When no audio device could be opened (none present, or the saved one gone), the title says
//   so and the audio settings open by themselves, so the player sees at once where to choose an
//   output instead of a window that stays silent.
// - The factory presets travel inside the program and fill a library that has none, so that
//   the preset menu is full on a first start wherever the program was copied or installed.
// - The window carries the application's icon, for the title bar and the desktop's task list.

#include "core/FactoryLibrary.h"
#include "core/PresetManager.h"
#include "core/SettingsFile.h"

#include "StandaloneResources.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

#include <dlfcn.h>

namespace
{
class FretwerkStandaloneApp final : public juce::JUCEApplication,
                                    private juce::ChangeListener
{
public:
    FretwerkStandaloneApp()
    {
        // The same settings file as before this class existed: ~/.config/Fretwerk.settings.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
       #if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
       #endif
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override            { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override         { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override                  { return true; }
    void anotherInstanceStarted (const juce::String&) override  {}

    void initialise (const juce::String&) override
    {
        // Before the window, whose processor lists the library once it is made.
        fillPresetLibrary();

        window = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            openSettings(), false);
        showIcon();
        window->setVisible (true);

        window->pluginHolder->deviceManager.addChangeListener (this);
        showAudioDeviceState();

        // After the window is on screen, so that the dialog opens in front of it.
        juce::MessageManager::callAsync ([this]
        {
            if (window != nullptr && window->pluginHolder != nullptr
                && window->pluginHolder->deviceManager.getCurrentAudioDevice() == nullptr)
                window->pluginHolder->showAudioSettingsDialog();
        });
    }

    void shutdown() override
    {
        if (window != nullptr)
            window->pluginHolder->deviceManager.removeChangeListener (this);
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // An open dialog is closed first; the quit is asked again once it has gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        else
            quit();
    }

private:
    // The framework's reader trusts the file, so it is looked at first. A file that could be
    // neither read nor moved out of the way is never opened: the session runs on defaults that
    // it does not save, rather than crashing on every start.
    juce::PropertySet* openSettings()
    {
        const auto file = properties.getStorageParameters().getDefaultFile();
        const auto check = SettingsFile::checkAndSetAside (file);
        if (const auto line = SettingsFile::describe (check, file); line.isNotEmpty())
            std::cerr << line << std::endl;

        if (check.outcome == SettingsFile::Outcome::unusable)
            return nullptr;
        return properties.getUserSettings();
    }

    // Presets that could not be written cost one line on the error output, never the start.
    static void fillPresetLibrary()
    {
        const auto root = PresetManager::getUserRootFolder();
        const auto outcome = FactoryLibrary::fillIfEmpty (root, FactoryLibrary::unpack (StandaloneResources::FactoryPresets_zip,
                                                                                         (size_t) StandaloneResources::FactoryPresets_zipSize));
        if (const auto line = FactoryLibrary::describe (outcome, root); line.isNotEmpty())
            std::cerr << line << std::endl;
    }

    // The window draws its own title bar, so the icon goes there and, through the window's
    // peer, to the window manager, which shows it in task lists and window switchers.
    void showIcon()
    {
        const auto icon = juce::ImageCache::getFromMemory (StandaloneResources::fretwerk_png, StandaloneResources::fretwerk_pngSize);
        window->setIcon (icon);
        if (auto* peer = window->getPeer())
            peer->setIcon (icon);
    }

    // The framework's own notice only says that the input is muted, which reads as if sound
    // were flowing otherwise; the title tells the rest for as long as no device is open.
    void showAudioDeviceState()
    {
        if (window == nullptr)
            return;

        const auto hasDevice = window->pluginHolder->deviceManager.getCurrentAudioDevice() != nullptr;
        window->setName (hasDevice ? getApplicationName() : getApplicationName() + " - no audio device found");
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override  { showAudioDeviceState(); }

    juce::ApplicationProperties properties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

// What the program does before the framework starts, if anything: an exit code to return.
// Arguments other than ours are left alone, with a note: desktop launchers and session managers
// may pass their own, and the program must still start for them.
std::optional<int> answerCommandLine (int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--help") == 0)
        {
            std::cout << "Usage: " JucePlugin_Name " [--help | --version]\n"
                         "\n"
                         JucePlugin_Name " " JucePlugin_VersionString ", a guitar multi-effect, as a program of its own: it plays\n"
                         "through the computer's audio interface, in a window on the graphical desktop.\n"
                         "Without a desktop, fretwerk-render runs the same effects on audio files.\n"
                         "\n"
                         "Options:\n"
                         "  --help       show this text and exit\n"
                         "  --version    show the version and exit\n"
                         "Other arguments are ignored, with a note on the error output: desktop launchers\n"
                         "may add their own.\n"
                         "\n"
                         "Settings (audio device, window position, the last sound) are kept in\n"
                         "~/.config/" JucePlugin_Name ".settings, presets in ~/.config/" JucePlugin_Name "/Presets.\n";
            return 0;
        }

        if (std::strcmp (argv[i], "--version") == 0)
        {
            std::cout << JucePlugin_Name " " JucePlugin_VersionString "\n";
            return 0;
        }
    }

    for (int i = 1; i < argc; ++i)
        std::cerr << JucePlugin_Name ": ignoring the argument '" << argv[i] << "' (see " JucePlugin_Name " --help)" << std::endl;
    return {};
}

// The framework goes on without an X display and crashes at its first window, without a word.
// The same connection is tried first, through the same library loaded at run time as the
// framework loads it, so that a machine without X libraries gets this message too, rather than
// a loader error. The library stays loaded: the framework opens it again straight after.
bool canOpenDisplay (const char* name)
{
    auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
    if (openDisplay == nullptr || closeDisplay == nullptr)
        return false;

    // Two tries, as the framework makes: some servers refuse the first connection.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (auto* display = openDisplay (name))
        {
            closeDisplay (display);
            return true;
        }
    }
    return false;
}

// An unset DISPLAY counts as no display. The framework would fall back to the local server
// ":0", which after a remote login is the machine's own screen, not the user's.
bool reportMissingDisplay()
{
    const char* name = std::getenv ("DISPLAY");
    const auto hint = "; it needs a graphical desktop, and fretwerk-render works without one.";
    if (name == nullptr || *name == 0)
    {
        std::cerr << JucePlugin_Name ": no display to show its window on (DISPLAY is not set)" << hint << std::endl;
        return true;
    }
    if (! canOpenDisplay (name))
    {
        std::cerr << JucePlugin_Name ": cannot open the display '" << name << "'" << hint << std::endl;
        return true;
    }
    return false;
}
} // namespace

JUCE_CREATE_APPLICATION_DEFINE (FretwerkStandaloneApp)

// Replaces the framework's entry point, which would start it straight away; what that one does
// is done here too once the checks have passed.
int main (int argc, char* argv[])
{
    if (const auto exitCode = answerCommandLine (argc, argv))
        return *exitCode;
    if (reportMissingDisplay())
        return 1;

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}

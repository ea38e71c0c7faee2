// Starts the standalone application the way a user does, on an X display with no sound card:
// its window must come up, and the program must keep running until it is told to stop. Broken
// settings files, a missing display and the command line must never end it with a signal.
// It gets a home folder of its own, so its settings and preset library stay out of the user's.

#include "support/DamagedSettings.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const std::string noDeviceTitle = "Fretwerk - no audio device found";

// An environment variable to set, or to remove when it has no value.
using EnvironmentChange = std::pair<std::string, std::optional<std::string>>;

std::string readWhole (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

std::string describeStatus (int status)
{
    return WIFSIGNALED (status) ? "signal " + std::to_string (WTERMSIG (status))
                                : "exit code " + std::to_string (WEXITSTATUS (status));
}

// The test only looks at the program's windows, and the program may destroy one between the
// test listing the windows and asking about it; the server then answers BadWindow, on which
// Xlib's own handler would end the test. That answer means "gone", and the call returns 0.
XErrorHandler handlerBeforeTheTest = nullptr;

int ignoreVanishedWindows (Display* display, XErrorEvent* event)
{
    if (event->error_code == BadWindow)
        return 0;
    return handlerBeforeTheTest != nullptr ? handlerBeforeTheTest (display, event) : 0;
}

// The display is the test's own, so any window shown on it is the program's. Its window
// holds the 732 x 430 editor below a title bar.
Window windowHoldingTheEditor (Display* display)
{
    XSync (display, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            XWindowAttributes a {};
            if (XGetWindowAttributes (display, children[i], &a) != 0 && a.map_state == IsViewable
                && a.width >= 732 && a.height >= 430)
                found = children[i];
        }
        if (children != nullptr)
            XFree (children);
    }
    return found;
}

// What the window showed while the program ran: its title, as a window manager shows it, its
// place on the screen, its class, and the size of the icon it gave the window manager.
struct Shown
{
    std::string title;
    int x = 0, y = 0;
    std::string windowClass;
    long iconWidth = 0, iconHeight = 0;
};

// The title as a window manager shows it. The framework stores it as UTF-8 text, which
// XFetchName does not return.
std::string titleOf (Display* display, Window window)
{
    XTextProperty property {};
    std::string title;
    if (XGetWMName (display, window, &property) != 0 && property.value != nullptr)
    {
        title.assign (reinterpret_cast<const char*> (property.value), property.nitems);
        XFree (property.value);
    }
    return title;
}

std::string classOf (Display* display, Window window)
{
    XClassHint hint {};
    std::string name;
    if (XGetClassHint (display, window, &hint) != 0)
    {
        name = hint.res_class != nullptr ? hint.res_class : "";
        XFree (hint.res_name);
        XFree (hint.res_class);
    }
    return name;
}

// The width and height that lead the window's _NET_WM_ICON, the picture task lists show.
std::pair<long, long> iconSizeOf (Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::pair<long, long> size;
    if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL,
                            &type, &format, &count, &remaining, &data) == Success && data != nullptr)
    {
        const auto* values = reinterpret_cast<const long*> (data);
        if (format == 32 && count == 2)
            size = { values[0], values[1] };
        XFree (data);
    }
    return size;
}

// The class the desktop entry tells docks to match the window by.
std::string startupClassOfTheDesktopEntry()
{
    std::ifstream in (FRETWERK_DESKTOP_ENTRY);
    const std::string key = "StartupWMClass=";
    for (std::string line; std::getline (in, line);)
        if (line.rfind (key, 0) == 0)
            return line.substr (key.size());
    return {};
}

class Standalone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr) << "no X display: run this test under xvfb-run";
        handlerBeforeTheTest = XSetErrorHandler (ignoreVanishedWindows);

        auto pattern = (fs::temp_directory_path() / "fretwerk-standalone-XXXXXX").string();
        ASSERT_NE (mkdtemp (pattern.data()), nullptr);
        home = pattern;
        fs::create_directories (home / ".config");

        // No sound card, whatever the machine has: an empty sound configuration lists no device.
        soundConfig = home / "no-devices.conf";
        std::ofstream (soundConfig).put ('\n');
    }

    void TearDown() override
    {
        stop();
        if (display != nullptr)
        {
            XCloseDisplay (display);
            XSetErrorHandler (handlerBeforeTheTest);
        }
        if (! home.empty())
        {
            std::error_code ignored;
            fs::remove_all (home, ignored);
        }
    }

    fs::path settingsFile() const   { return home / ".config" / "Fretwerk.settings"; }
    std::string output() const      { return readWhole (home / "stdout.txt"); }
    std::string errors() const      { return readWhole (home / "stderr.txt"); }

    void start (const std::vector<std::string>& arguments = {}, const std::vector<EnvironmentChange>& environment = {})
    {
        std::vector<const char*> argv { FRETWERK_STANDALONE };
        for (const auto& a : arguments)
            argv.push_back (a.c_str());
        argv.push_back (nullptr);

        const auto out = (home / "stdout.txt").string(), err = (home / "stderr.txt").string();
        child = fork();
        if (child == 0)
        {
            setenv ("HOME", home.c_str(), 1);
            setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
            setenv ("ALSA_CONFIG_PATH", soundConfig.c_str(), 1);
            for (const auto& [name, value] : environment)
                value ? setenv (name.c_str(), value->c_str(), 1) : unsetenv (name.c_str());

            const int outFile = open (out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFile = open (err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (outFile < 0 || errFile < 0 || dup2 (outFile, 1) < 0 || dup2 (errFile, 2) < 0)
                _exit (126);
            execv (FRETWERK_STANDALONE, const_cast<char* const*> (argv.data()));
            _exit (127);
        }
    }

    // True while the program runs; once it has ended, its status is kept.
    bool running()
    {
        if (child <= 0)
            return false;
        if (waitpid (child, &status, WNOHANG) == child)
        {
            child = -1;
            return false;
        }
        return true;
    }

    // For runs that end by themselves. Generous: this is about ending at all, not how fast.
    void waitUntilEnded()
    {
        const auto giveUp = Clock::now() + std::chrono::seconds (60);
        while (running() && Clock::now() < giveUp)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        ASSERT_FALSE (running()) << "still running";
    }

    void stop()
    {
        if (child <= 0)
            return;
        kill (child, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds (10);
        while (running() && Clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        if (child > 0)
        {
            kill (child, SIGKILL);
            waitpid (child, &status, 0);
            child = -1;
        }
    }

    // The window comes up and the program is still running a couple of seconds later, with
    // its timers and meters going; then it is stopped.
    Shown expectWindowAndKeepsRunning()
    {
        EXPECT_GT (child, 0);

        // Generous limits: this is about starting at all, not about how fast.
        const auto giveUp = Clock::now() + std::chrono::seconds (60);
        Window window = 0;
        while (window == 0 && running() && Clock::now() < giveUp)
        {
            window = windowHoldingTheEditor (display);
            if (window == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
        EXPECT_NE (window, 0u) << "no window; the program " << (running() ? "runs" : "ended: " + describeStatus (status));

        const auto until = Clock::now() + std::chrono::seconds (2);
        while (running() && Clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));

        EXPECT_TRUE (running()) << "ended early: " << describeStatus (status) << "\n" << errors();
        window = windowHoldingTheEditor (display);
        EXPECT_NE (window, 0u);
        Shown shown;
        XWindowAttributes a {};
        if (window != 0 && XGetWindowAttributes (display, window, &a) != 0)
        {
            const auto [iconWidth, iconHeight] = iconSizeOf (display, window);
            shown = { titleOf (display, window), a.x, a.y, classOf (display, window), iconWidth, iconHeight };
        }

        stop();
        EXPECT_TRUE ((WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM) || (WIFEXITED (status) && WEXITSTATUS (status) == 0))
            << "status " << status;
        return shown;
    }

    Display* display = nullptr;
    fs::path home, soundConfig;
    pid_t child = -1;
    int status = 0;
};

TEST_F (Standalone, StartsWithoutASoundCardAndKeepsRunning)
{
    start();
    EXPECT_EQ (expectWindowAndKeepsRunning().title, noDeviceTitle);
    EXPECT_EQ (errors(), "");
}

// On a first start the empty preset library fills with the factory presets the program carries,
// whether it runs from the build, from dist/ or installed anywhere; the menu then lists them.
// The window shows the icon, and carries the class by which docks match it to the desktop
// entry and show the entry's icon for it.
TEST_F (Standalone, FirstStartFillsThePresetLibraryAndShowsTheIcon)
{
    start();
    const auto shown = expectWindowAndKeepsRunning();
    EXPECT_EQ (errors(), "");

    const auto relativePresets = [] (const fs::path& root)
    {
        std::vector<std::string> names;
        std::error_code ignored;
        for (fs::recursive_directory_iterator i (root, ignored), end; i != end; i.increment (ignored))
            if (i->is_regular_file() && i->path().extension() == ".pmt")
                names.push_back (fs::relative (i->path(), root).string());
        std::sort (names.begin(), names.end());
        return names;
    };
    const auto library = relativePresets (home / ".config" / "Fretwerk" / "Presets");
    EXPECT_EQ (library, relativePresets (FRETWERK_FACTORY_PRESETS));
    EXPECT_EQ (library.size(), 27u);

    EXPECT_EQ (shown.iconWidth, 128);
    EXPECT_EQ (shown.iconHeight, 128);
    EXPECT_EQ (shown.windowClass, startupClassOfTheDesktopEntry());
    EXPECT_EQ (shown.windowClass, "Fretwerk");
}

// A sound configuration whose only device throws its samples away: the program opens it, and
// the title has nothing to warn about.
TEST_F (Standalone, TitleIsPlainWhenADeviceIsOpen)
{
    std::ofstream (soundConfig) << "pcm.quiet { type null\n"
                                   "  hint { show on description \"Quiet test device\" } }\n";
    start();
    EXPECT_EQ (expectWindowAndKeepsRunning().title, "Fretwerk");
}

// Desktop launchers may add arguments of their own; they are noted and the program starts.
TEST_F (Standalone, StartsDespiteArgumentsFromALauncher)
{
    start ({ "--launcher-option", "song.wav" });
    expectWindowAndKeepsRunning();
    const auto text = errors();
    EXPECT_NE (text.find ("ignoring the argument '--launcher-option'"), std::string::npos) << text;
    EXPECT_NE (text.find ("ignoring the argument 'song.wav'"), std::string::npos) << text;
}

// The file stays where it is and the framework reads it: the window opens where the file
// says, at 120, 80.
TEST_F (Standalone, KeepsAGoodSettingsFile)
{
    std::ofstream (settingsFile(), std::ios::binary) << settingstest::goodSettings();

    start();
    const auto shown = expectWindowAndKeepsRunning();

    EXPECT_EQ (shown.x, 120);
    EXPECT_EQ (shown.y, 80);

    EXPECT_FALSE (fs::exists (settingsFile().string() + ".damaged"));
    EXPECT_EQ (errors(), "");
}

// Runs that end before any window: the command line, and no display to open one on.
struct EndingCase
{
    const char* name;
    std::vector<std::string> arguments;
    std::vector<EnvironmentChange> environment;
    int exitCode;
    std::vector<std::string> expectedOutput, expectedErrors;   // pieces each must hold
    long errorLines;

    friend std::ostream& operator<< (std::ostream& out, const EndingCase& c) { return out << c.name; }
};

class StandaloneEnding : public Standalone, public ::testing::WithParamInterface<EndingCase> {};

TEST_P (StandaloneEnding, EndsWithItsExitCodeAndMessage)
{
    const auto& c = GetParam();
    start (c.arguments, c.environment);
    waitUntilEnded();

    ASSERT_TRUE (WIFEXITED (status)) << describeStatus (status);
    EXPECT_EQ (WEXITSTATUS (status), c.exitCode);

    const auto out = output(), err = errors();
    for (const auto& piece : c.expectedOutput)
        EXPECT_NE (out.find (piece), std::string::npos) << "missing \"" << piece << "\" in:\n" << out;
    for (const auto& piece : c.expectedErrors)
        EXPECT_NE (err.find (piece), std::string::npos) << "missing \"" << piece << "\" in:\n" << err;
    EXPECT_EQ (out.empty(), c.expectedOutput.empty()) << out;
    EXPECT_EQ (std::count (err.begin(), err.end(), '\n'), c.errorLines) << err;

    EXPECT_FALSE (fs::exists (settingsFile())) << "ended after touching its settings";
}

const std::vector<std::string> helpPieces { "Usage: Fretwerk", "guitar", "--help", "--version", "fretwerk-render",
                                            "ignored", "~/.config/Fretwerk.settings", "~/.config/Fretwerk/Presets" };
const std::vector<std::string> noDisplayPieces { "graphical desktop", "fretwerk-render" };

INSTANTIATE_TEST_SUITE_P (Table, StandaloneEnding, ::testing::Values (
    EndingCase { "Help", { "--help" }, {}, 0, helpPieces, {}, 0 },
    EndingCase { "HelpWithoutADisplay", { "--help" }, { { "DISPLAY", std::nullopt } }, 0, helpPieces, {}, 0 },
    EndingCase { "Version", { "--version" }, {}, 0, { "Fretwerk " FRETWERK_VERSION "\n" }, {}, 0 },
    EndingCase { "VersionAfterALauncherArgument", { "song.wav", "--version" }, { { "DISPLAY", std::nullopt } }, 0,
                 { "Fretwerk " FRETWERK_VERSION "\n" }, {}, 0 },
    EndingCase { "DisplayNotSet", {}, { { "DISPLAY", std::nullopt } }, 1, {}, noDisplayPieces, 1 },
    EndingCase { "DisplayEmpty", {}, { { "DISPLAY", "" } }, 1, {}, noDisplayPieces, 1 },
    EndingCase { "DisplayThatDoesNotExist", {}, { { "DISPLAY", ":9999" } }, 1, {},
                 { "graphical desktop", "fretwerk-render", "':9999'" }, 1 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Every damaged settings file is moved aside whole, with one line saying where, and the
// program runs as on a first start.
class StandaloneWithDamagedSettings : public Standalone, public ::testing::WithParamInterface<settingstest::SettingsCase> {};

TEST_P (StandaloneWithDamagedSettings, MovesTheFileAsideAndRuns)
{
    const auto& c = GetParam();
    if (c.isFolder)
        fs::create_directories (settingsFile() / "inside");
    else
        std::ofstream (settingsFile(), std::ios::binary) << c.bytes;

    start();
    EXPECT_EQ (expectWindowAndKeepsRunning().title, noDeviceTitle);

    const auto movedTo = settingsFile().string() + ".damaged";
    if (c.isFolder)
        EXPECT_TRUE (fs::is_directory (fs::path (movedTo) / "inside"));
    else
        EXPECT_EQ (readWhole (movedTo), c.bytes);

    const auto err = errors();
    EXPECT_NE (err.find (movedTo), std::string::npos) << err;
    EXPECT_EQ (std::count (err.begin(), err.end(), '\n'), 1) << err;
}

INSTANTIATE_TEST_SUITE_P (Table, StandaloneWithDamagedSettings, ::testing::ValuesIn (settingstest::damagedSettingsFiles()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace

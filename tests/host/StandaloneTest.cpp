// Starts the standalone application the way a user does, on an X display with no sound card:
// its window must come up, and the program must keep running until it is told to stop.
// It gets a home folder of its own, so its settings and preset library stay out of the user's.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// The display is the test's own, so any window shown on it is the program's. Its window
// holds the 732 x 430 editor below a title bar.
bool showsAWindowHoldingTheEditor (Display* display)
{
    XSync (display, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && ! found; ++i)
        {
            XWindowAttributes a {};
            found = XGetWindowAttributes (display, children[i], &a) != 0 && a.map_state == IsViewable
                    && a.width >= 732 && a.height >= 430;
        }
        if (children != nullptr)
            XFree (children);
    }
    return found;
}

class Standalone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr) << "no X display: run this test under xvfb-run";

        auto pattern = (std::filesystem::temp_directory_path() / "fretwerk-standalone-XXXXXX").string();
        ASSERT_NE (mkdtemp (pattern.data()), nullptr);
        home = pattern;
    }

    void TearDown() override
    {
        stop();
        if (display != nullptr)
            XCloseDisplay (display);
        if (! home.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all (home, ignored);
        }
    }

    void start()
    {
        child = fork();
        if (child == 0)
        {
            setenv ("HOME", home.c_str(), 1);
            setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            execl (FRETWERK_STANDALONE, FRETWERK_STANDALONE, (char*) nullptr);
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

    Display* display = nullptr;
    std::string home;
    pid_t child = -1;
    int status = 0;
};

TEST_F (Standalone, StartsWithoutASoundCardAndKeepsRunning)
{
    start();
    ASSERT_GT (child, 0);

    // Generous limits: this is about starting at all, not about how fast.
    const auto giveUp = Clock::now() + std::chrono::seconds (60);
    bool windowShown = false;
    while (! windowShown && running() && Clock::now() < giveUp)
    {
        windowShown = showsAWindowHoldingTheEditor (display);
        if (! windowShown)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    EXPECT_TRUE (windowShown);

    // A couple of seconds with its window up, its timers and meters running.
    const auto until = Clock::now() + std::chrono::seconds (2);
    while (running() && Clock::now() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    ASSERT_TRUE (running()) << "ended early: "
                            << (WIFSIGNALED (status) ? "signal " + std::to_string (WTERMSIG (status))
                                                     : "exit code " + std::to_string (WEXITSTATUS (status)));
    EXPECT_TRUE (showsAWindowHoldingTheEditor (display));

    stop();
    EXPECT_TRUE ((WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM) || (WIFEXITED (status) && WEXITSTATUS (status) == 0))
        << "status " << status;
}
} // namespace

#include "editor/FretwerkAudioProcessorEditor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
// Hosts open and close the window as often as the user likes against one processor: each
// window must give back every block it took. The first windows fill the framework's picture
// and font caches, which are kept for the next window; after that nothing may stay behind.
TEST (EditorLifetime, TwoHundredWindowsLeaveNothingBehind)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::TemporaryFile gameSettings { ".ini" };
    FretwerkAudioProcessor processor;

    auto openAndClose = [&]
    {
        FretwerkAudioProcessorEditor editor (processor);
        editor.aboutTab->getGame().board.settingsFile = gameSettings.getFile();
        editor.timerCallback();
    };

    // Windows post messages to themselves (repaints, deferred updates); a host's message
    // loop delivers and frees them, so the test runs it before counting.
    auto deliverMessages = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); };

    for (int i = 0; i < 3; ++i)
        openAndClose();
    deliverMessages();

    AllocationCounter heap;
    for (int i = 0; i < 200; ++i)
        openAndClose();
    deliverMessages();

    EXPECT_EQ (heap.blocksKept(), 0);
}
} // namespace

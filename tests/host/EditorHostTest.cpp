// Opens the windows of the VST3 and LV2 builds through the framework's hosting classes on an
// X display: each editor is put into a window on the desktop, shown, taken down and deleted,
// several times against one plug-in instance, and the instance keeps working afterwards.

#include "HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Last: the X headers' macros (None, Bool, Status) would rename names in the headers above.
#include "XErrorLog.h"

namespace
{
std::string formatName (const ::testing::TestParamInfo<HostedFormat>& info)
{
    return info.param == HostedFormat::vst3 ? "VST3" : "LV2";
}

// The windows below a top-level window, with their depth below it.
struct WindowBelow { int depth, width, height; bool viewable; };

void collectWindows (Display* display, Window window, int depth, std::vector<WindowBelow>& out)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes a {};
        if (XGetWindowAttributes (display, children[i], &a) != 0)
            out.push_back ({ depth + 1, a.width, a.height, a.map_state == IsViewable });
        collectWindows (display, children[i], depth + 1, out);
    }
    if (children != nullptr)
        XFree (children);
}

class HostedEditorsBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        display = XOpenDisplay (nullptr);
        xerrorlog::install();
    }

    static void TearDownTestSuite()
    {
        initialiser.reset();
    }

    void SetUp() override
    {
        ASSERT_NE (display, nullptr) << "no X display: run this test under xvfb-run";
    }

    void TearDown() override
    {
        EXPECT_EQ (xerrorlog::unexpected(), "");
    }

    // Lets the framework and the plug-in handle what is queued: window creation, embedding,
    // the plug-in's timers.
    static void runMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    static std::vector<WindowBelow> windowsBelow (juce::Component& top)
    {
        std::vector<WindowBelow> result;
        if (auto* peer = top.getPeer())
        {
            XSync (display, False);
            collectWindows (display, (Window) (std::uintptr_t) peer->getNativeHandle(), 0, result);
        }
        return result;
    }

    static juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& p, const juce::String& name)
    {
        for (auto* param : p.getParameters())
            if (param->getName (64) == name)
                return param;
        return nullptr;
    }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    static inline Display* display = nullptr;
    HostedPluginLoader loader;
};

class HostedEditors : public HostedEditorsBase, public ::testing::WithParamInterface<HostedFormat> {};
class BothFormats : public HostedEditorsBase {};

TEST_P (HostedEditors, OpensOnTheDesktopAndClosesAgainManyTimes)
{
    auto plugin = loader.load (GetParam(), 44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (plugin->getActiveEditor(), editor.get());
        EXPECT_EQ (editor->getWidth(), 732);
        EXPECT_EQ (editor->getHeight(), 430);

        // The host's window: a plain component on the desktop that holds the editor.
        juce::Component window;
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        runMessages (150);

        ASSERT_TRUE (window.isOnDesktop());
        EXPECT_EQ (editor->getWidth(), 732);
        EXPECT_EQ (editor->getHeight(), 430);

        // The plug-in's own window sits inside the host's, below the framework's embedding
        // window, at the editor's size.
        bool pluginWindowFound = false;
        for (const auto& w : windowsBelow (window))
            pluginWindowFound = pluginWindowFound || (w.depth >= 2 && w.width == 732 && w.height == 430 && w.viewable);
        EXPECT_TRUE (pluginWindowFound);

        // Closed the way hosts close it: the editor goes first, then the window.
        window.removeChildComponent (editor.get());
        editor.reset();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
        runMessages (20);
        window.removeFromDesktop();
        EXPECT_FALSE (window.isOnDesktop());
    }

    // The instance still takes values and makes sound after its windows have come and gone.
    auto* output = parameterNamed (*plugin, "OUTPUT-SLOT1");
    ASSERT_NE (output, nullptr);
    output->setValueNotifyingHost (0.75f);
    juce::AudioBuffer<float> audio (2, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            audio.setSample (c, i, 0.01f * (float) ((i % 16) - 8));
    juce::MidiBuffer midi;
    plugin->processBlock (audio, midi);
    EXPECT_EQ (output->getValue(), 0.75f);
    EXPECT_GT (audio.getMagnitude (0, 0, 256), 0.0f);
}

// Hosts load many plug-ins into one process, among them other framework-based ones and other
// formats of this one. Each library must keep to its own copy of the framework: here both
// formats live side by side, each with its window open.
TEST_F (BothFormats, ShareOneProcessWithTheirWindowsOpen)
{
    auto vst3 = loader.load (HostedFormat::vst3, 44100.0, 256);
    ASSERT_NE (vst3, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> vst3Editor (vst3->createEditorIfNeeded());
    ASSERT_NE (vst3Editor, nullptr);
    runMessages (50);

    auto lv2 = loader.load (HostedFormat::lv2, 44100.0, 256);
    ASSERT_NE (lv2, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> lv2Editor (lv2->createEditorIfNeeded());
    ASSERT_NE (lv2Editor, nullptr);
    runMessages (50);

    EXPECT_EQ (vst3Editor->getWidth(), 732);
    EXPECT_EQ (lv2Editor->getWidth(), 732);
    EXPECT_EQ (lv2Editor->getHeight(), 430);

    parameterNamed (*vst3, "PRM1-SLOT1")->setValueNotifyingHost (0.25f);
    parameterNamed (*lv2, "PRM1-SLOT1")->setValueNotifyingHost (0.75f);
    EXPECT_EQ (parameterNamed (*vst3, "PRM1-SLOT1")->getValue(), 0.25f);
    EXPECT_EQ (parameterNamed (*lv2, "PRM1-SLOT1")->getValue(), 0.75f);

    lv2Editor.reset();
    vst3Editor.reset();
    runMessages (20);

    // What keeps them apart: neither library lets the loader see its framework.
    const juce::String libraries[] = { FRETWERK_VST3_BUNDLE "/Contents/x86_64-linux/Fretwerk.so",
                                       FRETWERK_LV2_FOLDER "/Fretwerk.lv2/libFretwerk.so" };
    for (const auto& path : libraries)
    {
        juce::DynamicLibrary library;
        ASSERT_TRUE (library.open (path)) << path;
        EXPECT_EQ (library.getFunction ("_ZN4juce6StringC1ERKS0_"), nullptr) << path;    // String's copy constructor
        EXPECT_EQ (library.getFunction ("_ZN4juce3var8Instance16attributesInt64E"), nullptr) << path;
    }
}

INSTANTIATE_TEST_SUITE_P (Hosted, HostedEditors, ::testing::Values (HostedFormat::vst3, HostedFormat::lv2), formatName);
} // namespace

// Opens the window of the VST2 build inside a window of our own on an X display, the way a
// Linux host embeds a plug-in editor, using nothing but the library's C entry point. The
// interface numbers are declared here on their own, as in the other raw-interface test.

#include <gtest/gtest.h>

#include "PluginLibrary.h"
#include "XErrorLog.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using Dispatcher = std::intptr_t (*) (void* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt);
using SetParameter = void (*) (void* effect, std::int32_t index, float value);
using GetParameter = float (*) (void* effect, std::int32_t index);
using ProcessReplacing = void (*) (void* effect, float** inputs, float** outputs, std::int32_t frames);
using EntryPoint = void* (*) (Dispatcher);

// Descriptor fields: a magic number, then pointer-sized function slots.
constexpr std::size_t pointerSize = sizeof (void*);
constexpr std::size_t offDispatcher = pointerSize, offSetParameter = 3 * pointerSize, offGetParameter = 4 * pointerSize,
                      offFlags = 5 * pointerSize + 16, offProcessReplacing = 15 * pointerSize;
static_assert (pointerSize != 8 || offProcessReplacing == 120, "64-bit layout");

constexpr std::int32_t flagHasEditor = 1 << 0;

enum : std::int32_t
{
    opOpen = 0, opClose = 1, opSetSampleRate = 10, opSetBlockSize = 11, opMainsChanged = 12,
    opEditGetRect = 13, opEditOpen = 14, opEditClose = 15, opEditIdle = 19
};

// The editor's rectangle as the plug-in reports it: four 16-bit edges.
struct EditorRect { std::int16_t top, left, bottom, right; };

std::intptr_t quietHost (void*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    return opcode == 1 ? 2400 : 0;     // the host's interface version; nothing else is asked for
}

template <typename T>
T field (const void* effect, std::size_t offset)
{
    T value;
    std::memcpy (&value, static_cast<const unsigned char*> (effect) + offset, sizeof (T));
    return value;
}

class Vst2Editor : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = pluginlibrary::open (FRETWERK_VST2_LIBRARY);
        display = XOpenDisplay (nullptr);
        xerrorlog::install();
    }

    void SetUp() override
    {
        ASSERT_NE (library, nullptr) << FRETWERK_VST2_LIBRARY << ": " << pluginlibrary::lastError();
        ASSERT_NE (display, nullptr) << "no X display: run this test under xvfb-run";

        auto entry = reinterpret_cast<EntryPoint> (pluginlibrary::find (library, "VSTPluginMain"));
        ASSERT_NE (entry, nullptr);
        effect = entry (quietHost);
        ASSERT_NE (effect, nullptr);
        dispatch (opOpen);
        dispatch (opSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch (opSetBlockSize, 0, blockSize);
        dispatch (opMainsChanged, 0, 1);

        // The host's own window, larger than the editor, that the editor is embedded in.
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 900, 600, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);
    }

    void TearDown() override
    {
        EXPECT_EQ (xerrorlog::unexpected(), "");
        if (effect != nullptr)
        {
            dispatch (opEditClose);
            dispatch (opMainsChanged, 0, 0);
            dispatch (opClose);
        }
        if (parent != 0)
        {
            XDestroyWindow (display, parent);
            XSync (display, False);
        }
    }

    std::intptr_t dispatch (std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return field<Dispatcher> (effect, offDispatcher) (effect, opcode, index, value, ptr, opt);
    }

    void setParameter (int index, float value) { field<SetParameter> (effect, offSetParameter) (effect, index, value); }
    float getParameter (int index)             { return field<GetParameter> (effect, offGetParameter) (effect, index); }

    bool openEditor() { return dispatch (opEditOpen, 0, 0, reinterpret_cast<void*> ((std::uintptr_t) parent)) != 0; }

    EditorRect editorRect()
    {
        EditorRect* rect = nullptr;
        if (dispatch (opEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
            return {};
        return *rect;
    }

    // Hosts call the idle opcode from their own loop; this gives the plug-in's timers and
    // queued messages the better part of a second to run.
    void idleFor (std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end)
        {
            dispatch (opEditIdle);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    // The windows the plug-in has placed inside ours, with their sizes.
    std::vector<XWindowAttributes> childWindows()
    {
        XSync (display, False);
        Window root = 0, parentOfParent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<XWindowAttributes> result;
        if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes a {};
                if (XGetWindowAttributes (display, children[i], &a) != 0)
                    result.push_back (a);
            }
            if (children != nullptr)
                XFree (children);
        }
        return result;
    }

    void process()
    {
        std::vector<float> inL ((size_t) blockSize, 0.25f), inR ((size_t) blockSize, -0.25f), outL ((size_t) blockSize), outR ((size_t) blockSize);
        float* ins[] = { inL.data(), inR.data() };
        float* outs[] = { outL.data(), outR.data() };
        field<ProcessReplacing> (effect, offProcessReplacing) (effect, ins, outs, blockSize);
    }

    static inline void* library = nullptr;
    static inline Display* display = nullptr;
    static constexpr int blockSize = 256;
    void* effect = nullptr;
    Window parent = 0;
};

// Hosts load many plug-ins into one process, other framework-based ones among them: the
// library shows the loader its entry points and keeps its framework to itself.
TEST_F (Vst2Editor, ExportsItsEntryPointsAndNotItsFramework)
{
    EXPECT_NE (pluginlibrary::find (library, "VSTPluginMain"), nullptr);
    EXPECT_NE (pluginlibrary::find (library, "main"), nullptr);
    EXPECT_EQ (pluginlibrary::find (library, "_ZN4juce6StringC1ERKS0_"), nullptr);     // String's copy constructor
    EXPECT_EQ (pluginlibrary::find (library, "_ZN4juce3var8Instance16attributesInt64E"), nullptr);
}

TEST_F (Vst2Editor, OpensInsideTheHostWindowAndClosesAgainManyTimes)
{
    EXPECT_NE (field<std::int32_t> (effect, offFlags) & flagHasEditor, 0);

    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE (round);
        const auto before = editorRect();
        EXPECT_EQ (before.right - before.left, 732);
        EXPECT_EQ (before.bottom - before.top, 430);

        ASSERT_TRUE (openEditor());
        if (round == 3)
        {
            ASSERT_TRUE (openEditor());     // a second open replaces the first window
        }

        const auto rect = editorRect();
        EXPECT_EQ (rect.right - rect.left, 732);
        EXPECT_EQ (rect.bottom - rect.top, 430);
        idleFor (std::chrono::milliseconds (60));

        const auto children = childWindows();
        ASSERT_EQ (children.size(), 1u);
        EXPECT_EQ (children[0].width, 732);
        EXPECT_EQ (children[0].height, 430);
        EXPECT_EQ (children[0].map_state, IsViewable);

        dispatch (opEditClose);
        EXPECT_TRUE (childWindows().empty());
    }

    dispatch (opEditClose);     // closing a closed editor is harmless
}

// Values the host writes while the window is open stay exactly as written: the window's
// refresh reads them but never writes back.
TEST_F (Vst2Editor, ParametersWrittenWhileOpenReadBackUnchanged)
{
    ASSERT_TRUE (openEditor());
    idleFor (std::chrono::milliseconds (100));

    // The gadget first: choosing one loads its remembered controls into PRM1..PRM4.
    const std::pair<int, float> writes[] = { { 2, 5.0f / 13.0f }, { 0, 0.3f }, { 1, 0.65f }, { 3, 0.7f },
                                             { 6, 1.0f }, { 8, 1.0f }, { 19, 1.0f }, { 33, 0.125f } };
    for (const auto& [index, value] : writes)
        setParameter (index, value);

    // Long enough for the window's 200 ms refresh to run at least once.
    for (int i = 0; i < 4; ++i)
    {
        process();
        idleFor (std::chrono::milliseconds (100));
    }

    for (const auto& [index, value] : writes)
        EXPECT_EQ (getParameter (index), value) << index;

    dispatch (opEditClose);
    for (const auto& [index, value] : writes)
        EXPECT_EQ (getParameter (index), value) << index;

    // And the next window opens on the same values.
    ASSERT_TRUE (openEditor());
    idleFor (std::chrono::milliseconds (250));
    for (const auto& [index, value] : writes)
        EXPECT_EQ (getParameter (index), value) << index;
}
} // namespace

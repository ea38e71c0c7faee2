// A test program is no plug-in library. Every processor it creates keeps its preset library in
// a folder of this process's own, removed when the tests end: nothing is left beside the test
// executable, and the user's own presets never change what a test sees.

#include "core/PresetManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
class PresetRootsEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        temp = std::make_unique<TempFolder>();
        PresetManager::setDefaultRootFolders (temp->folder.getChildFile ("Library/Fretwerk/Presets"),
                                              temp->folder.getChildFile ("User/Fretwerk/Presets"));
    }

    void TearDown() override { temp.reset(); }

private:
    std::unique_ptr<TempFolder> temp;
};

[[maybe_unused]] auto* const presetRoots = ::testing::AddGlobalTestEnvironment (new PresetRootsEnvironment);
} // namespace

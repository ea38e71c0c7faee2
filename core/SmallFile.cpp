#include "SmallFile.h"

#include <filesystem>

namespace SmallFile
{
bool isRegular (const juce::File& file)
{
    if (file == juce::File())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
}

std::optional<juce::MemoryBlock> read (const juce::File& file, size_t maxBytes)
{
    if (! isRegular (file))
        return {};

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return {};

    // One byte more than allowed tells a file that is too large from one that fits exactly,
    // without trusting a size the file system reported before the read.
    juce::MemoryBlock bytes;
    const auto limit = (ssize_t) juce::jmin (maxBytes + 1, (size_t) std::numeric_limits<int>::max());
    in.readIntoMemoryBlock (bytes, limit);
    if (bytes.getSize() > maxBytes || in.getStatus().failed())
        return {};
    return bytes;
}
} // namespace SmallFile

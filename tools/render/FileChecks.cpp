#include "FileChecks.h"

#include "Failure.h"
#include "core/SmallFile.h"

#include <sys/stat.h>

namespace FileChecks
{
namespace
{
const char* pathOf (const juce::File& file)
{
    return file.getFullPathName().toRawUTF8();
}

juce::String describeMode (mode_t mode)
{
    if (S_ISREG (mode))     return {};
    if (S_ISDIR (mode))     return "a folder";
    if (S_ISCHR (mode) || S_ISBLK (mode))  return "a device";
    if (S_ISFIFO (mode))    return "a named pipe";
    if (S_ISSOCK (mode))    return "a socket";
    return "not a regular file";
}

[[noreturn]] void cannotRead (const juce::File& file, const juce::String& reason)
{
    fail ("cannot read " + file.getFullPathName() + reason);
}
} // namespace

juce::String describeIfNotAFile (const juce::File& file)
{
    struct stat info;
    if (::stat (pathOf (file), &info) != 0)
        return {};
    return describeMode (info.st_mode);
}

void requireReadableFile (const juce::File& file)
{
    if (! file.exists())
        cannotRead (file, "; check the path and that the file exists");
    if (const auto kind = describeIfNotAFile (file); kind.isNotEmpty())
        cannotRead (file, ": it is " + kind + ", not a file");
    if (! file.hasReadAccess())
        cannotRead (file, "; check that you may read it");
}

juce::MemoryBlock readDocument (const juce::File& file)
{
    requireReadableFile (file);
    if (file.getSize() > (juce::int64) SmallFile::maxDocumentBytes)
        cannotRead (file, ": it is larger than a megabyte, far more than any preset or saved state");

    auto bytes = SmallFile::read (file, SmallFile::maxDocumentBytes);
    if (! bytes)
        cannotRead (file, "; it changed while being read, or cannot be opened");
    return std::move (*bytes);
}
} // namespace FileChecks

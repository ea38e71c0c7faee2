/*
 * Checks the files a user names before the renderer reads or writes them, and reports each refusal
 * by throwing a Failure through fail. Reading goes through requireReadableFile, which readDocument
 * follows with a size cap before SmallFile reads the bytes. Writing goes through checkDestination,
 * which first resolves a symbolic link and then uses stat to refuse anything that is not a regular
 * file, and the input file under another name. A Destination holds either that file or the
 * standard-output flag.
 */
#include "FileChecks.h"

#include "Failure.h"
#include "core/SmallFile.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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
    // Any other kind of file ends up here.
    return "not a regular file";
}

[[noreturn]] void cannotRead (const juce::File& file, const juce::String& reason)
{
    // Each reason begins with "; " or ": ", so it follows the path directly.
    fail ("cannot read " + file.getFullPathName() + reason);
}

// The file a symbolic link finally leads to; a link to nothing (or a loop of links) cannot be
// written through without creating a file the user never named, so it is refused.
juce::File followLink (const juce::File& link, const juce::String& option)
{
    char resolved[PATH_MAX];
    // realpath fails for a link to nothing and for a loop of links, so both are refused with exit
    // code 2.
    if (::realpath (pathOf (link), resolved) == nullptr)
        fail (option + " " + link.getFullPathName() + " is a symbolic link that leads to no file; "
              "give the link's target or a plain file name", 2);
    return juce::File (juce::String::fromUTF8 (resolved));
}
} // namespace

juce::String describeIfNotAFile (const juce::File& file)
{
    struct stat info;
    // When stat fails, nothing is there yet; the empty result lets a new name through as a new
    // file.
    if (::stat (pathOf (file), &info) != 0)
        return {};
    return describeMode (info.st_mode);
}

bool sameFile (const juce::File& a, const juce::File& b)
{
    struct stat infoA, infoB;
    // An empty File, such as the input when the built-in clip plays, never matches. Names that
    // reach the same device and inode match, including hard links.
    return a != juce::File() && b != juce::File()
        && ::stat (pathOf (a), &infoA) == 0 && ::stat (pathOf (b), &infoB) == 0
        && infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

void requireReadableFile (const juce::File& file)
{
    // Existence is checked first, then the kind of file, then access, so each message names the
    // first problem found.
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
    // The size is refused before any byte is read; the read is also capped at the same limit, in
    // case the file grows meanwhile.
    if (file.getSize() > (juce::int64) SmallFile::maxDocumentBytes)
        cannotRead (file, ": it is larger than a megabyte, far more than any preset or saved state");

    auto bytes = SmallFile::read (file, SmallFile::maxDocumentBytes);
    if (! bytes)
        cannotRead (file, "; it changed while being read, or cannot be opened");
    return std::move (*bytes);
}

juce::String Destination::describe() const
{
    return standardOutput ? juce::String ("standard output") : file.getFullPathName();
}

Destination checkDestination (const juce::File& requested, const juce::String& option, const juce::File& input)
{
    // A name that does not exist yet (or lies under a folder that does not) is a new file; the
    // write itself reports a folder it cannot create.
    struct stat info;
    auto target = requested;
    // lstat looks at the link itself, because stat would silently follow it.
    if (::lstat (pathOf (requested), &info) == 0 && S_ISLNK (info.st_mode))
        target = followLink (requested, option);

    if (const auto kind = describeIfNotAFile (target); kind.isNotEmpty())
        fail (option + " " + requested.getFullPathName() + (target == requested ? " is " : " is a link to ") + kind
              + ", not a file; give the name of a file to write", 2);

    if (sameFile (target, input))
        fail (option + " " + requested.getFullPathName() + " is the input file; writing there would destroy it, "
              "so give another name", 2);

    // The resolved target is returned, so the write replaces the file the link leads to and the
    // link stays a link.
    return { target, false };
}

Destination standardOutputDestination()
{
    if (::isatty (STDOUT_FILENO) != 0)
        fail ("-o - writes the WAV to standard output, which is a terminal here; redirect it into a file or a program", 2);
    return { {}, true };
}
} // namespace FileChecks

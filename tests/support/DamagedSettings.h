#pragma once

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// Settings files the standalone application must refuse to hand to the framework, and ones it
// must keep: shared by the unit test of the check and the test that starts the application.
// Plain bytes and no framework types, since the application test does not link the framework.
namespace settingstest
{
struct SettingsCase
{
    const char* name;
    std::string bytes;         // the file's contents
    bool isFolder = false;     // a folder stands where the file should be

    friend std::ostream& operator<< (std::ostream& out, const SettingsCase& c) { return out << c.name; }
};

inline std::string repeated (const char* piece, size_t times)
{
    std::string s;
    s.reserve (std::strlen (piece) * times);
    for (size_t i = 0; i < times; ++i)
        s += piece;
    return s;
}

constexpr const char* header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// What the application writes after a session: the audio setup stored as an element, the sound
// as base64, the window's place as numbers.
inline std::string goodSettings()
{
    return std::string (header)
           + "<PROPERTIES>\n"
             "  <VALUE name=\"audioSetup\">\n"
             "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"\" audioInputDeviceName=\"\"/>\n"
             "  </VALUE>\n"
             "  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n"
             "  <VALUE name=\"filterState\" val=\"AAAA\"/>\n"
             "  <VALUE name=\"windowX\" val=\"120\"/>\n"
             "  <VALUE name=\"windowY\" val=\"80\"/>\n"
             "</PROPERTIES>\n";
}

inline std::vector<SettingsCase> goodSettingsFiles()
{
    return {
        { "AsWritten", goodSettings() },
        { "WithByteOrderMark", "\xef\xbb\xbf" + goodSettings() },
        { "WithAComment", std::string (header) + "<!-- kept by hand -->\n<PROPERTIES><VALUE name=\"windowX\" val=\"3\"/></PROPERTIES>\n" },
        { "AudioSetupAsText", std::string (header) + "<PROPERTIES><VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP deviceType=&quot;ALSA&quot;/&gt;\"/></PROPERTIES>\n" },
    };
}

// Files the framework either cannot survive reading (the entities, the nesting, the binary
// format) or reads as no settings at all and then replaces with its own at the next save, so
// the user's file is lost (a folder in its place keeps anything from being saved at all).
inline std::vector<SettingsCase> damagedSettingsFiles()
{
    return {
        // An entity that names an undefined one: the framework's reader expands it recursively
        // until the stack is gone.
        { "EntityInTheDocument",
          std::string (header) + "<!DOCTYPE x [<!ENTITY b \"&xb;\">]>\n<PROPERTIES><VALUE name=\"a\" val=\"&b;\"/></PROPERTIES>\n" },
        // The same inside the stored audio setup, which the framework parses once more when it
        // opens the audio device.
        { "EntityInAStoredDocument",
          std::string (header) + "<PROPERTIES><VALUE name=\"audioSetup\" val=\"&lt;!DOCTYPE x [&lt;!ENTITY b "
                                 "&quot;&amp;xb;&quot;&gt;]&gt;&lt;DEVICESETUP deviceType=&quot;&amp;b;&quot;/&gt;\"/></PROPERTIES>\n" },
        { "DeeplyNestedElements", std::string (header) + "<PROPERTIES>" + repeated ("<a>", 100000) },
        { "InvalidUtf8", std::string (header) + "<PROPERTIES><VALUE name=\"a\" val=\"\xc3\x28\xff\"/></PROPERTIES>\n" },
        { "LargerThanAnySettings", std::string (header) + "<PROPERTIES>" + std::string (2 << 20, ' ') + "</PROPERTIES>\n" },
        { "FolderInItsPlace", {}, true },
        { "BinaryJunk", std::string ("\x7f" "ELF\x02\x01\x01\0\0\0\xde\xad\xbe\xef\x00\xff\x10", 17) },
        // The framework's own binary format, which we never write: its values reach the
        // framework unchecked, here an audio setup with the entity above.
        { "BinaryFormat", std::string ("PROP\x01\0\0\0" "audioSetup\0", 19)
                              + "<!DOCTYPE x [<!ENTITY b \"&xb;\">]><DEVICESETUP deviceType=\"&b;\"/>" + std::string (1, '\0') },
        // Its compressed format, which could unpack to any size.
        { "CompressedFormat", std::string ("CPRP\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 14) },
        { "Empty", {} },
        { "SomeoneElsesDocument", std::string (header) + "<playlist><track/></playlist>\n" },
    };
}
} // namespace settingstest

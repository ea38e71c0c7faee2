// What a desktop and a Debian package take from the build besides the programs: the manual
// pages, the desktop entry and the icons, checked with the tools Debian's own package checks
// use, where they are installed.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <string>

#include <sys/wait.h>

namespace
{
struct Run
{
    int exitCode = -1;
    std::string output;   // standard output and error together
};

Run runShell (const std::string& command)
{
    Run r;
    if (auto* pipe = popen ((command + " 2>&1").c_str(), "r"))
    {
        char buffer[4096];
        for (size_t n; (n = fread (buffer, 1, sizeof (buffer), pipe)) > 0;)
            r.output.append (buffer, n);
        const int status = pclose (pipe);
        r.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }
    return r;
}

bool haveTool (const std::string& name)
{
    return runShell ("command -v " + name).exitCode == 0;
}

std::string quoted (const std::string& path)
{
    return "'" + path + "'";
}

std::string readWhole (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

// The options a program's help names: "-o", "--output", "--list-programs"…
std::set<std::string> optionsInHelp (const std::string& program)
{
    const auto help = runShell (quoted (program) + " --help").output;
    const std::regex option ("(^|[\\s,\\[|])(--?[a-z][a-z-]*)");
    std::set<std::string> found;
    for (std::sregex_iterator i (help.begin(), help.end(), option), end; i != end; ++i)
        found.insert ((*i)[2]);
    return found;
}

// An option as roff writes it, each minus sign as "\-"; "--list" is not found in "--list-programs".
std::regex asWrittenInRoff (const std::string& option)
{
    std::string pattern;
    for (const char c : option)
        pattern += c == '-' ? std::string ("\\\\-") : std::string (1, c);
    return std::regex (pattern + "(?![a-z]|\\\\-)");
}

struct ManPageCase
{
    const char* page;
    const char* program;

    friend std::ostream& operator<< (std::ostream& out, const ManPageCase& c) { return out << c.page; }
};

class ManPage : public ::testing::TestWithParam<ManPageCase> {};

// No warnings from the formatter at its strictest, nor from man-db as Debian's package check
// runs it.
TEST_P (ManPage, FormatsWithoutWarnings)
{
    const std::string page = std::string (FRETWERK_MAN_PAGES) + "/" + GetParam().page;
    if (! haveTool ("groff"))
        GTEST_SKIP() << "groff is not installed (scripts/setup installs it)";
    const auto groff = runShell ("groff -man -ww -z " + quoted (page));
    EXPECT_EQ (groff.exitCode, 0);
    EXPECT_EQ (groff.output, "");

    if (! haveTool ("man"))
        GTEST_SKIP() << "man is not installed (scripts/setup installs it)";
    const auto man = runShell ("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "
                               + quoted (page) + " > /dev/null");
    EXPECT_EQ (man.exitCode, 0);
    EXPECT_EQ (man.output, "");
}

// Every option the program's help names is described in the page's OPTIONS section, and the
// page names the version the program reports: the page does not fall behind the program.
TEST_P (ManPage, DescribesEveryOptionOfTheProgramAndItsVersion)
{
    const auto text = readWhole (std::string (FRETWERK_MAN_PAGES) + "/" + GetParam().page);
    const auto start = text.find ("\n.SH OPTIONS\n");
    ASSERT_NE (start, std::string::npos);
    const auto section = text.substr (start, text.find ("\n.SH ", start + 1) - start);

    const auto options = optionsInHelp (GetParam().program);
    EXPECT_TRUE (options.count ("--help") == 1 && options.count ("--version") == 1);
    for (const auto& option : options)
        EXPECT_TRUE (std::regex_search (section, asWrittenInRoff (option))) << option << " is not described";
    EXPECT_NE (text.find ("\"Fretwerk " FRETWERK_VERSION "\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P (Programs, ManPage, ::testing::Values (
    ManPageCase { "Fretwerk.1", FRETWERK_STANDALONE },
    ManPageCase { "fretwerk-render.1", FRETWERK_RENDER }),
    [] (const auto& testInfo) { return std::regex_replace (testInfo.param.page, std::regex ("[^A-Za-z0-9]"), "_"); });

const std::string desktopFiles = FRETWERK_DESKTOP_FILES;

// The value of a key of the desktop entry's one group.
std::string entryValue (const std::string& key)
{
    std::ifstream in (desktopFiles + "/fretwerk.desktop");
    for (std::string line; std::getline (in, line);)
        if (line.rfind (key + "=", 0) == 0)
            return line.substr (key.size() + 1);
    return {};
}

TEST (DesktopEntry, PassesDesktopFileValidate)
{
    if (! haveTool ("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup installs desktop-file-utils)";
    const auto r = runShell ("desktop-file-validate " + quoted (desktopFiles + "/fretwerk.desktop"));
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_EQ (r.output, "");
}

// The entry starts the program by the name it is built and installed under, and names the
// icon the theme folders hold.
TEST (DesktopEntry, NamesTheProgramAndTheIconAsInstalled)
{
    const std::string program = FRETWERK_STANDALONE;
    EXPECT_EQ (entryValue ("Exec"), program.substr (program.rfind ('/') + 1));
    EXPECT_EQ (entryValue ("Icon"), "fretwerk");
    EXPECT_EQ (entryValue ("Name"), "Fretwerk");
}

// Each size of the icon is a PNG of that size with an alpha channel, where the icon theme
// looks for it; the scalable one is an SVG document.
class Icon : public ::testing::TestWithParam<int> {};

TEST_P (Icon, IsAPictureOfItsSize)
{
    const int size = GetParam();
    const auto folder = std::to_string (size) + "x" + std::to_string (size);
    const auto png = readWhole (desktopFiles + "/hicolor/" + folder + "/apps/" + entryValue ("Icon") + ".png");
    ASSERT_GE (png.size(), 33u) << folder;
    EXPECT_EQ (png.substr (0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ (png.substr (12, 4), "IHDR");
    const auto bigEndian = [&] (size_t at)
    {
        return (int) ((unsigned char) png[at] << 24 | (unsigned char) png[at + 1] << 16 | (unsigned char) png[at + 2] << 8
                      | (unsigned char) png[at + 3]);
    };
    EXPECT_EQ (bigEndian (16), size);
    EXPECT_EQ (bigEndian (20), size);
    EXPECT_EQ (png[25], 6) << "8-bit colour with alpha";
}

INSTANTIATE_TEST_SUITE_P (Sizes, Icon, ::testing::Values (16, 32, 48, 64, 128, 256));

TEST (Icon, ScalableIsAnSvgDocument)
{
    const auto svg = readWhole (desktopFiles + "/hicolor/scalable/apps/" + entryValue ("Icon") + ".svg");
    EXPECT_EQ (svg.rfind ("<?xml", 0), 0u);
    EXPECT_NE (svg.find ("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE (svg.find ("</svg>"), std::string::npos);
}
} // namespace

#include "FuzzSupport.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Names the fuzzer may create on disk: anything that stays one level below its parent.
bool safeToCreate (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsChar ('/')
        && ! name.containsChar (0) && name.getNumBytesAsUTF8() < 200;
}
} // namespace

// A preset library holding one category and one file with fuzzed names and contents, browsed
// and loaded every way the editor and the state chunk do; plus the fuzzed names handed to the
// state chunk, which must never reach outside the library.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static fuzz::TemporaryRoot temp;
    static ParameterBank bank;

    fuzz::Bytes in (data, size);
    const auto folderName = in.text (in.byte() % 64);
    auto fileName = in.text (in.byte() % 64);
    if (in.byte() & 1)
        fileName += ".pmt";
    const auto contents = in.take (in.remaining());

    const auto root = temp.folder.getChildFile ("Presets");
    root.deleteRecursively();
    PresetManager presets (&bank, root);

    if (safeToCreate (folderName) && safeToCreate (fileName))
    {
        const auto file = root.getChildFile (folderName).getChildFile (fileName);
        if (file.getParentDirectory().createDirectory().wasOk())
            file.replaceWithData (contents.getData(), contents.getSize());
    }

    const auto named = presets.findNamedPreset (folderName, fileName);
    fuzz::expect (named == juce::File() || named.isAChildOf (root), "a named preset stays inside the library");

    for (int d = -1; d < presets.getFolderNames().size(); ++d)
        for (int f = -1; f <= presets.getPresetNames (d).size(); ++f)
        {
            presets.loadPreset (d, f);
            int foundFolder = -2, foundFile = -2;
            presets.findPreset (presets.getPresetFile (d, f), foundFolder, foundFile);
            presets.getCurrentPresetName();
        }
    for (int i = 0; i < 3; ++i)
        presets.nextPreset();
    for (int i = 0; i < 3; ++i)
        presets.previousPreset();
    presets.getCurrentPresetName();

    // A loaded file saves back to text that loads to the same values.
    const auto copy = root.getChildFile ("Guitar/Copy.pmt");
    if (presets.savePreset (copy))
    {
        ParameterBank reread;
        PresetManager other (&reread, root);
        int d = -1, f = -1;
        other.findPreset (copy, d, f);
        other.loadPreset (d, f);
        for (int i = 0; i < ParameterBank::numParameters; ++i)
        {
            const float a = bank.values[(size_t) i], b = reread.values[(size_t) i];
            fuzz::expect (ParameterBank::kindOf (i) == ParameterBank::algo || ! std::isfinite (a) || a == b,
                          "saved preset reads back");
        }
    }
    return 0;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// Writes the factory presets in the forms hosts find by themselves, beside the plug-in's own
// library: entries of the LV2 bundle, and VST3 preset files. Each carries the state the
// plug-in writes once the preset is loaded from its library: that names the preset and holds
// all forty values, and the values win on restore, so a host gets the preset's sound whether
// or not a library lies beside the plug-in.
//
//     fretwerk-host-presets lv2 PRESETS BUNDLE     the presets and the plug-in's description,
//                                                  added to the files the framework's helper
//                                                  has just written into the bundle
//     fretwerk-host-presets vst3 PRESETS FOLDER    FOLDER/<Category>/<Name>.vstpreset

#include "core/FretwerkAudioProcessor.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
struct HostPreset
{
    juce::String category, name;
    juce::MemoryBlock state;
};

// Every preset of the library below root, sorted, with the state the processor writes for it.
std::vector<HostPreset> readLibrary (const juce::File& root)
{
    PresetManager::setDefaultRootFolders (root, {});
    FretwerkAudioProcessor processor;
    auto& library = *processor.presetManager;

    std::vector<HostPreset> presets;
    const auto folders = library.getFolderNames();
    for (int d = 0; d < folders.size(); ++d)
    {
        const auto files = library.getPresetNames (d);
        for (int k = 0; k < files.size(); ++k)
        {
            library.loadPreset (d, k);
            processor.applyAllParameters();
            HostPreset p { folders[d], library.getCurrentPresetFile().getFileNameWithoutExtension(), {} };
            processor.getStateInformation (p.state);
            presets.push_back (std::move (p));
        }
    }

    std::sort (presets.begin(), presets.end(), [] (const auto& a, const auto& b)
               { return a.category != b.category ? a.category < b.category : a.name < b.name; });
    return presets;
}

//==========================================================================================
// LV2. The framework's client keeps its state as one string property, the plug-in's chunk in
// the framework's own base-64 text; its helper describes the plug-in in dsp.ttl and lists one
// preset per program in manifest.ttl. Our single program restores nothing, so its entry gives
// way to the factory presets, which live in presets.ttl and are announced in the manifest.

const juce::String pluginUri (FRETWERK_LV2_URI);

juce::String turtleString (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

// "Lo-Fi" and "8-Bit Crunch" become "lo-fi/8-bit-crunch": stable addresses without escapes.
juce::String slug (const juce::String& text)
{
    juce::String out;
    for (auto c : text.toLowerCase())
        out << (juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (c)
                                                              : (out.endsWithChar ('-') ? "" : "-"));
    return out.trimCharactersAtStart ("-").trimCharactersAtEnd ("-");
}

juce::String presetUri (const HostPreset& p)  { return pluginUri + ":preset/" + slug (p.category) + "/" + slug (p.name); }
juce::String bankUri (const juce::String& c)  { return pluginUri + ":bank/" + slug (c); }

// Hosts with one flat, sorted preset menu keep a category's presets together by the label;
// hosts that know banks nest them by category.
juce::String presetsTurtle (const std::vector<HostPreset>& presets)
{
    juce::String ttl;
    ttl << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";

    juce::StringArray categories;
    for (const auto& p : presets)
        categories.addIfNotAlreadyThere (p.category);
    for (const auto& c : categories)
        ttl << "<" << bankUri (c) << ">\n"
               "\ta pset:Bank ;\n"
               "\tlv2:appliesTo <" << pluginUri << "> ;\n"
               "\trdfs:label " << turtleString (c) << " .\n\n";

    for (const auto& p : presets)
        ttl << "<" << presetUri (p) << ">\n"
               "\ta pset:Preset ;\n"
               "\tlv2:appliesTo <" << pluginUri << "> ;\n"
               "\tpset:bank <" << bankUri (p.category) << "> ;\n"
               "\trdfs:label " << turtleString (p.category + " / " + p.name) << " ;\n"
               "\tstate:state [\n"
               "\t\t<" << pluginUri << ":StateString> " << turtleString (p.state.toBase64Encoding()) << "\n"
               "\t] .\n\n";
    return ttl;
}

// The manifest's blocks (separated by blank lines) without any preset entry, then ours:
// running again gives the same file.
juce::String manifestTurtle (const juce::String& written, const std::vector<HostPreset>& presets)
{
    juce::String ttl, block;
    auto keep = [&]
    {
        if (block.isNotEmpty() && ! block.contains ("a pset:Preset"))
            ttl << block << "\n";
        block.clear();
    };
    for (const auto& line : juce::StringArray::fromLines (written))
    {
        if (line.trim().isEmpty())
            keep();
        else
            block << line << "\n";
    }
    keep();

    for (const auto& p : presets)
        ttl << "<" << presetUri (p) << ">\n"
               "\ta pset:Preset ;\n"
               "\tlv2:appliesTo <" << pluginUri << "> ;\n"
               "\trdfs:seeAlso <presets.ttl> .\n\n";
    return ttl;
}

// Lines of the helper's plug-in description replaced by ours, each found by how it starts.
struct LineRule
{
    const char* start;
    juce::String replacement;     // empty: the line goes
};

// Which class: a chain that may hold a delay, a filter, a reverb or a drive at once is none of
// those alone, and filing it under one would hide it from players looking for the others. What
// the gadgets are is models of equipment (tone stack, tube, tape, rotary speaker, plate,
// pedals), and that is what the core's simulator class describes.
const LineRule descriptionRules[] = {
    { "\ta lv2:Plugin ;", "\ta lv2:Plugin , lv2:SimulatorPlugin ;" },
    { "\tdoap:description ",
      "\tdoap:description " + turtleString ("A guitar multi-effect of four slots in series, each holding one of fourteen "
                                            "effects: tone stack, tape, rotary speaker, plate reverb, delay, phaser, comb, "
                                            "ladder and formant filters, gate, crusher, swell, feedback and convolution "
                                            "with found sounds. Each slot can also drive its sound through a tube stage.") + " ;\n"
      "\tdoap:homepage <https://velmora.audio/plugins/fretwerk> ;\n"
      // The SPDX address names the version and the "or later" that a bare GPL link leaves open.
      "\tdoap:license <http://spdx.org/licenses/GPL-3.0-or-later> ;" },
    { "\t\tfoaf:homepage ", "\t\tfoaf:homepage <https://velmora.audio> ;" },
    { "\t\tfoaf:mbox ", {} },
};

// The helper's dsp.ttl with our description. Fails unless every rule meets exactly one line of
// the plug-in's block: a changed helper is noticed here, not in a host.
bool describePlugin (juce::String& ttl)
{
    auto lines = juce::StringArray::fromLines (ttl);
    const int start = lines.indexOf ("<" + pluginUri + ">");
    if (start < 0)
        return false;

    for (const auto& rule : descriptionRules)
    {
        juce::Array<int> found;
        for (int i = start; i < lines.size(); ++i)
            if (lines[i].startsWith (rule.start))
                found.add (i);
        if (found.size() != 1)
        {
            std::cerr << "dsp.ttl: " << found.size() << " lines start with \"" << juce::String (rule.start).trim() << "\"\n";
            return false;
        }
        if (rule.replacement.isEmpty())
            lines.remove (found[0]);
        else
            lines.set (found[0], rule.replacement);
    }
    ttl = lines.joinIntoString ("\n") + "\n";
    return true;
}

bool writeLv2 (const std::vector<HostPreset>& presets, const juce::File& bundle)
{
    // Two names that differ only in punctuation would share an address, and hosts one state.
    juce::StringArray uris;
    for (const auto& p : presets)
    {
        if (uris.contains (presetUri (p)))
        {
            std::cerr << "two presets at " << presetUri (p) << "\n";
            return false;
        }
        uris.add (presetUri (p));
    }

    const auto manifest = bundle.getChildFile ("manifest.ttl"), dsp = bundle.getChildFile ("dsp.ttl");
    auto description = dsp.loadFileAsString();
    if (! manifest.existsAsFile() || ! describePlugin (description))
        return false;

    // Line ends as the helper writes them.
    auto write = [] (const juce::File& file, const juce::String& text) { return file.replaceWithText (text, false, false, "\n"); };
    return write (bundle.getChildFile ("presets.ttl"), presetsTurtle (presets))
        && write (manifest, manifestTurtle (manifest.loadFileAsString(), presets))
        && write (dsp, description);
}

//==========================================================================================
// VST3. A preset file is a header (magic, version, the processor class's ID as 32 hex
// digits, where the chunk list starts), the chunks, and the list of their IDs, offsets and
// sizes, all little-endian. "Comp" is the component's state as the framework's VST3 client
// writes it in getState; "Info" tells browsers what the file is.

// The framework makes the component's class ID from two fixed words and the maker's and
// plug-in's four-character codes.
juce::String vst3ClassId()
{
    auto code = [] (const char* four)
    { return (juce::uint32) (((juce::uint8) four[0] << 24) | ((juce::uint8) four[1] << 16) | ((juce::uint8) four[2] << 8) | (juce::uint8) four[3]); };
    juce::String id;
    for (auto word : { 0xABCDEF01u, 0x9182FAEBu, code (FRETWERK_MANUFACTURER_CODE), code (FRETWERK_PLUGIN_CODE) })
        id << juce::String::toHexString ((juce::int64) word).paddedLeft ('0', 8).toUpperCase();
    return id;
}

// The client follows the plug-in's chunk with a zero word, its own private data (the host's
// bypass switch, off), the length of that data and a marker it looks for when reading back.
juce::MemoryBlock vst3ComponentState (const juce::MemoryBlock& chunk)
{
    static constexpr const char* marker = "JUCEPrivateData";
    juce::MemoryOutputStream privateData;
    juce::ValueTree (marker).setProperty ("Bypass", false, nullptr).writeToStream (privateData);

    juce::MemoryOutputStream out;
    out << chunk;
    out.writeInt64 (0);
    out << privateData.getMemoryBlock();
    out.writeInt64 ((juce::int64) privateData.getDataSize());
    out << marker;
    return out.getMemoryBlock();
}

juce::String vst3MetaInfo (const HostPreset& p)
{
    juce::XmlElement info ("MetaInfo");
    const std::pair<const char*, juce::String> attributes[] = {
        { "MediaType", "VstPreset" }, { "PlugInName", "Fretwerk" }, { "PlugInCategory", "Fx" },
        { "Name", p.name }, { "MusicalCategory", p.category }
    };
    for (const auto& [id, value] : attributes)
    {
        auto* attr = info.createNewChildElement ("Attr");
        attr->setAttribute ("id", id);
        attr->setAttribute ("value", value);
        attr->setAttribute ("type", "string");
        attr->setAttribute ("flags", "writeProtected");
    }
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\n";
    return info.toString (format);
}

juce::MemoryBlock vst3PresetFile (const HostPreset& p)
{
    struct Chunk { const char* id; juce::MemoryBlock data; };
    const auto infoText = vst3MetaInfo (p);
    const Chunk chunks[] = { { "Comp", vst3ComponentState (p.state) },
                             { "Info", { infoText.toRawUTF8(), infoText.getNumBytesAsUTF8() } } };

    juce::MemoryOutputStream out;
    constexpr juce::int64 headerSize = 4 + 4 + 32 + 8;
    juce::int64 listOffset = headerSize;
    for (const auto& c : chunks)
        listOffset += (juce::int64) c.data.getSize();

    out.write ("VST3", 4);
    out.writeInt (1);
    out << vst3ClassId();
    out.writeInt64 (listOffset);
    for (const auto& c : chunks)
        out << c.data;

    out.write ("List", 4);
    out.writeInt ((int) std::size (chunks));
    juce::int64 offset = headerSize;
    for (const auto& c : chunks)
    {
        out.write (c.id, 4);
        out.writeInt64 (offset);
        out.writeInt64 ((juce::int64) c.data.getSize());
        offset += (juce::int64) c.data.getSize();
    }
    return out.getMemoryBlock();
}

bool writeVst3 (const std::vector<HostPreset>& presets, const juce::File& folder)
{
    // Files of presets that were renamed or removed go.
    for (const auto& old : folder.findChildFiles (juce::File::findFiles, true, "*.vstpreset"))
        old.deleteFile();

    for (const auto& p : presets)
    {
        const auto file = folder.getChildFile (p.category).getChildFile (p.name + ".vstpreset");
        const auto bytes = vst3PresetFile (p);
        if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (bytes.getData(), bytes.getSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    const juce::String format = argc == 4 ? argv[1] : "";
    if (format != "lv2" && format != "vst3")
    {
        std::cerr << "usage: fretwerk-host-presets lv2|vst3 PRESETS_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto presets = readLibrary (cwd.getChildFile (argv[2]));
    if (presets.empty())
    {
        std::cerr << "fretwerk-host-presets: no presets in " << argv[2] << "\n";
        return 1;
    }

    const auto output = cwd.getChildFile (argv[3]);
    if (! (format == "lv2" ? writeLv2 (presets, output) : writeVst3 (presets, output)))
    {
        std::cerr << "fretwerk-host-presets: could not write the " << format << " presets into " << argv[3] << "\n";
        return 1;
    }
    return 0;
}

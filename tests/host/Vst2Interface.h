#pragma once

// The VST 2.4 binary interface as a host sees it, for the raw-interface host tests. It is
// declared here on its own, independently of the plug-in's declarations in platform/, so
// that a mistake there cannot hide behind the same mistake in a test.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vst2
{
using Dispatcher = std::intptr_t (*) (void* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt);
using HostCallback = Dispatcher;
using SetParameter = void (*) (void* effect, std::int32_t index, float value);
using GetParameter = float (*) (void* effect, std::int32_t index);
using ProcessReplacing = void (*) (void* effect, float** inputs, float** outputs, std::int32_t frames);
using EntryPoint = void* (*) (HostCallback);

// Effect descriptor offsets: pointer-sized fields are naturally aligned, so the layout
// follows from the width of a pointer (8 bytes on x86-64, 4 on 32-bit x86).
constexpr std::size_t pointerSize = sizeof (void*);
constexpr std::size_t alignUp (std::size_t offset) { return (offset + pointerSize - 1) / pointerSize * pointerSize; }

constexpr std::size_t offMagic = 0, offDispatcher = pointerSize, offSetParameter = 3 * pointerSize, offGetParameter = 4 * pointerSize,
                      offNumPrograms = 5 * pointerSize, offNumParams = offNumPrograms + 4, offNumInputs = offNumPrograms + 8,
                      offNumOutputs = offNumPrograms + 12, offFlags = offNumPrograms + 16,
                      offReserved = alignUp (offFlags + 4), offInitialDelay = offReserved + 2 * pointerSize,
                      offObject = alignUp (offInitialDelay + 16), offUniqueId = offObject + 2 * pointerSize,
                      offVersion = offUniqueId + 4, offProcessReplacing = alignUp (offVersion + 4),
                      offProcessDoubleReplacing = offProcessReplacing + pointerSize;

static_assert (pointerSize != 8 || (offInitialDelay == 80 && offUniqueId == 112 && offProcessReplacing == 120), "64-bit layout");
static_assert (pointerSize != 4 || (offInitialDelay == 48 && offUniqueId == 72 && offProcessReplacing == 80), "32-bit layout");

constexpr std::int32_t fourCC (const char* c)
{
    return (std::int32_t) (((std::uint32_t) (unsigned char) c[0] << 24) | ((std::uint32_t) (unsigned char) c[1] << 16)
                           | ((std::uint32_t) (unsigned char) c[2] << 8) | (std::uint32_t) (unsigned char) c[3]);
}

// Flags of the descriptor.
constexpr std::int32_t flagHasEditor = 1 << 0, flagCanReplacing = 1 << 4, flagProgramChunks = 1 << 5,
                       flagIsSynth = 1 << 8, flagCanDoubleReplacing = 1 << 12;

// Host -> plug-in opcodes.
enum : std::int32_t
{
    opOpen = 0, opClose = 1, opGetProgram = 3, opGetProgramName = 5, opGetParamLabel = 6,
    opGetParamDisplay = 7, opGetParamName = 8, opSetSampleRate = 10, opSetBlockSize = 11,
    opMainsChanged = 12, opGetChunk = 23, opSetChunk = 24, opProcessEvents = 25,
    opGetProgramNameIndexed = 29, opGetPlugCategory = 35, opGetEffectName = 45,
    opGetVendorString = 47, opGetProductString = 48, opGetVendorVersion = 49, opCanDo = 51,
    opGetTailSize = 52, opGetVstVersion = 58
};

// Plug-in -> host opcodes.
enum : std::int32_t
{
    hostAutomate = 0, hostVersion = 1, hostGetTime = 7, hostBeginEdit = 43, hostEndEdit = 44
};

constexpr std::intptr_t categoryEffect = 1;

// Time information: doubles, then 32-bit fields; 88 bytes.
constexpr std::size_t timeSampleRate = 8, timeTempo = 32, timeFlags = 84, timeInfoSize = 88;
constexpr std::int32_t timePlaying = 1 << 1, timeTempoValid = 1 << 10;

// Events: a count, a reserved pointer-sized word, then the event pointers; a MIDI event is
// four 32-bit words, two more, then the MIDI bytes.
constexpr std::size_t eventsArray = 2 * pointerSize, midiEventSize = 32, midiEventDelta = 8, midiEventData = 24;
constexpr std::int32_t eventTypeMidi = 1;

// Reads a field of the effect descriptor by its offset.
template <typename T>
T field (const void* effect, std::size_t offset)
{
    T value;
    std::memcpy (&value, static_cast<const unsigned char*> (effect) + offset, sizeof (T));
    return value;
}
} // namespace vst2

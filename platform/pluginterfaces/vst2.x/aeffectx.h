// Fretwerk's own declarations of the extended part of the VST 2.4 binary interface: events,
// time information, pins, speakers and the later opcodes. Like aeffect.h it declares only
// what the plug-in client uses and includes nothing.

#pragma once

#include "aeffect.h"

// Host -> plug-in requests (second group, continuing the first).
enum AEffectXOpcodes
{
    // Each later member takes the next integer, so a name's position is its opcode value.
    // Inserting, removing or reordering a member here shifts every opcode below it and breaks the
    // marker comments and the binary layout hosts rely on.
    effProcessEvents = effSetChunk + 1,         // 25
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram,
    effConnectInput,
    effConnectOutput,
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,                         // 35
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,                           // 45
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,                          // 50
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,                           // 58
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,                   // 63
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,                   // 69
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,                 // 73
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
    effSetProcessPrecision,                     // 77
    effGetNumMidiInputChannels,
    effGetNumMidiOutputChannels
};

// Plug-in -> host requests (second group).
enum AudioMasterOpcodesX
{
    audioMasterPinConnected = audioMasterIdle + 1,  // 4
    // The explicit 6 leaves 5 without a name here. The members after it continue from 7.
    audioMasterWantMidi = 6,
    audioMasterGetTime,                             // 7
    audioMasterProcessEvents,
    audioMasterSetTime,
    audioMasterTempoAt,
    audioMasterGetNumAutomatableParameters,
    audioMasterGetParameterQuantization,
    audioMasterIOChanged,                           // 13
    audioMasterNeedIdle,
    audioMasterSizeWindow,                          // 15
    audioMasterGetSampleRate,
    audioMasterGetBlockSize,
    audioMasterGetInputLatency,
    audioMasterGetOutputLatency,
    audioMasterGetPreviousPlug,
    audioMasterGetNextPlug,
    audioMasterWillReplaceOrAccumulate,
    audioMasterGetCurrentProcessLevel,              // 23
    audioMasterGetAutomationState,
    audioMasterOfflineStart,
    audioMasterOfflineRead,
    audioMasterOfflineWrite,
    audioMasterOfflineGetCurrentPass,
    audioMasterOfflineGetCurrentMetaPass,
    audioMasterSetOutputSampleRate,
    audioMasterGetOutputSpeakerArrangement,
    audioMasterGetVendorString,                     // 32
    audioMasterGetProductString,
    audioMasterGetVendorVersion,
    audioMasterVendorSpecific,                      // 35
    audioMasterSetIcon,
    audioMasterCanDo,                               // 37
    audioMasterGetLanguage,
    audioMasterOpenWindow,
    audioMasterCloseWindow,
    audioMasterGetDirectory,
    audioMasterUpdateDisplay,                       // 42
    audioMasterBeginEdit,
    audioMasterEndEdit,                             // 44
    audioMasterOpenFileSelector,
    audioMasterCloseFileSelector
};

//==============================================================================================
// Events

enum VstEventTypes
{
    kVstMidiType = 1,
    kVstSysExType = 6
};

// Its first four fields match those of VstMidiEvent and VstMidiSysexEvent, so an event pointer can
// be read as VstEvent to check type before casting. data pads it to 32 bytes, the size of
// VstMidiEvent (six 4-byte fields plus eight chars).
struct VstEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

// A list the host hands over with effProcessEvents; the array really holds numEvents entries.
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    // The two declared entries say nothing about the length, so index up to numEvents and never
    // treat sizeof (VstEvents) as the list's size. The pointer-sized reserved field keeps events
    // pointer-aligned.
    VstEvent* events[2];
};

struct VstMidiEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Plain char may be signed, so bytes of 0x80 and above read as negative unless converted
    // through unsigned char. The same holds for detune and noteOffVelocity.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    // The pointer-sized fields make this layout 48 bytes on 64-bit targets (20 bytes of ints
    // padded to 24, then three 8-byte fields). On 32-bit targets it is 32 bytes.
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

//==============================================================================================
// Time information (answer to audioMasterGetTime)

struct VstTimeInfo
{
    // Eight doubles followed by six 4-byte ints make 88 bytes with no padding.
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

enum VstTimeInfoFlags
{
    // Bits 0 to 3 describe the transport, 6 and 7 automation, and 8 to 15 which fields are valid.
    // Bits 4 and 5 have no name. A playing transport with valid ppqPos and tempo sets 1<<1 | 1<<9
    // | 1<<10 = 0x602.
    kVstTransportChanged     = 1 << 0,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

enum VstSmpteFrameRate
{
    // The numbering jumps from 7 to 10: values 8 and 9 have no name here.
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

//==============================================================================================
// Editor rectangle, category, precision

struct ERect
{
    // Coordinates are 16-bit, limited to -32768..32767. The order is top, left, bottom, right, so
    // width is right - left and height is bottom - top.
    short top;
    short left;
    short bottom;
    short right;
};

enum VstPlugCategory
{
    kPlugCategUnknown = 0,
    // Values count up from 0: kPlugSurroundFx is 7, kPlugCategShell is 10 and kPlugCategGenerator
    // is 11.
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator
};

enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64
};

//==============================================================================================
// Pins and speakers

enum
{
    kVstMaxLabelLen      = 64,
    kVstMaxShortLabelLen = 8
};

enum VstPinPropertiesFlags
{
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

struct VstPinProperties
{
    // 64 + 4 + 4 + 8 + 48 bytes make 128 in all, with no padding, since each field starts on a
    // 4-byte boundary.
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

struct VstSpeakerProperties
{
    // Four floats, a 64-byte name, an int and 28 bytes of padding give 112 bytes, the stride of
    // the speakers array below.
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};

// Variable length: a host may allocate room for more than eight speakers.
struct VstSpeakerArrangement
{
    VstInt32 type;
    VstInt32 numChannels;
    // sizeof gives 8 + 8 x 112 = 904 bytes, room for eight speakers only. Entries past the eighth
    // lie in the host's larger allocation and are reached by indexing up to numChannels.
    VstSpeakerProperties speakers[8];
};

enum VstSpeakerType
{
    // kSpeakerUndefined is the largest 32-bit int and stands apart. kSpeakerM restarts the count
    // at 0.
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL,
    kSpeakerR,
    kSpeakerC,
    kSpeakerLfe,
    kSpeakerLs,
    kSpeakerRs,
    kSpeakerLc,
    kSpeakerRc,
    kSpeakerS,
    // kSpeakerCs shares the value 9, so kSpeakerSl continues at 10 and kSpeakerLfe2 ends at 19. A
    // switch cannot have cases for both kSpeakerS and kSpeakerCs.
    kSpeakerCs = kSpeakerS,
    kSpeakerSl,
    kSpeakerSr,
    kSpeakerTm,
    kSpeakerTfl,
    kSpeakerTfc,
    kSpeakerTfr,
    kSpeakerTrl,
    kSpeakerTrc,
    kSpeakerTrr,
    kSpeakerLfe2
};

enum VstSpeakerArrangementType
{
    // The two negative values come before kSpeakerArrMono at 0. From there the list counts up to
    // kSpeakerArr102 at 28.
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo,
    kSpeakerArrStereoSurround,
    kSpeakerArrStereoCenter,
    kSpeakerArrStereoSide,
    kSpeakerArrStereoCLfe,
    kSpeakerArr30Cine,
    kSpeakerArr30Music,
    kSpeakerArr31Cine,
    kSpeakerArr31Music,
    kSpeakerArr40Cine,
    kSpeakerArr40Music,
    kSpeakerArr41Cine,
    kSpeakerArr41Music,
    kSpeakerArr50,
    kSpeakerArr51,
    kSpeakerArr60Cine,
    kSpeakerArr60Music,
    kSpeakerArr61Cine,
    kSpeakerArr61Music,
    kSpeakerArr70Cine,
    kSpeakerArr70Music,
    kSpeakerArr71Cine,
    kSpeakerArr71Music,
    kSpeakerArr80Cine,
    kSpeakerArr80Music,
    kSpeakerArr81Cine,
    kSpeakerArr81Music,
    kSpeakerArr102
};

#pragma once

#include <atomic>
#include <cstdint>

// A preset switched by MIDI Program Change, handed between the audio thread, which hears the
// message, and the message thread, which reads the preset file. The old sound fades out over
// fadeSeconds; the output stays silent while the message thread loads and any new impulse is
// prepared; then the new sound fades in. A tail that was ringing therefore never stops dead,
// and a gadget that starts from rest never starts with a jump. A switch that arrives before
// the first sample after prepare has nothing to fade: the new sound starts at full level, as
// if the preset had been chosen before playback.
//
// The latest request wins: one that arrives while the old sound fades or while the output
// waits is the one loaded. If the message thread does not answer within longestWaitSeconds
// (a host that blocks it), the request is dropped and the old sound fades back in.
class PresetSwitch
{
public:
    static constexpr double fadeSeconds = 0.01;
    static constexpr double longestWaitSeconds = 1.0;

    // Before audio runs: a new rate, and no switch under way.
    void prepare (double sampleRate);

    //==================================================================================
    // Audio thread.
    // Program Change to `program` at `offset` samples into the block about to be processed.
    void request (int program, int offset) noexcept;
    // Before a block is processed while isSwitching: ends the wait once the load is done and
    // soundReady tells that every impulse the new sound needs is loaded.
    void beginBlock (bool soundReady) noexcept;
    // Applies the fade or the silence to the block just processed.
    void apply (float* left, float* right, int numSamples) noexcept;

    //==================================================================================
    // Message thread (or whoever stands in for it, a tool between two blocks).
    // The program to load now that the old sound is silent; -1 when there is none.
    int takeProgramToLoad() noexcept;
    // Called after the load taken above (also when nothing could be loaded): the audio may
    // fade in once the sound is ready.
    void finishLoad() noexcept;

    // True from a request until the new sound plays at full level.
    bool isSwitching() const noexcept { return switching.load (std::memory_order_acquire); }

private:
    enum class Stage { playing, fadingOut, waiting, fadingIn };

    void startWaiting() noexcept;
    void enter (Stage next) noexcept;

    // The audio thread's own.
    Stage stage = Stage::playing;
    float gain = 1.0f;
    float step = 1.0f;
    int fadeFrom = 0;               // where in the current block a fade-out starts
    bool anythingPlayed = false;    // any sample since prepare
    bool fadeInAfterLoad = true;
    std::int64_t waited = 0, longestWait = 0;

    // Handed between the threads.
    std::atomic<int> program { -1 };          // the latest request not yet taken
    std::atomic<bool> silent { false };       // the message thread may load
    std::atomic<bool> loaded { false };       // it has
    std::atomic<bool> switching { false };
};

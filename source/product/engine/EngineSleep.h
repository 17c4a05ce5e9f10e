// When the engine sleeps in silence. Once the input and the output have stayed at or below
// quietLevel (-140 dBFS) for as long as the longest line, and a look at everything the engine
// holds finds nothing above it, the engine empties its lines and sleeps: a quiet block then only
// steps the positions, phases and random modulators exactly as processing would, so the first
// louder input sample wakes an engine that is, to the bit, the one that never slept, save for
// what it dropped (at most quietLevel a value). It never sleeps while its controls move.
#pragma once

namespace halcyra
{

class EngineSleep
{
public:
    static constexpr float quietLevel = 1.0e-7f;
    // Whether every sample is at or below quietLevel (a value that is not a number is not quiet).
    static bool isQuiet(const float* left, const float* right, int numSamples);

    // Awake, with nothing quiet yet; `longestLine` samples of quiet before a look.
    void prepare(int longestLine);
    void setAllowed(bool allowed) { sleepAllowed = allowed; }
    bool mayRest(bool controlsAllowSleep) const { return sleepAllowed && controlsAllowSleep; }
    bool isAsleep() const { return asleep; }
    void wake() { asleep = false; }

    // After a processed block: true when it is time to look at everything the engine holds.
    bool noteQuiet(bool quiet, int length, bool controlsAllowSleep);
    // What the look found: nothing louder than quietLevel (then the engine empties its lines and
    // sleeps), or something (then it looks again a full line later).
    void looked(bool silent);

private:
    bool asleep = false;
    bool sleepAllowed = true;
    int quietSamples = 0;   // input and output quiet since
    int sleepAfter = 65536; // the longest line
};

} // namespace halcyra

// A play head for a Standalone app, which has no host to ask for the song's tempo: it reports the
// tempo the user set (4/4, transport stopped), so Vary runs in time with what they play along to.
// The tempo is written on the message thread and read on the audio thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace ambient
{

class FixedTempoPlayHead : public juce::AudioPlayHead
{
public:
    static constexpr double defaultTempo = 120.0, slowest = 20.0, fastest = 999.0;

    void setTempo(double bpm) { tempo.store(std::isfinite(bpm) ? juce::jlimit(slowest, fastest, bpm) : defaultTempo); }
    double getTempo() const { return tempo.load(); }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm(tempo.load());
        position.setTimeSignature(TimeSignature {});
        position.setIsPlaying(false);
        return position;
    }

private:
    std::atomic<double> tempo { defaultTempo };
};

} // namespace ambient

/*
 * Attaches help to controls and finds help sentences for parameters from two tables built into the
 * code. One table is keyed by product and parameter ID, the other is an ordered list of keywords
 * looked for inside a control's visible name. Both lookups report a miss as an empty string and
 * neither calls the other, so the order in which they are tried is the caller's choice. The tables
 * are constant once built, and the only thing changed here is the component handed to setHelp.
 */
#include "HelpTexts.h"

#include "PropertyAccess.h"

#include <map>
#include <utility>
#include <vector>

namespace tw
{

namespace
{
using SentenceTable = std::map<juce::String, juce::String>;

// Two levels: the product key first, then a key for the parameter. lookupHelpText compares both
// with case respected, and it may match an inner key against just the end of an ID. A new key
// therefore also serves longer IDs that end with it, unless a longer key fits them better.
const std::map<juce::String, SentenceTable>& productTable()
{
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid while a lookup runs. The texts are plain ASCII, which juce::String expects of a
    // const char pointer.
    static const std::map<juce::String, SentenceTable> table {
        { "Halcyra",
          {
              { "decay", "Length of the reverb tail" },
              { "flutter", "Fast movement inside the tail" },
              { "blur", "Smears the attacks into a cloud" },
              { "damping", "How quickly the high frequencies die away" },
              { "mix", "Balance between the dry signal and the cloud" },
              { "size", "Size of the space" },
              { "predelay", "Time before the cloud starts" },
              { "diffusion", "Density of the echoes" },
              { "mod", "Pitch movement of the tail" },
              { "shimmer", "Amount of pitch-shifted shimmer" },
              { "interval", "Interval of the shimmer" },
              { "highcut", "Removes high frequencies from the cloud" },
              { "lowcut", "Removes low frequencies from the cloud" },
              { "freeze", "Hold the current cloud forever" },
              { "output", "Output level" },
          } },
    };
    return table;
}

// Searched first to last: longer, more telling keywords come before the short ones they contain.
const std::vector<std::pair<const char*, const char*>>& keywordTable()
{
    // Keywords must be written in lower case, because keywordHelpText lowers the name but not the
    // keyword; one with a capital letter would never match. Position decides between several hits:
    // "Delay Time" contains both "delay time" and "time" and gets the sentence of the former
    // because it stands earlier. Before inserting a short keyword, check which later entries
    // contain it, since it would take their names.
    static const std::vector<std::pair<const char*, const char*>> table {
        { "pre-delay", "Time before the reverb starts" },
        { "predelay", "Time before the reverb starts" },
        { "pitch drift", "Slow random drift of the pitch" },
        { "pitch rand", "Random pitch change for each note" },
        { "key track", "How much the keyboard position moves the filter" },
        { "keytrack", "How much the keyboard position moves the filter" },
        { "random", "Amount of random variation" },
        { "rev size", "Size of the reverb space" },
        { "rev damp", "High-frequency damping of the reverb" },
        { "rev width", "Stereo width of the reverb" },
        { "rev mix", "Amount of reverb" },
        { "reverb", "Amount of reverb" },
        { "delay time", "Delay time" },
        { "delay mix", "Amount of delay" },
        { "delay feedback", "How many delay repeats you hear" },
        { "feedback", "How much of the output is fed back: more repeats" },
        { "lfo depth", "How much the LFO moves its target" },
        { "lfo rate", "Speed of the LFO" },
        { "depth", "Amount of modulation" },
        { "rate", "Speed" },
        { "attack", "Time to rise to the peak" },
        { "decay", "Time to fall from the peak to the sustain level" },
        { "sustain", "Level held while the note is on" },
        { "release", "Time to fade out after the note ends" },
        { "hold", "Time held at the peak" },
        { "cutoff", "Filter cut-off frequency" },
        { "resonance", "Emphasis at the cut-off frequency" },
        { "reso", "Emphasis at the cut-off frequency" },
        { "high-pass", "Removes frequencies below the cut-off" },
        { "highpass", "Removes frequencies below the cut-off" },
        { "low-pass", "Removes frequencies above the cut-off" },
        { "lowpass", "Removes frequencies above the cut-off" },
        { "lp / hp", "Filter: low-pass to the left, high-pass to the right" },
        { "low cut", "Removes low frequencies" },
        { "high cut", "Removes high frequencies" },
        { "filter", "Shapes the tone" },
        { "drive", "Adds warmth and distortion" },
        { "saturation", "Adds harmonic warmth" },
        { "crush", "Lowers the resolution for a gritty sound" },
        { "bits", "Bit depth: fewer bits sound rougher" },
        { "downsample", "Lowers the sample rate for a grainy sound" },
        { "dry/wet", "Balance between the dry and processed signal" },
        { "dry / wet", "Balance between the dry and processed signal" },
        { "mix", "Balance between the dry and processed signal" },
        { "master", "Output level" },
        { "output", "Output level" },
        { "input", "Input level" },
        { "gain", "Level" },
        { "volume", "Level" },
        { "level", "Level" },
        { "pan", "Position between left and right" },
        { "width", "Stereo width" },
        { "spread", "How far the voices spread across the stereo field" },
        { "fine", "Fine tuning" },
        { "octave", "Shifts the pitch by octaves" },
        { "transpose", "Shifts the pitch by semitones" },
        { "pitch", "Pitch" },
        { "tune", "Tuning" },
        { "glide", "Time to slide from one note to the next" },
        { "velocity", "How much playing harder changes the sound" },
        { "voices", "Number of voices" },
        { "density", "How many grains or echoes there are" },
        { "size", "Size" },
        { "spray", "Random variation of the grain position" },
        { "position", "Where in the sound playback starts" },
        { "scan", "Moves the playback position through the sound" },
        { "window", "Length of the grain window" },
        { "reverse", "Plays backwards" },
        { "loop", "Repeats the sound" },
        { "sync", "Locks the timing to the song tempo" },
        { "division", "Note length of each step" },
        { "div", "Note length of each step" },
        { "duty", "Share of each cycle that is on" },
        { "gate", "How long each step is on" },
        { "shutter", "Rhythmic muting of the sound" },
        { "tape", "Tape wobble and colour" },
        { "vinyl", "Vinyl crackle and wear" },
        { "grain", "Length of each grain" },
        { "chance", "Probability that a step plays" },
        { "intensity", "Strength of the effect" },
        { "slices", "Number of slices" },
        { "smooth", "Smooths out changes" },
        { "morph", "Blends between two sounds" },
        { "freeze", "Hold the current sound" },
        { "mono", "Sums to mono" },
        { "choke", "Stops the previous sound when a new one starts" },
        { "sensitiv", "Detection sensitivity" },
        { "threshold", "Level above which the effect starts" },
        { "time", "Time" },
        { "amount", "Amount" },
    };
    return table;
}
} // namespace

// Both forms of help are written in one call so that they cannot drift apart; changing only the
// properties elsewhere would leave a screen reader with the old words.
void setHelp(juce::Component& component, const juce::String& name, const juce::String& text)
{
    setProperty(component, keys::helpName, name);
    setProperty(component, keys::helpText, text);
    // Screen readers read the same name and sentence the help bar shows.
    component.setTitle(name);
    // An empty sentence is passed on as well, so a description set earlier is cleared instead of
    // staying beside a new name.
    component.setDescription(text);
}

// Tries the whole ID first and the ending second. For "Halcyra", the ID "size" is found directly,
// while "room_size" has no entry of its own and gets the sentence of "size" through its ending.
// "room_Size" finds nothing, because case counts.
juce::String lookupHelpText(const juce::String& productKey, const juce::String& parameterID)
{
    const auto& products = productTable();
    const auto product = products.find(productKey);
    // An unknown product ends the search here; sentences of another product are never borrowed,
    // even if the parameter ID would fit.
    if (product == products.end())
        return {};

    const auto& sentences = product->second;
    // The exact match has to come before the scan for endings: it is the most specific answer and
    // needs no comparison of lengths.
    if (const auto exact = sentences.find(parameterID); exact != sentences.end())
        return exact->second;

    // The map iterates in byte order, so on equal length the first key found wins.
    const SentenceTable::value_type* best = nullptr;
    // Goes through all the keys, since the map is sorted by text and not by length, and a longer
    // ending may come after a shorter one. The pointer to the best entry stays valid because the
    // table does not change.
    for (const auto& entry : sentences)
        if (entry.first.length() >= 2 && parameterID.endsWith(entry.first)
            && (best == nullptr || entry.first.length() > best->first.length()))
            best = &entry;
    // A null pointer means that no key fitted, which also covers an empty ID: no key of two or
    // more characters can end it.
    return best != nullptr ? best->second : juce::String();
}

// Finds keywords anywhere in the name, not just as whole words, so the stem "sensitiv" serves both
// "Sensitivity" and "Sensitive". "Filter Cutoff" gets the cut-off sentence because "cutoff" is
// listed before "filter".
juce::String keywordHelpText(const juce::String& name)
{
    const auto lower = name.toLowerCase();
    // The first hit returns at once, so the table's order is the only ranking; the length of a
    // keyword is not compared here as it is in lookupHelpText.
    for (const auto& [keyword, sentence] : keywordTable())
        if (lower.contains(keyword))
            return sentence;
    return {};
}

} // namespace tw

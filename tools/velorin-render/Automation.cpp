/*
 * Turns automation text into timed points and plays them into a plug-in while it renders a buffer
 * in place. parseLane fills one lane from one text, checkLanes confirms that the plug-in has each
 * lane's parameter, and renderAutomated then does the work. That order matters, because applyLanes
 * uses the parameters without a null check. For each piece of the buffer, pieceEnd picks the
 * length, applyLanes sets the values for the piece's first sample, and the host processes it.
 */
#include "Automation.h"

#include <cmath>

namespace velorin_render
{

namespace
{
std::optional<double> finiteNumber(const juce::String& text)
{
    // getDoubleValue reads text that is not a number as 0, so words and units have to be turned
    // away by their characters first.
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789.-+eE"))
        return std::nullopt;
    const auto value = trimmed.getDoubleValue();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isStepped(const juce::AudioProcessorParameter& parameter)
{
    return parameter.isBoolean() || parameter.isDiscrete();
}

// The normalised value of `value` in the parameter's own unit, through the plug-in's own
// text-to-value conversion (a choice or a switch by its index).
float normalised(juce::AudioProcessorParameter& parameter, double value)
{
    if (isStepped(parameter))
    {
        // At least two steps keeps the divisor from reaching 0. With 5 steps, index 3 gives 3 / 4
        // = 0.75, and index 9 is clamped to 1.
        const auto steps = std::max(2, parameter.getNumSteps());
        return juce::jlimit(0.0f, 1.0f, static_cast<float>(std::round(value)) / static_cast<float>(steps - 1));
    }
    return juce::jlimit(0.0f, 1.0f, parameter.getValueForText(juce::String(value, 6)));
}

void applyLanes(velorin_host::HostedPlugin& host, const std::vector<AutomationLane>& lanes, double seconds)
{
    for (const auto& lane : lanes)
    {
        auto* parameter = host.parameter(lane.id);
        const auto value = normalised(*parameter, lane.valueAt(seconds, isStepped(*parameter)));
        // An unchanged value is not sent again, so a lane that holds still does not notify the
        // host at every piece.
        if (parameter->getValue() != value)
            parameter->setValueNotifyingHost(value);
    }
}

// Where the next piece of the buffer ends: the host block, and with sample accuracy the next
// automation point or, while a lane ramps, 32 samples.
int pieceEnd(const std::vector<AutomationLane>& lanes, int start, int blockEnd, double sampleRate, bool sampleAccurate)
{
    if (!sampleAccurate)
        return blockEnd;
    auto end = blockEnd;
    const auto now = static_cast<double>(start) / sampleRate;
    for (const auto& lane : lanes)
    {
        for (size_t i = 0; i < lane.points.size(); ++i)
        {
            // Rounded up, so a point at sample 100.3 takes effect at 101. Rounded down, the piece
            // would start before the point and valueAt would still give the older value.
            const auto at = static_cast<int>(std::ceil(lane.points[i].seconds * sampleRate));
            if (at > start)
            {
                end = std::min(end, at);
                // A ramp from 0 s to 0.5 s at 48 kHz, seen from sample 0 in a block of 512, gives
                // min(512, 24000, 32) = 32. Each candidate lies after start, so the render loop
                // moves forward.
                if (i > 0 && lane.points[i].value != lane.points[i - 1].value && now >= lane.points[i - 1].seconds)
                    end = std::min(end, start + 32); // ramping
                break;
            }
        }
    }
    return end;
}
} // namespace

double AutomationLane::valueAt(double seconds, bool stepped) const
{
    if (points.empty())
        return 0.0;
    if (seconds < points.front().seconds)
        return points.front().value;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto& from = points[i - 1];
        const auto& to = points[i];
        // The strict comparison passes over points that share a time: the last of them wins, and
        // the division below never sees a zero distance.
        if (seconds < to.seconds)
        {
            if (stepped)
                return from.value;
            const auto position = (seconds - from.seconds) / (to.seconds - from.seconds);
            return from.value + (to.value - from.value) * position;
        }
    }
    return points.back().value;
}

std::optional<juce::String> parseLane(const juce::String& text, AutomationLane& lane)
{
    if (!text.containsChar('='))
        return "--automate needs ID=VALUE@SECONDS[,VALUE@SECONDS...]: " + text;
    lane.id = text.upToFirstOccurrenceOf("=", false, false).trim();
    lane.points.clear();

    for (const auto& pointText : juce::StringArray::fromTokens(text.fromFirstOccurrenceOf("=", false, false), ",", ""))
    {
        const auto value = finiteNumber(pointText.upToFirstOccurrenceOf("@", false, false));
        const auto seconds = finiteNumber(pointText.fromFirstOccurrenceOf("@", false, false));
        if (!pointText.containsChar('@') || !value || !seconds || *seconds < 0.0)
            return "--automate " + lane.id + ": not VALUE@SECONDS: " + pointText.trim();
        // Equal times are accepted and make a jump. valueAt and pieceEnd both rely on this order.
        if (!lane.points.empty() && *seconds < lane.points.back().seconds)
            return "--automate " + lane.id + ": times must not go backwards: " + pointText.trim();
        lane.points.push_back({ *seconds, *value });
    }
    // "ID=" yields no tokens, so the loop never runs and the lack of points is caught here. After
    // an error the lane may already hold an id and some points.
    if (lane.id.isEmpty() || lane.points.empty())
        return "--automate needs ID=VALUE@SECONDS[,VALUE@SECONDS...]: " + text;
    return std::nullopt;
}

std::optional<juce::String> checkLanes(velorin_host::HostedPlugin& host, const std::vector<AutomationLane>& lanes)
{
    for (const auto& lane : lanes)
        if (host.parameter(lane.id) == nullptr)
            return "--automate: no parameter " + lane.id;
    return std::nullopt;
}

void renderAutomated(velorin_host::HostedPlugin& host, juce::AudioBuffer<float>& buffer,
                     const std::vector<AutomationLane>& lanes, bool sampleAccurate)
{
    const auto sampleRate = host.getSampleRate();
    const auto total = buffer.getNumSamples();
    for (int blockStart = 0; blockStart < total;)
    {
        // Blocks stay on multiples of the host's block size however they are split inside, and the
        // last may be shorter: 1000 samples at 512 give 512 and 488.
        const auto blockEnd = std::min(total, blockStart + host.getBlockSize());
        for (auto start = blockStart; start < blockEnd;)
        {
            const auto end = pieceEnd(lanes, start, blockEnd, sampleRate, sampleAccurate);
            applyLanes(host, lanes, static_cast<double>(start) / sampleRate);
            // The piece refers to the buffer's own memory, so processing it writes the result
            // straight into place.
            juce::AudioBuffer<float> piece(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, end - start);
            host.process(piece);
            start = end;
        }
        blockStart = blockEnd;
    }
}

} // namespace velorin_render

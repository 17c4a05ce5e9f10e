// Parameter automation for velorin-render: lanes given as ID=VALUE@SECONDS[,VALUE@SECONDS...],
// values in the parameter's own unit (a choice by its index, a switch as 0 or 1), played to the
// plug-in through the host's parameters the way a DAW plays automation.
#pragma once

#include "host/HostedPlugin.h"

#include <optional>
#include <vector>

namespace velorin_render
{

struct AutomationPoint
{
    double seconds = 0.0;
    double value = 0.0;
};

struct AutomationLane
{
    juce::String id;
    std::vector<AutomationPoint> points; // in time order

    // A straight line between points; the first value before the first point and the last after
    // the last. `stepped`: each point's value holds until the next (switches and choices).
    double valueAt(double seconds, bool stepped) const;
};

// Reads "ID=VALUE@SECONDS[,VALUE@SECONDS...]"; an error text when it is not that, when a value
// or a time is not a finite number, or when the times go backwards.
std::optional<juce::String> parseLane(const juce::String& text, AutomationLane& lane);

// Renders the buffer in place while the lanes move their parameters. At every host block the
// parameters take the lanes' values at the block's start; with `sampleAccurate` the blocks are
// also split at every automation point and every 32 samples while a lane ramps, so a change lands
// on its sample. An error text names a lane whose parameter the plug-in does not have (checked
// before anything renders).
std::optional<juce::String> checkLanes(velorin_host::HostedPlugin& host, const std::vector<AutomationLane>& lanes);
void renderAutomated(velorin_host::HostedPlugin& host, juce::AudioBuffer<float>& buffer,
                     const std::vector<AutomationLane>& lanes, bool sampleAccurate);

} // namespace velorin_render

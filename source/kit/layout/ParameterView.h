// A control that can answer for parameter views by key: a key naming one of its parts gives that
// part's state, otherwise the control's value, or nothing.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tw::layout
{

class ParameterView
{
public:
    virtual ~ParameterView() = default;
    virtual std::optional<int> viewValue(const juce::String& key) const = 0;
};

} // namespace tw::layout

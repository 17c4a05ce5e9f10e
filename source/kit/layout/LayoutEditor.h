// The interface of an editor that owns a solved layout, next to its editor base.
#pragma once

#include "LayoutResult.h"

namespace tw::layout
{

class Editor
{
public:
    using Action = std::function<void(const juce::String& name, const juce::var& value)>;

    virtual ~Editor() = default;

    virtual const Result& getLayout() const = 0;

    // Runs an action on the editor's behalf with its two arguments; an editor may take it over.
    // An empty action is a caller's error and does nothing.
    virtual void perform(const Action& action, const juce::String& name, const juce::var& value)
    {
        jassert(action != nullptr);
        if (action != nullptr)
            action(name, value);
    }
};

} // namespace tw::layout

/*
 * Turns parameterTable into the JUCE parameter set, one parameter per row in table order, with the
 * row's kind choosing between a float, a choice and a bool parameter.
 */
#include "HalcyraParameters.h"

namespace halcyra
{

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& row : parameterTable)
        switch (row.kind)
        {
            case ParameterKind::continuous:
                ambient::addFloat(layout, row.id, row.name, row.start, row.end, row.defaultValue, row.unit, row.centre);
                break;
            case ParameterKind::choice:
            {
                // Any row of kind choice gets the interval names, whatever its ID.
                juce::StringArray choices;
                for (const auto* choice : intervalChoices)
                    choices.add(choice);
                // For a choice the default is an index, so 0 selects "+12".
                layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID(row.id, 1), row.name, choices,
                                                                        static_cast<int>(row.defaultValue)));
                break;
            }
            case ParameterKind::toggle:
                // The table stores the switch as a float: 0 starts off, 1 starts on.
                layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID(row.id, 1), row.name,
                                                                      row.defaultValue > 0.5f));
                break;
        }
    return layout;
}

} // namespace halcyra

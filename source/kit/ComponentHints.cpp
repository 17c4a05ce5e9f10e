/*
 * Answers styling questions from component properties and the component tree, and writes the
 * properties that tie a control to its parameter and layout cell.
 */
#include "ComponentHints.h"

#include "Palette.h"
#include "PropertyAccess.h"

namespace tw
{

bool isOnDark(const juce::Component& component)
{
    int top = 0; // the component's top edge in the coordinates of the current level
    for (const auto* level = &component; level != nullptr; level = level->getParentComponent())
    {
        const auto& properties = level->getProperties();
        if (hasProperty(properties, keys::onDark))
            return getProperty(properties, keys::onDark, false);

        // The component's own band is skipped, since it describes what lies inside it. With a band
        // of 30, a control 20 high at y 10 passes (30 <= 31) and one at y 12 does not.
        if (level != &component && hasProperty(properties, keys::darkTop))
            return top + component.getHeight() <= getProperty(properties, keys::darkTop, 0) + 1;

        top += level->getY();
    }
    return false;
}

juce::String toDisplayCase(const juce::String& text)
{
    if (text.isEmpty() || text != text.toUpperCase())
        return text;

    static const juce::StringArray acronyms { "lfo", "lp", "hp", "bp", "fx", "daw", "bpm", "adsr" };
    juce::StringArray tokens;
    tokens.addTokens(text.toLowerCase(), " ", {}); // consecutive spaces keep their empty tokens

    for (auto& token : tokens)
    {
        // Tokens starting with a non-letter stay in lower case: "1ST" becomes "1st".
        if (token.isEmpty() || !juce::CharacterFunctions::isLetter(token[0]))
            continue;
        // Acronyms must match a whole token, so "LFO-2" becomes "Lfo-2".
        token = acronyms.contains(token) ? token.toUpperCase() : token.substring(0, 1).toUpperCase() + token.substring(1);
    }
    return tokens.joinIntoString(" ");
}

juce::Colour sectionAccentColour(int index)
{
    // The remainder of a negative index is negative in C++, hence the added 6: -1 gives 5, the
    // last accent.
    return juce::Colour(palette::sectionAccents[((index % 6) + 6) % 6]);
}

float hairlineWidth(juce::Graphics& g, float width)
{
    // At scale 2 a width of 0.3 becomes 0.5, one physical pixel, and 1.7 becomes 1. Scales below 1
    // count as 1.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::max(std::floor(width), 1.0f / std::max(pixelScale, 1.0f));
}

void setLayoutIdentity(juce::Component& component, const juce::String& parameterID, const juce::String& cellName)
{
    auto& properties = component.getProperties();
    // Clears the marks of a secondary or multi-parameter view first, so none survive when a
    // control is given a new identity.
    setProperty(properties, keys::secondaryView, false);
    properties.remove(keys::parameterIDs);
    setProperty(properties, keys::parameterID, parameterID);
    setProperty(properties, keys::layoutCell, cellName.isNotEmpty() ? cellName : parameterID);
}

} // namespace tw

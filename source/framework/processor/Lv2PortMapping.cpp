/*
 * Translates parameters into LV2 port terms and writes them out as Turtle. The constructor settles
 * a port's kind (toggle, enumeration, ranged or plain), and both conversions branch on that same
 * kind, so they stay each other's counterpart. The Turtle functions build a mapping per parameter
 * and take symbols, ranges and values from it, which keeps the description and the presets in
 * agreement.
 */
#include "Lv2PortMapping.h"

#include "ParameterFactory.h"

#include <algorithm>
#include <cmath>

namespace ambient
{

namespace
{

// A unit outside this table gives an empty term, and the port is then described without a unit.
juce::String unitTerm(const juce::String& unit)
{
    static const std::pair<const char*, const char*> terms[] { { "s", "units:s" },   { "ms", "units:ms" },
                                                               { "%", "units:pc" },  { "Hz", "units:hz" },
                                                               { "dB", "units:db" } };
    for (const auto& [text, term] : terms)
        if (unit == text)
            return term;
    return {};
}

// "+12", "-12", "7": a choice named by a signed whole number is a musical interval in semitones.
bool isWholeNumber(const juce::String& text)
{
    // Trimming removes a whole run of signs, so the length check is what refuses "+-3": two
    // characters went, and one is the most allowed. A lone "+" leaves no digits and is refused
    // too.
    const auto digits = text.trimCharactersAtStart("+-");
    return digits.isNotEmpty() && text.length() - digits.length() <= 1 && digits.containsOnly("0123456789");
}

float wholeNumberOf(const juce::String& text)
{
    return static_cast<float>(text.trimCharactersAtStart("+").getIntValue());
}

juce::String number(float value)
{
    return juce::String(value);
}

} // namespace

// Only a reference to the parameter is kept, so the parameter must outlive the mapping.
Lv2PortMapping::Lv2PortMapping(const juce::AudioProcessorParameter& parameterToMap) : parameter(parameterToMap)
{
    const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*>(&parameter);
    symbol = withId != nullptr ? withId->paramID : juce::String(parameter.getParameterIndex());
    name = parameter.getName(1024);

    if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
    {
        toggled = true;
        defaultValue = parameter.getDefaultValue() >= 0.5f ? 1.0f : 0.0f;
        return;
    }

    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
    {
        enumeration = true;
        const auto& choices = choice->choices;
        // One label that is not a whole number turns the entire list into indices: "-12", "0",
        // "+7" give the port values -12, 0 and 7, while "Off", "1", "2" give 0, 1 and 2.
        const auto intervals = std::all_of(choices.begin(), choices.end(), isWholeNumber);
        for (int i = 0; i < choices.size(); ++i)
        {
            choiceValues.push_back(intervals ? wholeNumberOf(choices[i]) : static_cast<float>(i));
            scalePoints.push_back({ choiceValues.back(), choices[i] });
        }
        unit = intervals ? "units:semitone12TET" : "";
        minimum = *std::min_element(choiceValues.begin(), choiceValues.end());
        maximum = *std::max_element(choiceValues.begin(), choiceValues.end());
        // portValue() looks the default up in choiceValues, so the list and the enumeration flag
        // must be set before this.
        defaultValue = portValue(parameter.getDefaultValue());
        return;
    }

    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(&parameter))
    {
        const auto& range = ranged->getNormalisableRange();
        minimum = range.start;
        maximum = range.end;
        // Rounded as portValue() rounds, so that a parameter at its default compares equal to the
        // port's default.
        defaultValue = rounded(ranged->convertFrom0to1(ranged->getDefaultValue()));
        unit = unitTerm(unitOf(*ranged));
        // A logarithmic scale cannot reach 0: a skewed range that starts there stays linear.
        logarithmic = range.skew < 1.0f && range.start > 0.0f;
        return;
    }

    // A parameter of no known kind keeps the 0 to 1 range, and its normalised value is the port
    // value.
    defaultValue = parameter.getDefaultValue();
}

float Lv2PortMapping::portValue(float normalisedValue) const
{
    if (toggled)
        return normalisedValue >= 0.5f ? 1.0f : 0.0f;
    if (enumeration)
    {
        const auto last = static_cast<int>(choiceValues.size()) - 1;
        // With five choices last is 4, so 0.5 gives index 2; the limit keeps a normalised value
        // outside 0 to 1 within the list.
        const auto index = juce::jlimit(0, last, juce::roundToInt(normalisedValue * static_cast<float>(last)));
        return choiceValues[static_cast<size_t>(index)];
    }
    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(&parameter))
        return rounded(ranged->convertFrom0to1(normalisedValue));
    return normalisedValue;
}

float Lv2PortMapping::rounded(float value)
{
    // Zero has no logarithm to take a scale from, so it is returned as it is.
    if (value == 0.0f || !std::isfinite(value))
        return value;
    // The scale moves six digits in front of the decimal point. For 60.0000038 the logarithm's
    // floor is 1 and the scale 10^4: 600000.038 rounds to 600000, which gives 60.
    const auto scale = std::pow(10.0, 5.0 - std::floor(std::log10(std::abs(static_cast<double>(value)))));
    return static_cast<float>(std::round(static_cast<double>(value) * scale) / scale);
}

float Lv2PortMapping::normalised(float value) const
{
    if (toggled)
        return value >= 0.5f ? 1.0f : 0.0f;
    if (enumeration)
    {
        // The strict comparison leaves a tie with the earlier choice. For port values -12, 0 and
        // 7, a value of 4 is nearest to 7 and gives 2 / 2 = 1, while -6 lies midway between -12
        // and 0 and gives 0.
        size_t nearest = 0;
        for (size_t i = 1; i < choiceValues.size(); ++i)
            if (std::abs(choiceValues[i] - value) < std::abs(choiceValues[nearest] - value))
                nearest = i;
        // A single choice has no travel, and the test avoids dividing by zero.
        return choiceValues.size() > 1 ? static_cast<float>(nearest) / static_cast<float>(choiceValues.size() - 1) : 0.0f;
    }
    const auto clamped = juce::jlimit(minimum, maximum, value);
    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(&parameter))
        return ranged->convertTo0to1(clamped);
    return clamped;
}

juce::String lv2PortTurtle(const Lv2PortMapping& port, int index)
{
    juce::String text;
    text << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
         << "\t\tlv2:index " << index << " ;\n"
         << "\t\tlv2:symbol \"" << port.symbol << "\" ;\n"
         << "\t\tlv2:name \"" << port.name << "\" ;\n"
         << "\t\tlv2:default " << number(port.defaultValue) << " ;\n"
         << "\t\tlv2:minimum " << number(port.minimum) << " ;\n"
         << "\t\tlv2:maximum " << number(port.maximum) << " ;\n";
    if (port.unit.isNotEmpty())
        text << "\t\tunits:unit " << port.unit << " ;\n";

    juce::StringArray properties;
    if (port.toggled)
        properties.add("lv2:toggled");
    if (port.enumeration)
        properties.addArray({ "lv2:integer", "lv2:enumeration" });
    if (port.logarithmic)
        properties.add("pprop:logarithmic");
    if (!properties.isEmpty())
        text << "\t\tlv2:portProperty " << properties.joinIntoString(" , ") << " ;\n";

    // All points share one predicate: the first opens it, later ones follow a comma, and the last
    // closes it with a semicolon.
    for (size_t i = 0; i < port.scalePoints.size(); ++i)
        text << (i == 0 ? "\t\tlv2:scalePoint " : " , ") << "[ rdfs:label \"" << port.scalePoints[i].label
             << "\" ; rdf:value " << number(port.scalePoints[i].value) << " ]"
             << (i + 1 == port.scalePoints.size() ? " ;\n" : "");
    return text;
}

juce::String lv2ControlPortsTurtle(const juce::AudioProcessor& processor, int firstIndex)
{
    juce::String text;
    // Numbers follow the order of getParameters(), the order in which Lv2ControlPorts finds a
    // parameter from its port index. With firstIndex 4, three parameters become ports 4, 5 and 6.
    auto index = firstIndex;
    for (const auto* parameter : processor.getParameters())
        text << " , [\n" << lv2PortTurtle(Lv2PortMapping(*parameter), index++) << "\t]";
    return text;
}

juce::String lv2PresetPortValuesTurtle(const juce::AudioProcessor& processor)
{
    juce::StringArray values;
    for (const auto* parameter : processor.getParameters())
    {
        const Lv2PortMapping port(*parameter);
        values.add("[ lv2:symbol \"" + port.symbol + "\" ; pset:value " + number(port.portValue(parameter->getValue())) + " ]");
    }
    // Without parameters the whole statement is left out, as a predicate with no object is not
    // valid Turtle.
    return values.isEmpty() ? juce::String() : "\tlv2:port " + values.joinIntoString(" ,\n\t\t") + " ;\n";
}

} // namespace ambient

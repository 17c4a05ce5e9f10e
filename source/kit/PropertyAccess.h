// Typed access to component properties: a key's value is written and read as the type the key
// carries (PropertyKeys.h). A value of another type, or none, reads as the fallback.
#pragma once

#include "PropertyKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>

namespace tw
{

namespace detail
{
// For a StringArray this overload wins over the template below, so the list is stored as an array
// of strings, the form fromVar reads back through getArray.
inline juce::var toVar(const juce::StringArray& strings)
{
    juce::Array<juce::var> list;
    for (const auto& s : strings)
        list.add(s);
    return list;
}
template <typename T>
juce::var toVar(const T& value)
{
    return value;
}

// The stored type is tested before converting, because var itself turns nearly anything into a
// number: under an int key the string "3" reads as the fallback, while the double 2.7 reads as 2.
// A bool key refuses doubles, and a double key refuses bools.
template <typename T>
T fromVar(const juce::var& value, const T& fallback)
{
    if constexpr (std::is_same_v<T, bool>)
        return value.isBool() || value.isInt() || value.isInt64() ? static_cast<bool>(value) : fallback;
    else if constexpr (std::is_same_v<T, int>)
        return value.isInt() || value.isInt64() || value.isDouble() || value.isBool() ? static_cast<int>(value) : fallback;
    else if constexpr (std::is_same_v<T, double>)
        return value.isDouble() || value.isInt() || value.isInt64() ? static_cast<double>(value) : fallback;
    else if constexpr (std::is_same_v<T, juce::String>)
        return value.isString() ? value.toString() : fallback;
    else
    {
        // Reading a key of an unsupported type stops the build here.
        static_assert(std::is_same_v<T, juce::StringArray>);
        const auto* list = value.getArray();
        if (list == nullptr)
            return fallback;
        juce::StringArray strings;
        for (const auto& item : *list)
            strings.add(item.toString());
        return strings;
    }
}
} // namespace detail

// type_identity_t keeps the value out of template deduction, so T comes from the key alone and a
// literal converts to the key's type. Nothing is repainted; a caller whose drawing depends on the
// key does that.
template <typename T>
void setProperty(juce::NamedValueSet& properties, PropertyKey<T> key, const std::type_identity_t<T>& value)
{
    properties.set(key, detail::toVar(value));
}

template <typename T>
void setProperty(juce::Component& component, PropertyKey<T> key, const std::type_identity_t<T>& value)
{
    setProperty(component.getProperties(), key, value);
}

// Without a fallback argument a missing key reads as T{}: false, 0 or empty.
template <typename T>
T getProperty(const juce::NamedValueSet& properties, PropertyKey<T> key, const std::type_identity_t<T>& fallback = {})
{
    const auto* value = properties.getVarPointer(key);
    return value == nullptr ? fallback : detail::fromVar<T>(*value, fallback);
}

template <typename T>
T getProperty(const juce::Component& component, PropertyKey<T> key, const std::type_identity_t<T>& fallback = {})
{
    return getProperty(component.getProperties(), key, fallback);
}

// Tells only that the key is there; its value may still have a type that getProperty answers with
// the fallback.
template <typename T>
bool hasProperty(const juce::NamedValueSet& properties, PropertyKey<T> key)
{
    return properties.contains(key);
}

template <typename T>
bool hasProperty(const juce::Component& component, PropertyKey<T> key)
{
    return hasProperty(component.getProperties(), key);
}

} // namespace tw

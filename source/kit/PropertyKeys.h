// The component-property keys through which editors hand hints and identities to the kit's
// drawing and to the layout engine. The one list; the meaning of each is next to it, and each
// key carries the type of its value: write and read them with tw::setProperty and
// tw::getProperty (PropertyAccess.h), so that a writer and a reader cannot disagree on it. A key
// converts to the name JUCE's property set uses, for code that only asks whether it is there.
#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

template <typename T>
struct PropertyKey
{
    using Value = T;
    const char* name;
    operator juce::Identifier() const { return juce::Identifier(name); }
};

} // namespace tw

namespace tw::keys
{

inline constexpr PropertyKey<bool> onDark { "twOnDark" };                 // the component sits on dark
inline constexpr PropertyKey<int> darkTop { "twDarkTop" };                // height of a dark band at the top
inline constexpr PropertyKey<juce::String> helpName { "twHelpName" };     // name shown by the help bar
inline constexpr PropertyKey<juce::String> helpText { "twHelpText" };     // help sentence
inline constexpr PropertyKey<int> knobRole { "twKnobRole" };              // 0 large, 1 medium, 2 small
inline constexpr PropertyKey<int> knobPreviewState { "twKnobPreviewState" }; // 1 hover, 2 pressed, 3 focused (previews)
inline constexpr PropertyKey<double> varyRange { "twVaryRange" };         // Vary range 0..0.5
inline constexpr PropertyKey<double> varyLive { "twVaryLive" };           // current Vary offset -1..1
inline constexpr PropertyKey<bool> bypassed { "twBypassed" };             // value arc drawn grey
inline constexpr PropertyKey<bool> readableModulation { "twReadableModulation" };
inline constexpr PropertyKey<bool> bipolar { "bipolar" };                 // fill from the zero point
inline constexpr PropertyKey<double> modDepth { "modDepth" };             // fraction of the rotary span
inline constexpr PropertyKey<double> modValue { "modValue" };
inline constexpr PropertyKey<int> modColour { "modColour" };              // ARGB
inline constexpr PropertyKey<int> arcColour { "arcColour" };              // ARGB
inline constexpr PropertyKey<bool> lit { "lit" };                         // amber tint though not toggled
inline constexpr PropertyKey<bool> compactChoice { "twCompactChoice" };   // narrow margins
inline constexpr PropertyKey<bool> verbatimText { "twVerbatimText" };     // a button's text as written ("A→B")
inline constexpr PropertyKey<bool> iconPill { "twIconPill" };             // round pill behind an icon
inline constexpr PropertyKey<bool> boxed { "twBoxed" };                   // a boxed selector
inline constexpr PropertyKey<int> choiceValue { "twChoiceValue" };        // selected choice index
inline constexpr PropertyKey<juce::String> parameterID { "twParameterID" };
inline constexpr PropertyKey<juce::StringArray> parameterIDs { "twParameterIDs" };
inline constexpr PropertyKey<juce::String> layoutCell { "twLayoutCell" };
inline constexpr PropertyKey<bool> secondaryView { "twSecondaryView" };
inline constexpr PropertyKey<bool> focusFromKeys { "twFocusFromKeys" };   // focus rings show (the keyboard moved the focus)

} // namespace tw::keys

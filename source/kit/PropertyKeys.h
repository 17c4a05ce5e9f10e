// The component-property keys through which editors hand hints and identities to the kit's
// drawing and to the layout engine. The one list; the meaning of each is next to it.
#pragma once

namespace tw::keys
{

inline constexpr const char* onDark = "twOnDark";                 // bool: the component sits on dark
inline constexpr const char* darkTop = "twDarkTop";               // int: height of a dark band at the top
inline constexpr const char* helpName = "twHelpName";             // String: name shown by the help bar
inline constexpr const char* helpText = "twHelpText";             // String: help sentence
inline constexpr const char* knobRole = "twKnobRole";             // int: 0 large, 1 medium, 2 small
inline constexpr const char* knobPreviewState = "twKnobPreviewState"; // int: 1 hover, 2 pressed, 3 focused (previews)
inline constexpr const char* varyRange = "twVaryRange";           // double: Vary range 0..0.5
inline constexpr const char* varyLive = "twVaryLive";             // double: current Vary offset -1..1
inline constexpr const char* bypassed = "twBypassed";             // bool: value arc drawn grey
inline constexpr const char* readableModulation = "twReadableModulation"; // bool
inline constexpr const char* bipolar = "bipolar";                 // bool: fill from the zero point
inline constexpr const char* modDepth = "modDepth";               // double: fraction of the rotary span
inline constexpr const char* modValue = "modValue";               // double
inline constexpr const char* modColour = "modColour";             // int ARGB
inline constexpr const char* arcColour = "arcColour";             // int ARGB
inline constexpr const char* lit = "lit";                         // bool: amber tint though not toggled
inline constexpr const char* compactChoice = "twCompactChoice";   // bool: narrow margins
inline constexpr const char* iconPill = "twIconPill";             // bool: round pill behind an icon
inline constexpr const char* boxed = "twBoxed";                   // bool: a boxed selector
inline constexpr const char* choiceValue = "twChoiceValue";       // int: selected choice index
inline constexpr const char* parameterID = "twParameterID";       // String
inline constexpr const char* parameterIDs = "twParameterIDs";     // array of String
inline constexpr const char* layoutCell = "twLayoutCell";         // String
inline constexpr const char* secondaryView = "twSecondaryView";   // bool
inline constexpr const char* focusFromKeys = "twFocusFromKeys";   // bool: focus rings show (the keyboard moved the focus)

} // namespace tw::keys

// The kit's colours. Every painter of the kit, the editor shell, the layout engine and the
// product editor takes its colours from here.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw::palette
{

using Argb = juce::uint32;

constexpr Argb tooltipOutline = 0xFF0B0C0F;  // also dark glyphs on light badges
constexpr Argb window = 0xFF0C0D10;          // window background; top of the idle value pill
constexpr Argb tailPanelTop = 0xFF0D1013;
constexpr Argb well = 0xFF0F1013;            // recessed: linear-bar background, connected buttons
constexpr Argb thumbBottom = 0xFF111215;     // also dark text on bright custom buttons
constexpr Argb comboPressedTop = 0xFF131417;
constexpr Argb pillBottom = 0xFF131418;      // also tooltip background
constexpr Argb iconPillPressedBottom = 0xFF141519;
constexpr Argb panelBottom = 0xFF151417;
constexpr Argb raisedPressedTop = 0xFF15161A;
constexpr Argb widget = 0xFF17181C;          // alert-window and list-box backgrounds
constexpr Argb comboBottom = 0xFF18191D;     // also popup-menu background
constexpr Argb comboPressedBottom = 0xFF1A1B1F;
constexpr Argb iconPillBottom = 0xFF1A1B20;
constexpr Argb valuePillPressedBottom = 0xFF1C1510;
constexpr Argb raisedBottom = 0xFF1C1D22;
constexpr Argb panelTop = 0xFF1D1C1F;
constexpr Argb iconPillPressedTop = 0xFF1D1E22;
constexpr Argb highlightedFill = 0xFF1D1E23;
constexpr Argb menu = 0xFF24252B;            // buttons on dark, combo top, text-button background
constexpr Argb valuePillPressedTop = 0xFF2A1D14;
constexpr Argb track = 0xFF2A2B31;           // linear track, switch off, rotary outline, raised top
constexpr Argb thumbTop = 0xFF2B2C31;
constexpr Argb outline = 0xFF2D2E33;         // standard outline
constexpr Argb schemeOutline = 0xFF2E2F35;
constexpr Argb knobTrack = 0xFF363840;
constexpr Argb raisedOutline = 0xFF3A3A3D;
constexpr Argb switchBorderOff = 0xFF3E3D3C;
constexpr Argb thumbOutline = 0xFF55504A;
constexpr Argb hoverOutline = 0xFF6A5D50;
constexpr Argb dim = 0xFF6D665E;             // disabled text, inactive chip text
constexpr Argb varyGreen = 0xFF8FB88D;
constexpr Argb secondaryText = 0xFFA09689;   // units, section titles below level 1
constexpr Argb mutedOnDark = 0xFFA29684;
constexpr Argb deepAmber = 0xFFB0602C;
constexpr Argb accentAmber = 0xFFC9783F;     // fills, focus rings, switch on, menu highlight
constexpr Argb levelOneTitle = 0xFFCBB89F;
constexpr Argb labelText = 0xFFD0BFA6;       // labels, text boxes, combo arrow, icons
constexpr Argb valueArc = 0xFFD4874B;
constexpr Argb brandMark = 0xFFD9A679;
constexpr Argb lightAmber = 0xFFE6A56E;      // highlights, panel accent line
constexpr Argb valueNumbers = 0xFFEBD9C3;
constexpr Argb knobPointer = 0xFFECCFA6;
constexpr Argb defaultText = 0xFFEFE5D8;     // colour-scheme text, caret
constexpr Argb cream = 0xFFF3E7D8;           // text on dark, button, combo, popup, tooltip text
constexpr Argb black = 0xFF000000;
constexpr Argb white = 0xFFFFFFFF;

constexpr Argb sectionAccents[6] = { 0xFFA596D6, 0xFF79A8B8, 0xFF8FB88D, 0xFFEAA964, 0xFFDC8A88, 0xFFD2C08A };

// Colour c with its alpha replaced by round(255·a), clamped.
inline juce::Colour withAlpha(Argb c, float a)
{
    const auto alpha = juce::jlimit(0, 255, juce::roundToInt(255.0f * a));
    return juce::Colour((c & 0x00FFFFFFu) | (static_cast<juce::uint32>(alpha) << 24));
}

// Colour c with its alpha replaced by the byte a.
inline juce::Colour withAlphaByte(Argb c, juce::uint8 a)
{
    return juce::Colour((c & 0x00FFFFFFu) | (static_cast<juce::uint32>(a) << 24));
}

} // namespace tw::palette

// Which characters a font file can draw, read from its character map ('cmap', formats 4 and 12):
// the same answer on every system, whatever the system's font machinery would substitute. The
// header draws preset names in Archivo: a name with a character Archivo lacks would show a box.
#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// True when the font maps the character to a glyph. False for data without a usable map.
bool fontHasCharacter(const void* data, size_t size, juce::juce_wchar character);

// The characters of `text` (white space aside) that the editor's text fonts (Archivo Regular and
// Medium) cannot draw, each once, in order.
juce::String charactersTheFontsLack(const juce::String& text);

} // namespace tw

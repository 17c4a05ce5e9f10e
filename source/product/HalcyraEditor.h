// The reverb's editor: the layout-driven editor on the product's panel description, with the
// tail view in the Decay section and the shimmer interval enabled only while shimmer sounds.
#pragma once

#include "EffectLayoutEditor.h"
#include "Meters.h"

namespace halcyra
{

// What the help bar says over the tail view.
extern const char* const tailHelpName;
extern const char* const tailHelpText;

class Editor : public effect_layout::Editor
{
public:
    Editor(ambient::BaseProcessor& processor, Meters& meters);

    void updateDependentControls() override;

private:
    // The user's own setting, not the varied value: a Vary range on a shimmer of 0 must not make
    // the interval strip blink on and off.
    std::atomic<float>* shimmer = nullptr;
};

} // namespace halcyra

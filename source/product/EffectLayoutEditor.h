// The framework's layout-driven editor: solves a product's layout description, creates one
// control per parameter cell (knob, switch, choice strip or box by the parameter's kind and the
// cell), places every control and view on its cell, paints the panels, and refreshes itself every
// 33 ms (on the display's refresh) so that knob rings follow Vary and controls their dependencies. A product adds its views and
// dependency rules, then calls finishConstruction.
#pragma once

#include "framework/editor/Knob.h"

#include "framework/editor/EditorBase.h"
#include "kit/AnimatedComponent.h"
#include "kit/layout/LayoutDescription.h"
#include "kit/layout/LayoutEditor.h"

#include <map>
#include <memory>
#include <vector>

namespace effect_layout
{

class Editor : public ambient::EditorBase, public tw::layout::Editor
{
public:

    // Parameter ID -> the name its control shows instead of the parameter's.
    using DisplayNames = std::map<juce::String, juce::String>;

    Editor(ambient::BaseProcessor& processor, tw::layout::LayoutDescription description, const DisplayNames& names);
    ~Editor() override;

    const tw::layout::Result& getLayout() const override { return layout; }

    // The control or view placed on a cell, or null.
    juce::Component* findComponent(const juce::String& name) const;

    void layoutContent(juce::Rectangle<int> contentArea) override;
    void paintCachedContent(juce::Graphics& g, juce::Rectangle<int> contentArea) override;
    // Section by section in the layout's order: the section's dice, then its cells in layout order
    // (a knob by its dial, which takes the focus).
    std::vector<juce::Component*> contentReadingOrder() override;

    // Enables or disables controls that depend on other parameters; called on every tick.
    virtual void updateDependentControls();

    // One refresh tick, as the editor's refresh runs it every 33 ms, elapsed seconds after the
    // previous (open for tests): dependent controls, the knobs' Vary at every other tick, and the
    // animated views (which then repaint in the same frame as the knobs).
    void tick(double elapsed = tickSeconds);
    void refreshTick(double elapsed) override { tick(elapsed); }

protected:
    // Adds a view (a non-parameter cell such as a plot) under its cell name; the editor owns it.
    void addView(const juce::String& name, std::unique_ptr<juce::Component> view);

    // Installs the layout (dice, resize rules, size) and applies the dependency rules. The
    // product calls it last in its constructor.
    void finishConstruction();

private:
    void addParameterControl(const tw::layout::LayoutCell& cell, juce::RangedAudioParameter& parameter,
                             const DisplayNames& names);
    std::unique_ptr<juce::Component> makeChoice(const tw::layout::LayoutCell& cell, juce::AudioParameterChoice& choice);

    tw::layout::Result layout;
    tw::layout::Result::PageActivity pageActive;
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> comboAttachments;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::map<juce::String, juce::Component*> namedComponents;
    std::vector<ambient::Knob*> syncedKnobs; // owned by controls; their Vary sync runs in tick()
    std::vector<tw::AnimatedComponent*> animatedViews; // owned by controls; advanced in tick()
    int ticks = 0;
};

} // namespace effect_layout

// An editor on the common frame with a solved layout, for testing the frame before and besides
// the product's own editor: every parameter cell gets the framework's control for its kind,
// tagged with its layout identity, every other cell a plain named component; the panels are
// painted into the cached frame.
#pragma once

#include "framework/editor/EditorBase.h"

#include <map>
#include <memory>

namespace test
{

class LayoutTestEditor : public ambient::EditorBase
{
public:
    LayoutTestEditor(ambient::BaseProcessor& owner, tw::layout::Result layout);
    ~LayoutTestEditor() override;

    void layoutContent(juce::Rectangle<int> contentArea) override;
    void paintCachedContent(juce::Graphics& g, juce::Rectangle<int> contentArea) override;

    const tw::layout::Result& getLayout() const { return layout; }
    juce::Component* cellComponent(const juce::String& cellName);

private:
    tw::layout::Result layout;
    std::map<juce::String, std::unique_ptr<juce::Component>> cells;
};

// The reverb's own layout, solved.
tw::layout::Result reverbLayout();

// A solved layout of one section of the given design size, for header tests.
tw::layout::Result plainLayout(int width, int height);

} // namespace test

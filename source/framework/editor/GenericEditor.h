// The framework's editor for a product without an editor of its own: one control per ranged
// parameter in a centred grid (a choice box, a switch or a knob by the parameter's kind) under
// the common frame.
#pragma once

#include "EditorBase.h"

#include <memory>
#include <vector>

namespace ambient
{

class GenericEditor : public EditorBase
{
public:
    explicit GenericEditor(BaseProcessor& processor);
    ~GenericEditor() override;

    void layoutContent(juce::Rectangle<int> contentArea) override;
    // The grid in reading order, a knob by its dial and a choice by its box.
    std::vector<juce::Component*> contentReadingOrder() override;

    int getColumns() const { return columns; }
    int getRows() const { return rows; }
    const std::vector<std::unique_ptr<juce::Component>>& getControls() const { return controls; }

    // Grid columns for n controls.
    static int columnsFor(int numControls);

private:
    std::vector<std::unique_ptr<juce::Component>> controls;
    int columns = 1, rows = 1;
};

} // namespace ambient

/*
 * Builds an editor straight from a processor's parameter list and lays its controls out row by
 * row. The constructor makes and owns one control per ranged parameter, then fixes the grid and
 * the design size from their number. layoutContent and contentReadingOrder later walk the same
 * vector, so screen position and focus order both follow parameter order.
 */
#include "GenericEditor.h"

#include "Knob.h"
#include "MixLockButton.h"
#include "ParamButton.h"
#include "ParamChoice.h"
#include "framework/processor/BaseProcessor.h"

namespace ambient
{

namespace
{
constexpr float cellWidth = 104.0f, cellHeight = 122.0f;

std::unique_ptr<juce::Component> makeControl(BaseProcessor& processor, juce::RangedAudioParameter& parameter)
{
    // The kind of parameter decides the control. Whatever is neither a choice nor a bool, such as
    // a float or an int, falls through to a knob.
    const auto id = parameter.getParameterID();
    if (dynamic_cast<juce::AudioParameterChoice*>(&parameter) != nullptr)
        return std::make_unique<ParamChoice>(processor, id); // with its caption's name and help
    if (dynamic_cast<juce::AudioParameterBool*>(&parameter) != nullptr)
        return std::make_unique<ParamButton>(processor, id, juce::String());
    auto knob = std::make_unique<Knob>(processor, id, juce::String());
    if (id == SoundSession::lockedParameter)
        knob->setCornerButton(std::make_unique<MixLockButton>(processor)); // the mix lock's toggle
    return knob;
}
} // namespace

// Five controls give 4 columns and so 2 rows; eleven give 6 columns, again 2 rows. The result is
// at least 1 even for no controls, because the constructor and layoutContent divide by it.
int GenericEditor::columnsFor(int numControls)
{
    if (numControls <= 4)
        return std::max(numControls, 1);
    if (numControls <= 8)
        return 4;
    if (numControls <= 10)
        return 5;
    return 6;
}

GenericEditor::GenericEditor(BaseProcessor& p) : EditorBase(p)
{
    for (auto* parameter : p.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
        {
            auto control = makeControl(p, *ranged);
            addAndMakeVisible(*control);
            controls.push_back(std::move(control));
        }
    }

    const auto n = static_cast<int>(controls.size());
    columns = columnsFor(n);
    rows = (n + columns - 1) / columns;
    // With at most 6 columns the grid needs 6 * 104 + 44 = 668 units, so 900 wins and the grid is
    // centred in the spare width.
    setDesignSize(std::max(900, 104 * columns + 44), 122 * rows + 102);
}

GenericEditor::~GenericEditor()
{
    controls.clear();
}

void GenericEditor::layoutContent(juce::Rectangle<int> area)
{
    if (controls.empty())
        return;

    const auto s = getScale();
    const auto inset = static_cast<int>(5.0f * s);
    const auto width = std::max(0, static_cast<int>(cellWidth * s) - 2 * inset);
    const auto height = std::max(0, static_cast<int>(cellHeight * s) - 2 * inset);
    const auto gridLeft = (static_cast<float>(area.getWidth()) - static_cast<float>(columns) * cellWidth * s) * 0.5f
                          + static_cast<float>(area.getX());

    for (size_t k = 0; k < controls.size(); ++k)
    {
        // Positions are worked out afresh from the grid's origin, so truncation does not add up
        // across cells. At scale 1, row 1 starts 16 + 122 + 5 = 143 below the area's top.
        const auto row = static_cast<int>(k) / columns, column = static_cast<int>(k) % columns;
        const auto x = static_cast<int>(gridLeft + static_cast<float>(column) * cellWidth * s) + inset;
        const auto y = static_cast<int>(static_cast<float>(area.getY()) + 16.0f * s + cellHeight * s * static_cast<float>(row))
                       + inset;
        auto& control = *controls[k];

        auto controlHeight = height;
        if (dynamic_cast<ParamButton*>(&control) != nullptr)
            controlHeight = static_cast<int>(30.0f * s);
        else if (dynamic_cast<ParamChoice*>(&control) != nullptr)
            controlHeight = static_cast<int>(54.0f * s);
        // Lower controls sit in the middle of their cell: at scale 1 a button 30 high in the 112
        // available moves down by 41.
        control.setBounds(x, y + (height - controlHeight) / 2, width, controlHeight);
    }
}

std::vector<juce::Component*> GenericEditor::contentReadingOrder()
{
    // The pointers are borrowed from controls and last only as long as the editor.
    std::vector<juce::Component*> order;
    for (auto& control : controls)
    {
        if (auto* knob = dynamic_cast<Knob*>(control.get()))
        {
            order.push_back(&knob->getSlider());
            if (auto* corner = knob->getCornerButton())
                order.push_back(corner);
        }
        else if (auto* choice = dynamic_cast<ParamChoice*>(control.get()))
            order.push_back(&choice->getComboBox());
        else
            order.push_back(control.get());
    }
    return order;
}

// The base's editor for a product without one of its own. Defined with the editor, so that the
// processor's sources need no editor header.
juce::AudioProcessorEditor* BaseProcessor::createEditor()
{
    // The caller takes ownership, as JUCE expects of createEditor.
    return new GenericEditor(*this);
}

} // namespace ambient

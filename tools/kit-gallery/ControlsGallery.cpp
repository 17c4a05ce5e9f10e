/*
 * Builds real sliders, buttons and boxes, places them by hand and paints them straight into the
 * given graphics context, with no window. `drawControls` sets up a root that carries the look and
 * feel and two layers that differ only in their `onDark` property, then hands the layers to one
 * function per band. Each function parents its components to a layer before painting, because that
 * is how they find the look and feel, and destroys them on return, which also takes them off the
 * layer.
 */
#include "ControlsGallery.h"

#include "framework/editor/Knob.h"
#include "framework/editor/ParamButton.h"
#include "framework/editor/ParamChoice.h"
#include "kit/ChoiceButtons.h"
#include "kit/Fonts.h"
#include "kit/IconButton.h"
#include "kit/Palette.h"
#include "kit/PropertyKeys.h"
#include "product/Halcyra.h"

namespace gallery
{

namespace
{
void caption(juce::Graphics& g, int x, int y, const juce::String& text)
{
    g.setColour(juce::Colour(tw::palette::secondaryText));
    g.setFont(tw::archivoFont(11.0f));
    g.drawText(text, x, y, 700, 14, juce::Justification::centredLeft, false);
}

// Paints a component (already a child of a parent with the look and feel) at its own bounds.
void paintChild(juce::Graphics& g, juce::Component& component)
{
    // Undoes the translation on return, so the next child starts again from the gallery's origin.
    const juce::Graphics::ScopedSaveState saved(g);
    // `paintEntireComponent` draws from the component's own top left corner. The position in the
    // parent equals the position in the gallery only because root and layers all sit at 0, 0.
    g.addTransform(juce::AffineTransform::translation(component.getPosition().toFloat()));
    component.paintEntireComponent(g, false);
}

// Owns the sliders until they are painted. They are held by pointer, so a reference returned by
// `add` stays valid when the vector grows.
struct Knobs
{
    explicit Knobs(juce::Component& p) : parent(p) {}

    juce::Slider& add(int x, int y, int size, double value, std::initializer_list<std::pair<juce::Identifier, juce::var>> properties,
                      double minimum = 0.0, bool enabled = true)
    {
        auto& slider = *sliders.emplace_back(std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag,
                                                                           juce::Slider::NoTextBox));
        parent.addAndMakeVisible(slider);
        // The range comes before the value, since a slider clamps to its range: -1 would end up as
        // 0 otherwise.
        slider.setRange(minimum, 1.0);
        slider.setValue(value, juce::dontSendNotification);
        // The middle of the range in both cases: 0 for -1 to 1, 0.5 for 0 to 1.
        slider.setDoubleClickReturnValue(true, minimum < 0.0 ? 0.0 : 0.5);
        slider.setEnabled(enabled);
        for (const auto& [key, v] : properties)
            slider.getProperties().set(key, v);
        slider.setBounds(x, y, size, size);
        return slider;
    }

    juce::Component& parent;
    std::vector<std::unique_ptr<juce::Slider>> sliders;
};

void drawKnobStates(juce::Graphics& g, juce::Component& parent)
{
    caption(g, 12, controlsTop, "Knobs by role (large, medium, small): idle, hover, pressed, focused, disabled, bypassed");
    Knobs knobs(parent);
    const int sizes[] = { 60, 46, 34 };
    int y = controlsTop + 18;
    for (int role = 0; role < 3; ++role)
    {
        for (int state = 0; state < 6; ++state)
        {
            // Centres smaller knobs in a 60 px column: size 34 is shifted by 13, so state 2 lands
            // at 12 + 144 + 13 = 169.
            const auto x = 12 + state * 72 + (60 - sizes[role]) / 2;
            auto& slider = knobs.add(x, y, sizes[role], 0.62, { { tw::keys::knobRole, role } }, 0.0, state != 4);
            // Hover, pressed and focused are asked for by property, as no mouse or keyboard
            // reaches these sliders. Disabled (4) is the component's real state, and bypassed (5)
            // has its own key.
            if (state >= 1 && state <= 3)
                slider.getProperties().set(tw::keys::knobPreviewState, state);
            if (state == 5)
                slider.getProperties().set(tw::keys::bypassed, true);
        }
        // Rows start at 498, 566 and 620; the last ends at 654, just above the next caption at
        // 664.
        y += sizes[role] + 8;
    }

    caption(g, 460, controlsTop, "Vary band, bipolar (centre, minimum), modulation");
    const auto top = controlsTop + 18;
    knobs.add(460, top, 60, 0.55, { { tw::keys::varyRange, 0.22 }, { tw::keys::varyLive, 0.6 } });
    knobs.add(518, top, 60, 0.0, {}, -1.0);
    knobs.add(576, top, 60, -1.0, {}, -1.0);
    knobs.add(634, top, 60, 0.4, { { tw::keys::modDepth, 0.3 }, { tw::keys::modValue, 0.5 } });
    knobs.add(692, top, 60, 0.4, { { tw::keys::modDepth, 0.01 }, { tw::keys::modValue, 1.0 }, { tw::keys::readableModulation, true } });
    for (auto& slider : knobs.sliders)
        paintChild(g, *slider);
}

void drawArrangements(juce::Graphics& g, juce::Component& parent)
{
    const auto top = controlsTop + 184;
    caption(g, 12, top, "Cell knobs (idle, hover, pressed, at minimum), a free knob, a choice strip, parameter buttons, a choice box");

    // Declared before the controls built on it, so it is destroyed after them.
    halcyra::Halcyra processor;
    std::vector<std::unique_ptr<ambient::Knob>> knobs;
    const std::pair<const char*, int> cells[] = { { "decay", 0 }, { "size", 1 }, { "mix", 2 }, { "shimmer", 0 } };
    for (size_t i = 0; i < std::size(cells); ++i)
    {
        auto& knob = *knobs.emplace_back(std::make_unique<ambient::Knob>(processor, cells[i].first, ""));
        parent.addAndMakeVisible(knob);
        knob.setCellMetrics(ambient::knobMetrics(0), 112.0f);
        knob.getLabel().setVisible(false);
        knob.getSlider().getProperties().set(tw::keys::knobRole, 0);
        if (cells[i].second != 0)
            knob.getSlider().getProperties().set(tw::keys::knobPreviewState, cells[i].second);
        knob.setBounds(12 + static_cast<int>(i) * 112, top + 18, 112, 104);
    }
    auto& free = *knobs.emplace_back(std::make_unique<ambient::Knob>(processor, "predelay", ""));
    parent.addAndMakeVisible(free);
    free.setBounds(464, top + 20, 80, 100);

    auto& interval = *processor.getParameterState().getParameter("interval");
    // The parameter takes 0 to 1, so choice index 1 is converted first. Set before the strip and
    // the choice box are made, as both show this parameter.
    interval.setValueNotifyingHost(interval.convertTo0to1(1.0f)); // "+7"
    tw::ChoiceButtons intervals({ "+12", "+7", "+19", "+24", "-12" }, false);
    parent.addAndMakeVisible(intervals);
    intervals.attach(interval, "");
    intervals.setBounds(560, top + 22, 188, 24);

    ambient::ParamButton freezeOff(processor, "freeze", ""), freezeOn(processor, "freeze", "Hold");
    parent.addAndMakeVisible(freezeOff);
    parent.addAndMakeVisible(freezeOn);
    // Changes this button alone. Both buttons name the same parameter, so a notification could
    // reach `freezeOff` too.
    freezeOn.setToggleState(true, juce::dontSendNotification);
    freezeOff.setBounds(560, top + 54, 90, 24);
    freezeOn.setBounds(658, top + 54, 90, 24);

    ambient::ParamChoice choice(processor, "interval");
    parent.addAndMakeVisible(choice);
    choice.setBounds(560, top + 84, 120, 36);

    for (auto& knob : knobs)
        paintChild(g, *knob);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (juce::Component* c : { static_cast<juce::Component*>(&intervals), static_cast<juce::Component*>(&freezeOff),
                                static_cast<juce::Component*>(&freezeOn), static_cast<juce::Component*>(&choice) })
        paintChild(g, *c);
}

void drawIcons(juce::Graphics& g, juce::Component& light, juce::Component& dark)
{
    const auto top = controlsTop + 322;
    caption(g, 12, top, "Icons at 20 and 28 px, off dark (the pill from 21 px) and on dark");
    g.setColour(juce::Colour(tw::palette::well));
    // Filled before the icons are painted, or it would cover the second row. It spans 852 to 900,
    // the gallery's bottom edge.
    g.fillRect(0, top + 50, 760, 48);

    std::vector<std::unique_ptr<tw::IconButton>> icons;
    for (int row = 0; row < 2; ++row)
    {
        auto& parent = row == 0 ? light : dark;
        const auto y = top + 18 + row * 50;
        // Relies on `unlocked` being the highest kind. The spacing has room for fifteen: a
        // sixteenth small icon would run into the large ones at 376.
        for (int kind = 0; kind <= tw::IconKind::unlocked; ++kind)
        {
            auto& small = *icons.emplace_back(std::make_unique<tw::IconButton>("icon", kind));
            parent.addAndMakeVisible(small);
            small.setBounds(10 + kind * 24, y + 4, 20, 20);
            auto& large = *icons.emplace_back(std::make_unique<tw::IconButton>("icon", kind));
            parent.addAndMakeVisible(large);
            large.setBounds(376 + kind * 25, y, 28, 28);
        }
    }
    for (auto& icon : icons)
        paintChild(g, *icon);
}
} // namespace

void drawControls(juce::Graphics& g, ambient::LookAndFeel& lookAndFeel)
{
    juce::Component root, light, dark;
    root.setLookAndFeel(&lookAndFeel);
    root.setBounds(0, 0, 760, controlsTop + controlsHeight);
    for (auto* layer : { &light, &dark })
    {
        root.addAndMakeVisible(*layer);
        layer->setBounds(root.getLocalBounds());
    }
    light.getProperties().set(tw::keys::onDark, false);
    dark.getProperties().set(tw::keys::onDark, true);

    drawKnobStates(g, light);
    drawArrangements(g, light);
    drawIcons(g, light, dark);
    // Lets go of the caller's look and feel, after every component that drew with it is gone.
    root.setLookAndFeel(nullptr);
}

} // namespace gallery

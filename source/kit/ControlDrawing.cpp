// The kit's drawing of JUCE's standard controls other than buttons (ButtonDrawing.cpp): combo
// boxes, labels and slider text boxes, linear sliders and the popup-menu background. Stateless:
// every paint reads the control's state and properties afresh.
#include "LookAndFeel.h"

#include "ComponentHints.h"
#include "DrawingHelpers.h"
#include "Fonts.h"

namespace tw
{

using namespace drawing;

// Paints the box's face, arrow and focus ring; the chosen text is a child label that
// positionComboBoxText places. On a dark surface the face is flat, elsewhere it is a raised
// gradient with a shadow and an outline.
void LookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool down, int, int, int, int, juce::ComboBox& box)
{
    if (width <= 0 || height <= 0)
        return;

    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // The radius follows the height up to 5 pixels: a 10 pixel box gets 3, a 24 pixel box would
    // get 7.2 and is held at 5.
    const auto r = std::min(0.3f * h, 5.0f);
    // Dims the face, shadow, outline and arrow of a disabled box alike; the focus ring at the end
    // does not use it.
    const auto m = box.isEnabled() ? 1.0f : 0.45f;
    const auto dark = isOnDark(box);
    const auto hovered = box.isMouseOverOrDragging(true);

    if (dark)
    {
        auto face = colour(palette::menu);
        // Pressed is tested before hovered, because a box being pressed usually has the mouse over
        // it as well.
        face = down ? face.brighter(0.1f) : (hovered ? face.brighter(0.06f) : face);
        g.setColour(timesAlpha(face, m));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, r);
    }
    else
    {
        // The face is a pixel shorter than the half-pixel inset alone would make it, which leaves
        // room for the shadow one pixel lower. At height 24, b is 22: the face runs from 0.5 to
        // 22.5 and the shadow from 1.5 to 23.5. The limits keep a 1 pixel box from getting
        // negative sizes.
        const auto w1 = std::max(w - 1.0f, 0.0f);
        const auto b = std::max(std::max(h - 1.0f, 0.0f) - 1.0f, 0.0f);
        g.setColour(juce::Colours::black.withAlpha(0.32f * m));
        g.fillRoundedRectangle(0.5f, 1.5f, w1, b, r);
        g.setGradientFill(vertical(timesAlpha(colour(down ? palette::comboPressedTop : palette::menu), m), 0.5f,
                                   timesAlpha(colour(down ? palette::comboPressedBottom : palette::comboBottom), m), b + 0.5f));
        g.fillRoundedRectangle(0.5f, 0.5f, w1, b, r);
        g.setColour(timesAlpha(hovered ? palette::withAlphaByte(palette::hoverOutline, 0xB2) : colour(palette::raisedOutline), m));
        // Inset half a pixel from the face, so that the 1 pixel stroke ends on the face's edge
        // instead of spilling over the shadow.
        g.drawRoundedRectangle(1.0f, 1.0f, std::max(w1 - 1.0f, 0.0f), std::max(b - 1.0f, 0.0f), r, 1.0f);
    }

    // Narrow boxes go without an arrow: at height 24 it needs a width of at least 57.6.
    // positionComboBoxText makes the same test to reserve the space, so the two must change
    // together.
    if (w >= 2.4f * h)
    {
        g.setColour(timesAlpha(colour(dark ? palette::cream : palette::labelText), m));
        const auto a = std::min(0.3f * h, 8.0f);
        const auto ax = w - a - 6.0f;
        juce::Path arrow;
        arrow.startNewSubPath(ax - 0.42f * a, h * 0.5f - 0.2f * a);
        arrow.lineTo(ax, h * 0.5f + 0.22f * a);
        arrow.lineTo(ax + 0.42f * a, h * 0.5f - 0.2f * a);
        g.strokePath(arrow, juce::PathStrokeType(1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // An editable box has the keyboard focus in its child text editor, so focus in a child counts
    // here too.
    if (showsFocus(box, true))
    {
        g.setColour(colour(palette::accentAmber));
        g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), r, 1.2f);
    }
}

void LookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth(), h = box.getHeight();
    // The same width test as in drawComboBox. A 100 by 24 box reserves 20 pixels for the arrow and
    // has margins of 8, which leaves a label 64 wide.
    const auto arrowSpace = static_cast<float>(w) >= 2.4f * static_cast<float>(h) ? std::min(h + 2, 20) : 0;
    const auto margin = std::min(w / 10, 8);
    const auto centred = box.getJustificationType().testFlags(juce::Justification::horizontallyCentred);
    // Centred text moves right by half the arrow space, which puts the label's middle at the box's
    // middle: in the 100 pixel box the label runs from 18 to 82.
    label.setBounds(margin + (centred ? arrowSpace / 2 : 0), 0, std::max(w - 2 * margin - arrowSpace, 0), h);
    label.setFont(getComboBoxFont(box));
    // Setting the colour on the label itself also makes drawLabel treat it as specified and leave
    // the drawing to JUCE.
    label.setColour(juce::Label::textColourId, colour(palette::cream));
    label.setBorderSize({});
}

void LookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // During editing the label's text editor shows the text, so the text must not be painted here
    // as well.
    if (label.isBeingEdited())
    {
        juce::LookAndFeel_V2::drawLabel(g, label);
        return;
    }

    const auto area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    // A slider's value box is recognised by its parent. It keeps the height of its own font but is
    // drawn in the mono face, on as many lines as fit and at least one: an area 30 high with a
    // 12.5 font gives two.
    if (dynamic_cast<juce::Slider*>(label.getParentComponent()) != nullptr)
    {
        const auto font = monoFont(getLabelFont(label).getHeight(), false);
        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        g.setFont(font);
        g.drawFittedText(label.getText(), area, label.getJustificationType(),
                         std::max(1, static_cast<int>(static_cast<float>(area.getHeight()) / font.getHeight())),
                         label.getMinimumHorizontalScale());
    }
    else if (isOnDark(label) && !label.isColourSpecified(juce::Label::textColourId))
    {
        // Cream replaces only the default text colour; a label with a colour of its own goes to
        // JUCE's drawing below.
        g.setColour(colour(palette::cream).withMultipliedAlpha(alpha));
        g.setFont(getLabelFont(label));
        g.drawFittedText(label.getText(), area, label.getJustificationType(), 1, label.getMinimumHorizontalScale());
    }
    else
    {
        juce::LookAndFeel_V2::drawLabel(g, label);
    }
}

juce::Label* LookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox(slider);
    // drawLabel reads this height back when it paints the box, so the size is set here and the
    // face in both places.
    label->setFont(monoFont(12.5f, false));
    label->setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::outlineWhenEditingColourId, colour(palette::accentAmber));
    return label;
}

// Bars are drawn as a filled box, sliders with two or three values are left to JUCE, and the rest
// get a track, a fill and one thumb. The positions passed in are pixel coordinates, not values.
void LookAndFeel::drawLinearSlider(juce::Graphics& g, int xi, int yi, int wi, int hi, float pos, float minPos, float maxPos,
                                   juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto x = static_cast<float>(xi), y = static_cast<float>(yi), w = static_cast<float>(wi), h = static_cast<float>(hi);
    const auto disabledAlpha = slider.isEnabled() ? 1.0f : 0.5f;
    const auto fill = (slider.isColourSpecified(juce::Slider::trackColourId) ? slider.findColour(juce::Slider::trackColourId)
                                                                               : colour(palette::accentAmber))
                          .withMultipliedAlpha(disabledAlpha);

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        const auto dark = isOnDark(slider);
        g.setColour(colour(dark ? palette::menu : palette::well));
        g.fillRoundedRectangle(x, y, w, h, 4.0f);
        {
            const juce::Graphics::ScopedSaveState saved(g);
            // A horizontal bar fills from the left edge to pos, a vertical one from pos down to
            // the bottom, since y grows downwards.
            const auto filled = style == juce::Slider::LinearBar ? juce::Rectangle<float>(x, y, pos - x, h)
                                                                 : juce::Rectangle<float>(x, pos, w, y + h - pos);
            // Clipping a full-size rounded rectangle keeps the bar's own corners and gives the
            // fill a straight end at pos. The saved state lifts the clip again before the outline
            // is drawn, which would otherwise be cut off there too.
            g.reduceClipRegion(filled.toNearestInt());
            g.setColour(slider.isColourSpecified(juce::Slider::trackColourId) ? fill : palette::withAlphaByte(palette::accentAmber, 0x8C).withMultipliedAlpha(disabledAlpha));
            g.fillRoundedRectangle(x, y, w, h, 4.0f);
        }
        g.setColour(dark ? juce::Colours::black.withAlpha(0.3f) : colour(palette::outline));
        g.drawRoundedRectangle(x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 4.0f, 1.0f);
        return;
    }

    if (slider.isTwoValue() || slider.isThreeValue())
    {
        juce::LookAndFeel_V4::drawLinearSlider(g, xi, yi, wi, hi, pos, minPos, maxPos, style, slider);
        return;
    }

    // Any style other than LinearHorizontal that gets this far is laid out as vertical.
    const auto horizontal = style == juce::Slider::LinearHorizontal;
    const auto track = horizontal ? juce::Rectangle<float>(x, y + h * 0.5f - 2.0f, w, 4.0f) : juce::Rectangle<float>(x + w * 0.5f - 2.0f, y, 4.0f, h);
    g.setColour(colour(palette::track));
    g.fillRoundedRectangle(track, 2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    g.drawRoundedRectangle(track, 2.0f, 0.75f);

    const auto range = slider.getRange();
    // Unless the property decides, a range with zero strictly inside it is bipolar: -12 to 12 is,
    // 0 to 1 is not. A bipolar fill grows from zero, any other from the low end.
    const auto bipolar = getProperty(slider, keys::bipolar, range.getStart() < 0.0 && range.getEnd() > 0.0);
    const auto zeroProportion = static_cast<float>(slider.valueToProportionOfLength(0.0));
    juce::Rectangle<float> filled;
    if (horizontal)
    {
        // With x 0, width 200 and a linear range of -12 to 12, zero lies at 100; a pos of 60 then
        // fills from 60 over a length of 40.
        const auto zero = x + w * zeroProportion;
        const auto from = bipolar ? std::min(pos, zero) : x;
        const auto length = bipolar ? std::abs(pos - zero) : std::abs(pos - x);
        filled = { from, track.getY(), length, 4.0f };
    }
    else
    {
        const auto zero = (y + h) - h * zeroProportion;
        filled = bipolar ? juce::Rectangle<float>(track.getX(), std::min(pos, zero), 4.0f, std::abs(pos - zero))
                         : juce::Rectangle<float>(track.getX(), pos, 4.0f, y + h - pos);
    }
    g.setColour(fill);
    g.fillRoundedRectangle(filled, 2.0f);

    // The thumb is 9 pixels long and centred on pos. Across the track it is 16 pixels, or the
    // slider's whole thickness when that is less.
    const auto thumb = horizontal ? juce::Rectangle<float>(pos - 4.5f, y + h * 0.5f - std::min(h, 16.0f) * 0.5f, 9.0f, std::min(h, 16.0f))
                                  : juce::Rectangle<float>(x + w * 0.5f - std::min(w, 16.0f) * 0.5f, pos - 4.5f, std::min(w, 16.0f), 9.0f);
    g.setColour(palette::withAlphaByte(palette::black, 0xB4));
    g.fillRoundedRectangle(thumb.translated(0.0f, 1.0f), 3.0f);
    g.setGradientFill(vertical(colour(palette::thumbTop), thumb.getY(), colour(palette::thumbBottom), thumb.getBottom()));
    g.fillRoundedRectangle(thumb, 3.0f);
    g.setColour(colour(slider.isMouseOver() ? palette::hoverOutline : palette::thumbOutline));
    g.drawRoundedRectangle(thumb.reduced(0.5f), 3.0f, 1.0f);

    // Asks about the slider's own focus, not that of a child such as its text box.
    if (showsFocus(slider, false))
    {
        g.setColour(colour(palette::accentAmber));
        g.drawRoundedRectangle(thumb.expanded(1.5f), 3.5f, 1.0f);
    }
}

juce::Label* LookAndFeel::createComboBoxTextBox(juce::ComboBox& box)
{
    auto* label = juce::LookAndFeel_V4::createComboBoxTextBox(box);
    // Clicks on the box mostly land on this label, so it has to follow the box's choice about
    // taking the focus. The setting is read once, when the label is made.
    label->setMouseClickGrabsKeyboardFocus(box.getMouseClickGrabsKeyboardFocus());
    return label;
}

void LookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    // The fill goes through findColour and can be overridden like any JUCE colour, while the
    // outline comes straight from the palette.
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
    g.setColour(colour(palette::outline));
    g.drawRect(0, 0, width, height, 1);
}

} // namespace tw

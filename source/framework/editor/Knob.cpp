/*
 * Joins a rotary slider to one processor parameter and shows its name, value and random range.
 * Dial moves reach the parameter through the slider attachment, typed text through
 * applyTypedValue, and range edits go to the vary modulator through callbacks set in connectVary.
 * There are two layouts: the plain one puts a label under the dial, while cell mode, switched on
 * by setCellMetrics, scales design metrics to the knob's width and paints the name and value pill
 * itself. hasValueRow decides whether a cell has room for the pill, and layout, painting and hit
 * bounds all ask it so that they agree.
 */
#include "Knob.h"

#include "EditorBase.h"
#include "KnobMenu.h"
#include "framework/processor/ParameterFactory.h"
#include "framework/processor/TypedValue.h"
#include "framework/processor/BaseProcessor.h"
#include "kit/Fonts.h"
#include "kit/HelpTexts.h"
#include "kit/KnobCaption.h"
#include "kit/Palette.h"
#include "kit/layout/LayoutNumbers.h"

namespace ambient
{

namespace
{
constexpr juce::uint32 captionColour = 0xFFD0BFA6;
constexpr juce::uint32 captionHoverColour = 0xFFF3E7D8;

// Ties go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
int roundEven(float value)
{
    return tw::layout::detail::toIntSaturated(tw::layout::detail::roundHalfEven(value));
}
} // namespace

// Sizes are in design units, multiplied by cellScale() when used. A role other than 1 or 2 gets
// the largest set.
KnobMetrics knobMetrics(int role)
{
    switch (role)
    {
        case 1: return { 46.0f, 84.0f, 90.0f, 4.0f, 53.0f, 14.0f, 70.0f, 17.0f };
        case 2: return { 34.0f, 64.0f, 76.0f, 3.0f, 40.0f, 14.0f, 58.0f, 16.0f };
        default: return { 60.0f, 112.0f, 104.0f, 4.0f, 67.0f, 14.0f, 84.0f, 17.0f };
    }
}

Knob::Knob(BaseProcessor& owner, const juce::String& paramID, const juce::String& labelText)
    : processor(owner), parameter(owner.getParameterState().getParameter(paramID))
{
    name = labelText.isNotEmpty() ? labelText : (parameter != nullptr ? parameter->getName(32) : juce::String());

    label.setText(name, juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colour(captionColour));
    label.setInterceptsMouseClicks(false, false);

    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    slider.setName(name);

    // An unknown parameter ID leaves a disabled dial with its label: no attachment, listeners,
    // value entry or timer. Other methods therefore check parameter before using it.
    if (parameter == nullptr)
    {
        setEnabled(false);
        addAndMakeVisible(label);
        addAndMakeVisible(slider);
        return;
    }

    attachment = std::make_unique<juce::SliderParameterAttachment>(*parameter, slider, processor.getParameterState().undoManager);
    // The slider works in the parameter's own units, while getDefaultValue() is normalised to
    // 0..1, hence the conversion.
    slider.setDoubleClickReturnValue(true, parameter->convertFrom0to1(parameter->getDefaultValue()));

    slider.addListener(this);
    slider.addMouseListener(this, false);

    // A negative slot means the parameter cannot be varied; the range callbacks then stay unset
    // and the help text leaves out the Alt+drag hint.
    const auto slot = processor.getVaryModulator().indexOf(paramID);
    if (slot >= 0)
        connectVary(processor, slot);

    const auto help = tw::lookupHelpText(processor.getProductKey(), paramID);
    tw::setHelp(*this, name, slot >= 0 ? help + " (Alt+drag: random range)" : help);

    tw::setHelp(valueEntry, name, "Click to type a value: Return applies it, Escape cancels");
    // Added hidden: resized() shows it once the knob is in cell mode and has a value row.
    addChildComponent(valueEntry);

    // Keys: each edit one undo step; Return types a value where the knob shows its pill.
    slider.runEdits = [this](const std::function<void()>& edit) { processor.performUndoable(edit); };
    slider.onReturnKey = [this] {
        if (valueEntry.isVisible())
            valueEntry.open(true);
    };
    slider.onContextMenu = [this](std::optional<juce::Point<int>> clickedAt) { KnobMenu::show(*this, clickedAt); };

    addAndMakeVisible(label);
    addAndMakeVisible(slider);
}

// Typed text is read in the parameter's unit and its relatives ("12k", "0.1 s", "-inf") and is
// one undo step; text that cannot be read leaves the value alone, and the help bar says why.
void Knob::applyTypedValue(const juce::String& text)
{
    if (parameter == nullptr || text.trim().isEmpty())
        return;
    const auto typed = readTypedValue(text, unitOf(*parameter));
    if (!typed.isRead())
    {
        if (auto* editor = findParentComponentOfClass<EditorBase>())
            editor->getHelpBar().showNotice(name, typed.reason + "; the value stays " + valueText());
        return;
    }
    // The minimum is normalised 0 and carries no number to convert, so typed.value is read only in
    // the other case. Values beyond the parameter's range are clamped to its ends.
    const auto value = typed.isMinimum ? 0.0f : juce::jlimit(0.0f, 1.0f, parameter->convertTo0to1(*typed.value));
    auto* target = parameter;
    processor.performUndoable([target, value] {
        // The gesture pair tells the host that this is one complete edit, which matters when it
        // records automation.
        target->beginChangeGesture();
        target->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, value));
        target->endChangeGesture();
    });
}

float Knob::cellScale() const
{
    // A cell 126 pixels wide with a reference width of 84 has scale 1.5. A missing reference width
    // or a knob without width gives 0, which the callers take as nothing to show.
    const auto s = cell.referenceWidth > 0.0f ? static_cast<float>(getWidth()) / cell.referenceWidth : 0.0f;
    return s > 0.0f && std::isfinite(s) ? s : 0.0f;
}

juce::Rectangle<float> Knob::captionRow(float s) const
{
    return { 0.0f, s * cell.captionTop, static_cast<float>(getWidth()), s * cell.captionHeight };
}

juce::Rectangle<float> Knob::valueRow(float s) const
{
    return { 0.0f, s * cell.valueTop, static_cast<float>(getWidth()), s * cell.valueHeight };
}

// The name in its design size, smaller where the cell is too narrow for it (small editors).
juce::Font Knob::nameFont(float s) const
{
    // The 10.3 floor takes over below a scale of about 0.86; fitting to the width comes after it,
    // so a long name can still end up smaller.
    return tw::fontFittingWidth(tw::archivoFont(std::max(12.0f * s, 10.3f)), name,
                                static_cast<float>(getWidth()) - 2.0f * tw::cellTextMargin(s));
}

// The pill is centred on its row and may grow past it, but never onto the name above or out of
// the cell below.
float Knob::pillHeightLimit(float s) const
{
    const auto centre = valueRow(s).getCentreY();
    const auto nameBottom = captionRow(s).getCentreY() + nameFont(s).getHeight() / 2.0f + std::max(s, 1.0f);
    // A centred pill grows equally both ways, so the nearer obstacle counts twice: with 10 pixels
    // free above the centre and 12 below, the limit is 20. No room above gives 0.
    return 2.0f * std::max(0.0f, std::min(centre - nameBottom, static_cast<float>(getHeight()) - centre));
}

juce::Rectangle<float> Knob::captionTextBounds() const
{
    const auto s = cellScale();
    if (!cellMode || s <= 0.0f)
        return {};
    // One row: the caption as drawKnobCaption draws the name.
    const auto font = hasValueRow(s) ? nameFont(s)
                                     : tw::fontFittingWidth(tw::archivoFont(std::max(11.0f * s, 10.3f)), name,
                                                            static_cast<float>(getWidth()) - 2.0f * tw::cellTextMargin(s));
    return captionRow(s).withSizeKeepingCentre(std::min(font.getStringWidthFloat(name), static_cast<float>(getWidth())),
                                               font.getHeight());
}

juce::Rectangle<float> Knob::valuePillBounds()
{
    const auto s = cellScale();
    if (!cellMode || s <= 0.0f || !hasValueRow(s))
        return {};
    return tw::valuePillGeometry(valueRow(s), s, tw::splitValueText(valueText()), pillHeightLimit(s)).pill;
}

// A value row needs its cell's height, and room for a pill whose text can be read.
bool Knob::hasValueRow(float s) const
{
    // The half pixel forgives rounding of the knob's height: a row ending at 87.4 still fits a
    // knob 87 high, one ending at 87.6 does not.
    return cell.valueHeight > 0.0f && (cell.valueTop + cell.valueHeight) * s - 0.5f <= static_cast<float>(getHeight())
           && pillHeightLimit(s) >= tw::smallestPillHeight;
}

// The dial is what screen readers see of the knob; the knob itself and its pill add nothing.
std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler(*this);
}

Knob::~Knob()
{
    // The timer and listener links are cut while the slider still exists. For a knob without a
    // parameter they were never made, and removing them does nothing.
    stopTimer();
    slider.removeMouseListener(this);
    slider.removeListener(this);
}

void Knob::connectVary(BaseProcessor& owner, int slot)
{
    // The modulator is captured by plain reference, so the processor must outlive the knob's use
    // of these callbacks. The weak reference covers only the undo and change calls.
    auto& vary = owner.getVaryModulator();
    juce::WeakReference<BaseProcessor> weakOwner(&owner);

    slider.getRange = [&vary, slot] { return vary.getRange(slot); };
    slider.setRange = [&vary, slot](float range) { vary.setRange(slot, range); };
    // Range edits bypass the parameter attachment and its undo manager, so a snapshot is pushed
    // before the drag and another after it.
    slider.onRangeEditStart = [weakOwner] {
        if (auto* p = weakOwner.get())
            p->pushUndoSnapshot();
    };
    slider.onRangeEditEnd = [this, weakOwner] {
        if (auto* p = weakOwner.get())
        {
            p->pushUndoSnapshot();
            p->sendChangeMessage();
        }
        updateCaption();
    };
    slider.getLiveOffset = [&vary, slot] { return vary.getLiveOffset(slot); };
    startTimer(syncIntervalMs);
}

// Only stores the metrics, so call it before the knob gets its bounds: the layout changes at the
// next resized(). The separate referenceWidth replaces the one in metrics.
void Knob::setCellMetrics(const KnobMetrics& metrics, float referenceWidth)
{
    cell = metrics;
    cell.referenceWidth = referenceWidth;
    cellMode = true;
}

bool Knob::showsRangeText()
{
    if (slider.isRangeDragging() || slider.isRangeDragArmed())
        return true;
    // canVary() is asked before getRange, a callback this class sets only in connectVary.
    return slider.isMouseOver(true) && slider.canVary() && slider.getRange() > 0.0f
           && juce::ModifierKeys::getCurrentModifiers().isAltDown();
}

juce::String Knob::valueText()
{
    return slider.getTextFromValue(slider.getValue());
}

juce::String Knob::captionText()
{
    if (showsRangeText())
        return slider.rangeText();
    // With a single line of text, the value takes the name's place while the mouse is over the
    // dial.
    return slider.isMouseOver(true) ? valueText() : name;
}

void Knob::updateCaption()
{
    label.setText(captionText(), juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, juce::Colour(slider.isMouseOver(true) ? captionHoverColour : captionColour));
    // In cell mode paint() draws the texts itself, so changing the label alone would not refresh
    // them.
    if (cellMode)
        repaint();
}

// Takes ownership; a previous button is deleted, and null just removes it. The explicit resized()
// is needed because the knob's own bounds do not change here.
void Knob::setCornerButton(std::unique_ptr<juce::Component> button)
{
    cornerButton = std::move(button);
    if (cornerButton != nullptr)
        addAndMakeVisible(*cornerButton);
    resized();
}

void Knob::resized()
{
    const auto w = getWidth(), h = getHeight();
    if (cellMode)
    {
        const auto s = cell.referenceWidth > 0.0f ? static_cast<float>(w) / cell.referenceWidth : 0.0f;
        if (cornerButton != nullptr)
        {
            // In the corner beside the dial, clear of it even in the small role's narrow cell.
            const auto side = roundEven(12.0f * s);
            // At scale 1 in a cell 84 wide the button is 12 square and starts at 84 - 12 - 1 = 71.
            cornerButton->setBounds(w - side - roundEven(1.0f * s), roundEven(s * cell.knobTop), side, side);
        }
        const auto knob = roundEven(s * cell.knobSize);
        slider.setBounds(roundEven((static_cast<float>(w) - s * cell.knobSize) / 2.0f), roundEven(s * cell.knobTop), knob, knob);
        label.setBounds(0, roundEven(s * cell.captionTop), w, roundEven(s * cell.captionHeight));
        valueEntry.setVisible(parameter != nullptr && hasValueRow(s));
        const auto limit = pillHeightLimit(s);
        const auto row = valueRow(s);
        // The entry is at least 1.45 * 11 = 15.95 units high for its text, but no higher than the
        // pill limit or the row, whichever is larger. At scale 1, a row of 14 with a limit of 15
        // gives 15 before rounding outwards to whole pixels.
        valueEntry.setBounds(row.reduced(tw::cellTextMargin(s), 0.0f)
                                 .withSizeKeepingCentre(row.getWidth() - 2.0f * tw::cellTextMargin(s),
                                                        std::min(std::max(row.getHeight(), 1.45f * 11.0f * s), std::max(limit, row.getHeight())))
                                 .getSmallestIntegerContainer());
        // The text shrinks with the pill limit: at scale 1 a limit of 14.5 brings 11 down to 10.
        // It stops at 7.
        valueEntry.setTextHeight(std::min(std::max(11.0f * s, 10.0f), std::max(limit / 1.45f, 7.0f)));
        return;
    }

    // The plain layout is built on one unit, a seventh of the height but at least 12. A knob of 94
    // x 112 has unit 16: the label takes the bottom 16, and the dial is 4.4 * 16, truncated to 70,
    // at x 12 and y 96 - 3 - 70 = 23.
    const auto hh = h / 7 < 13 ? 12 : h / 7;
    const auto labelHeight = std::min(h, hh);
    label.setFont(tw::archivoFont(0.86f * static_cast<float>(hh)));
    label.setBounds(0, h - labelHeight, w, labelHeight);

    const auto rest = h - labelHeight;
    const auto dial = std::max(0, std::min(static_cast<int>(4.4f * static_cast<float>(hh)), std::min(rest, w)));
    slider.setBounds((w - dial) / 2, std::max(0, rest - hh / 5 - dial), dial, dial);
    // Beside the dial's top right corner, inside the knob.
    if (cornerButton != nullptr)
        cornerButton->setBounds(std::min(w - hh, slider.getRight()), slider.getY(), hh, hh);
}

void Knob::paint(juce::Graphics& g)
{
    // In the plain layout the label and slider, as child components, do all the drawing.
    if (!cellMode)
        return;

    const auto w = static_cast<float>(getWidth());
    const auto s = cellScale();
    if (s <= 0.0f)
        return;

    // Without room for a pill, the one caption row alternates between name, value and range, using
    // the text updateCaption() left in the label.
    if (!hasValueRow(s))
    {
        tw::drawKnobCaption(g, captionRow(s), s, slider, label.getText());
        return;
    }

    const auto font = nameFont(s);
    // The box is taller than the font because the size floor can make the letters higher than a
    // small cell's caption row.
    const auto boxHeight = std::max(1.2f * font.getHeight(), s * cell.captionHeight);
    g.setFont(font);
    g.setColour(juce::Colour(isEnabled() ? captionColour : tw::palette::dim));
    g.drawText(name, captionRow(s).withSizeKeepingCentre(w, boxHeight), juce::Justification::centred, false);

    const auto pillText = showsRangeText() ? slider.rangeText() : valueText();
    tw::drawValuePill(g, valueRow(s), s, slider, pillText, pillHeightLimit(s));
}

// Also called for the dial, since the knob is registered as the slider's mouse listener. The hover
// state is always read from the slider, so entering the knob beside the dial still shows the name.
void Knob::mouseEnter(const juce::MouseEvent&)
{
    updateCaption();
}

void Knob::mouseExit(const juce::MouseEvent&)
{
    updateCaption();
}

void Knob::mouseUp(const juce::MouseEvent&)
{
    updateCaption();
}

void Knob::sliderValueChanged(juce::Slider*)
{
    updateCaption();
}

void Knob::sliderDragStarted(juce::Slider*)
{
    if (cellMode)
        updateCaption();
}

void Knob::sliderDragEnded(juce::Slider*)
{
    updateCaption();
}

// Passes the knob's tick on to the slider. The caption is refreshed here only during a range drag,
// which need not change the slider's value and so may bring no sliderValueChanged().
void Knob::timerCallback()
{
    slider.timerCallback();
    if (slider.isRangeDragging())
        updateCaption();
}

} // namespace ambient

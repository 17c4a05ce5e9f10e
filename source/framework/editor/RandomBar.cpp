/*
 * Connects the undo, redo, random, amount and Vary rate controls to the processor, which holds the
 * actual state. Controls write to the processor, and refresh reads everything back without
 * notifications, so showing a value never sets it again. The amount has two forms: a slider at
 * first, and after useLayout a label that can be typed into. The layoutMode flag decides which of
 * them is shown, placed and listed for the keyboard.
 */
#include "RandomBar.h"
#include "HeaderGeometry.h"

#include "EditorBase.h"
#include "framework/processor/BaseProcessor.h"
#include "framework/processor/TypedValue.h"
#include "framework/processor/VaryRates.h"
#include "kit/Fonts.h"
#include "kit/HelpTexts.h"
#include "kit/KeyboardFocus.h"
#include "kit/PropertyAccess.h"

namespace ambient
{

namespace
{
constexpr juce::uint32 varyGreen = 0xff8fb88d;
constexpr juce::uint32 barText = 0xfff3e7d8;
} // namespace

// Reads a typed percentage as a fraction: "30" gives 0.3 and "250" is limited to 1. Text that
// cannot be read, or that is read as a minimum, has no number to use and gives nothing.
std::optional<float> amountFromText(const juce::String& text)
{
    const auto typed = readTypedValue(text, "%");
    if (!typed.isRead() || typed.isMinimum)
        return std::nullopt;
    return juce::jlimit(0.0f, 1.0f, *typed.value * 0.01f);
}

RandomBar::RandomBar(BaseProcessor& owner) : processor(owner)
{
    addAndMakeVisible(undoButton);
    addAndMakeVisible(redoButton);
    addAndMakeVisible(randomButton);
    // Clicked controls leave the keyboard alone: Return must not randomise again, nor the arrow
    // keys step the Vary rate.
    randomButton.setMouseClickGrabsKeyboardFocus(false);
    rateBox.setMouseClickGrabsKeyboardFocus(false);
    tw::pressOnSpaceAndReturn(randomButton);
    undoButton.onClick = [this] { processor.undo(); };
    redoButton.onClick = [this] { processor.redo(); };
    randomButton.onClick = [this] { processor.randomize(); };

    amountSlider.setSliderStyle(juce::Slider::LinearBar);
    amountSlider.setWantsKeyboardFocus(true); // the arrow keys step it, once the keyboard has focused it
    amountSlider.setMouseClickGrabsKeyboardFocus(false);
    amountSlider.setRange(0.0, 100.0, 1.0);
    amountSlider.setTextValueSuffix(" %");
    // The slider counts in percent and the processor in fractions, so 0.3 shows as 30 and the
    // callback below turns 45 into 0.45.
    amountSlider.setValue(processor.getRandomAmount() * 100.0, juce::dontSendNotification);
    amountSlider.setColour(juce::Slider::trackColourId, juce::Colour(varyGreen).withAlpha(static_cast<juce::uint8>(115)));
    amountSlider.setColour(juce::Slider::textBoxTextColourId, juce::Colour(barText));
    amountSlider.onValueChange = [this] { processor.setRandomAmount(static_cast<float>(amountSlider.getValue() * 0.01)); };
    addAndMakeVisible(amountSlider);

    // Item IDs are the rate's index plus one, because a combo box uses ID 0 for "nothing
    // selected".
    for (int i = 0; i < varyRateCount; ++i)
        rateBox.addItem("Vary " + juce::String(varyRates()[static_cast<size_t>(i)].name), i + 1);
    rateBox.setListShape("Vary ", 3);
    tw::setProperty(rateBox, tw::keys::boxed, true);
    rateBox.setJustificationType(juce::Justification::centred);
    rateBox.onChange = [this] { rateChosen(); };
    addAndMakeVisible(rateBox);

    tw::setHelp(undoButton, "Undo", "Go back to the previous settings");
    tw::setHelp(redoButton, "Redo", "Go forward again");
    tw::setHelp(randomButton, "Random", "Randomize around the current settings");
    tw::setHelp(amountSlider, "Random amount", "How far each control can move from its current value");
    tw::setHelp(rateBox, "Vary rate",
                "How often the random range of each knob (Alt+drag on a knob) picks a new value, in time with the song");

    // The bar signs up once its controls are set, and the closing refresh fills in what the
    // processor already holds.
    processor.addChangeListener(this);
    startTimer(250);
    refresh();
}

RandomBar::~RandomBar()
{
    // The processor outlives the bar and would otherwise keep calling a deleted listener.
    processor.removeChangeListener(this);
    stopTimer();
}

void RandomBar::rateChosen()
{
    const auto id = rateBox.getSelectedId();
    auto& vary = processor.getVaryModulator();
    // No selection, or the rate already in use, must not leave an undo step that changes nothing.
    if (id < 1 || id == vary.getRateIndex() + 1)
        return;
    // ID 4 becomes index 3. The change runs inside performUndoable so that it can be undone.
    processor.performUndoable([&vary, id] { vary.setRateIndex(id - 1); });
}

// Swaps the slider for the label. The flag is set first because refresh and resized both branch on
// it, and they run last, when the label has its callbacks, to give it its text and place.
void RandomBar::useLayout()
{
    layoutMode = true;
    amountSlider.setVisible(false);

    amountLabel.setEditable(false, false, false); // the label opens its field itself, on one click
    amountLabel.setWantsKeyboardFocus(true);      // and answers its keys
    amountLabel.setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    amountLabel.setJustificationType(juce::Justification::centred);
    amountLabel.setBorderSize({});
    amountLabel.onTextChange = [this] { takeTypedAmount(); };
    amountLabel.getAmount = [this] { return processor.getRandomAmount(); };
    // Refreshing at once puts the new percentage in the label before it announces the change to
    // screen readers.
    amountLabel.setAmount = [this](float amount) {
        processor.setRandomAmount(amount);
        refresh();
    };
    tw::setHelp(amountLabel, "Random amount",
                juce::CharPointer_UTF8("How far Random can move each control (0\xe2\x80\x93" "100 %): click to type, drag or scroll"));
    addAndMakeVisible(amountLabel);

    refresh();
    resized();
}

std::vector<juce::Component*> RandomBar::readingOrder()
{
    std::vector<juce::Component*> order;
    // Without the layout the rate box gets empty bounds in resized, so it is left out of the walk.
    if (layoutMode)
        order.push_back(&rateBox);
    for (juce::Component* control : std::initializer_list<juce::Component*> { &undoButton, &redoButton, &randomButton })
        order.push_back(control);
    order.push_back(layoutMode ? static_cast<juce::Component*>(&amountLabel) : &amountSlider);
    return order;
}

// Typed text the amount cannot be read from keeps the amount, and the help bar says why.
void RandomBar::takeTypedAmount()
{
    if (const auto amount = amountFromText(amountLabel.getText()))
        processor.setRandomAmount(*amount);
    else if (auto* editor = findParentComponentOfClass<EditorBase>())
        editor->getHelpBar().showNotice("Random amount", "\"" + amountLabel.getText().trim() + "\" is not a number in %; the amount stays "
                                                             + juce::String(juce::roundToInt(processor.getRandomAmount() * 100.0f)) + " %");
    // Runs in both cases: an accepted "45" becomes "45 %", and refused text gives way to the
    // amount that was kept. It comes after the notice, which still quotes the typed text.
    refresh();
}

void RandomBar::refresh()
{
    undoButton.setEnabled(processor.canUndo());
    redoButton.setEnabled(processor.canRedo());
    // Without dontSendNotification this would call onValueChange and write the slider's whole
    // percent back to the processor.
    amountSlider.setValue(processor.getRandomAmount() * 100.0, juce::dontSendNotification);

    const auto rateId = processor.getVaryModulator().getRateIndex() + 1;
    if (rateBox.isVisible() && rateBox.getSelectedId() != rateId)
        rateBox.setSelectedId(rateId, juce::dontSendNotification);

    // Setting a label's text closes its open field, so a refresh while the user types would cut
    // the entry short.
    if (layoutMode && !amountLabel.isBeingEdited())
        amountLabel.setText(juce::String(juce::roundToInt(processor.getRandomAmount() * 100.0f)) + " %",
                            juce::dontSendNotification);
}

void RandomBar::resized()
{
    const auto parts = arrangeRandomBar(getWidth(), getHeight(), layoutMode, rateBox.isVisible());
    undoButton.setBounds(parts.undo);
    redoButton.setBounds(parts.redo);
    randomButton.setBounds(parts.random);
    // The slider arrangement needs no rate box or label; empty bounds keep both from being drawn
    // or clicked.
    if (!layoutMode)
    {
        amountSlider.setBounds(parts.amount);
        rateBox.setBounds({});
        amountLabel.setBounds({});
        return;
    }
    if (rateBox.isVisible())
        rateBox.setBounds(parts.rate);
    amountLabel.setBounds(parts.amount);
    // The font follows the bar's height: at 33 px, u is 1.5 and the font size 18.
    const auto u = static_cast<float>(getHeight()) / 22.0f;
    amountLabel.setFont(tw::archivoFont(12.0f * u));
}

} // namespace ambient

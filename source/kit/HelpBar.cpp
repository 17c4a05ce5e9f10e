/*
 * Shows a name, value and help text for the control the user is at, or a timed notice in their
 * place. poll finds the component under the mouse and the focused one, subjectFor chooses between
 * them, and showFor describes the choice and repaints only when the result differs from what is
 * shown. paint works from that stored result alone. The bar expects to be a child of the editor,
 * since it takes its parent as the limit of every search.
 */
#include "HelpBar.h"

#include "ComponentHints.h"
#include "Fonts.h"
#include "HelpTexts.h"
#include "Palette.h"
#include "PropertyAccess.h"

namespace tw
{

namespace
{
// The first walk: help properties or a tooltip decide; the first slider on the way gives the value.
void readHelpAndTooltips(const juce::Component* underMouse, const juce::Component* editor, HelpBar::Shown& shown,
                         const juce::Slider*& slider)
{
    // Climbs from the innermost component and stops below the editor, so the editor's own
    // properties and tooltip do not count.
    for (auto* level = underMouse; level != nullptr && level != editor; level = level->getParentComponent())
    {
        // The slider is remembered while the walk goes on, so a value can be shown even when the
        // help comes from a parent further up.
        if (slider == nullptr)
            slider = dynamic_cast<const juce::Slider*>(level);

        const auto& properties = level->getProperties();
        // Having the property is enough to end the walk, even if it is empty; describe then looks
        // for a name elsewhere.
        if (hasProperty(properties, keys::helpName))
        {
            shown.name = getProperty(properties, keys::helpName);
            shown.text = getProperty(properties, keys::helpText);
            return;
        }

        if (auto* client = dynamic_cast<const juce::TooltipClient*>(level))
        {
            const auto tooltip = const_cast<juce::TooltipClient*>(client)->getTooltip();
            if (tooltip.isNotEmpty())
            {
                shown.text = tooltip;
                shown.name = level->getName();
                if (shown.name.isEmpty())
                    if (auto* button = dynamic_cast<const juce::Button*>(level))
                        shown.name = button->getButtonText();
                // With no name to be found the tooltip itself becomes the name, and the emptied
                // text is left for describe to fill by keyword.
                if (shown.name.isEmpty())
                    std::swap(shown.name, shown.text);
                return;
            }
        }
    }
}

// The second walk, when nothing named the control: buttons by their text, combo boxes by name.
void nameFromButtonsAndChoices(const juce::Component* underMouse, const juce::Component* editor, HelpBar::Shown& shown)
{
    // Goes on past a button that has neither text nor name, until something gives a name.
    for (auto* level = underMouse; level != nullptr && level != editor && shown.name.isEmpty(); level = level->getParentComponent())
    {
        if (auto* button = dynamic_cast<const juce::Button*>(level))
        {
            shown.name = button->getButtonText().isNotEmpty() ? button->getButtonText() : button->getName();
        }
        else if (auto* box = dynamic_cast<const juce::ComboBox*>(level))
        {
            shown.name = box->getName().isNotEmpty() ? box->getName() : juce::String("Choice");
            shown.value = box->getText();
        }
    }
}
} // namespace

HelpBar::HelpBar()
{
    // Lets the mouse through to whatever lies beneath, so the bar is not found as the component
    // under the mouse.
    setInterceptsMouseClicks(false, false);
    startTimer(50);
}

HelpBar::~HelpBar()
{
    stopTimer();
}

void HelpBar::setIdleText(const juce::String& text)
{
    idleText = text;
    repaint();
}

void HelpBar::setScale(float newScale)
{
    scale = newScale;
    repaint();
}

HelpBar::Shown HelpBar::describe(const juce::Component* underMouse, const juce::Component* editor)
{
    Shown result;
    // The editor itself passes this test, but both walks stop at it at once and find nothing.
    if (underMouse == nullptr || editor == nullptr || (underMouse != editor && !editor->isParentOf(underMouse)))
        return result;

    const juce::Slider* slider = nullptr;
    readHelpAndTooltips(underMouse, editor, result, slider);

    if (slider != nullptr)
    {
        if (result.name.isEmpty())
            result.name = slider->getName();
        // getTextFromValue only formats, but JUCE 7 does not mark it const.
        result.value = const_cast<juce::Slider*>(slider)->getTextFromValue(slider->getValue());
    }

    if (result.name.isEmpty())
        nameFromButtonsAndChoices(underMouse, editor, result);

    result.name = toDisplayCase(result.name);
    // Runs after the name has its display form, which is what the keyword lookup receives.
    if (result.text.isEmpty() && result.name.isNotEmpty())
        result.text = keywordHelpText(result.name);
    return result;
}

// Shows the notice at once without waiting for a poll. The name must not be empty, because showFor
// takes an empty one to mean that there is no notice.
void HelpBar::showNotice(const juce::String& name, const juce::String& text, int milliseconds)
{
    notice = { name, text, {} };
    noticeSubjectKnown = false;
    noticeEnds = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(std::max(milliseconds, 0));
    if (!(shown == notice))
    {
        shown = notice;
        repaint();
    }
}

bool HelpBar::showFor(const juce::Component* underMouse)
{
    // The signed difference survives the wrap of the millisecond counter: an end of 0x10 seen at
    // 0xFFFFFFF0 still has 32 ms to go.
    auto noticeShowing = notice.name.isNotEmpty() && static_cast<juce::int32>(noticeEnds - juce::Time::getMillisecondCounter()) > 0;
    // A notice is about what the user was at: moving to another control ends it early.
    if (noticeShowing && !noticeSubjectKnown)
    {
        // The first call after showNotice fixes what the notice is about; later calls compare with
        // it.
        noticeSubject = underMouse;
        noticeSubjectKnown = true;
    }
    else if (noticeShowing && underMouse != noticeSubject)
        noticeShowing = false;
    // Forgetting the notice keeps it from coming back when the mouse returns to its subject in
    // time.
    if (!noticeShowing)
        notice = {};
    const auto next = noticeShowing ? notice : describe(underMouse, getParentComponent());
    if (next == shown)
        return false;
    shown = next;
    repaint();
    return true;
}

void HelpBar::poll()
{
    auto& desktop = juce::Desktop::getInstance();
    const juce::MouseInputSource* source = nullptr;
    // A real mouse is preferred; without one, as on a touch screen, the first source stands in.
    for (const auto& candidate : desktop.getMouseSources())
        if (candidate.isMouse())
        {
            source = &candidate;
            break;
        }
    if (source == nullptr && desktop.getNumMouseSources() > 0)
        source = desktop.getMouseSource(0);

    auto* underMouse = source != nullptr ? source->getComponentUnderMouse() : nullptr;
    showFor(subjectFor(underMouse, juce::Component::getCurrentlyFocusedComponent()));
}

// Whichever moved last, focus or mouse, decides. Tabbing to B while the mouse rests on A gives B,
// moving the mouse to C gives C, and leaving the editor gives B again. The remembered pointers are
// only compared here, not followed.
const juce::Component* HelpBar::subjectFor(const juce::Component* underMouse, const juce::Component* focused)
{
    const auto* editor = getParentComponent();
    const auto inside = [editor](const juce::Component* c) { return c != nullptr && editor != nullptr && editor->isParentOf(c); };
    if (!inside(focused))
        focused = nullptr; // the editor itself holding the focus says nothing
    if (focused != lastFocused)
    {
        lastFocused = focused;
        followFocus = focused != nullptr;
    }
    if (underMouse != lastUnderMouse)
    {
        lastUnderMouse = underMouse;
        // Only arriving at a control inside the editor takes over from the focus; moving out of
        // the editor does not.
        if (inside(underMouse))
            followFocus = false;
    }
    if (focused != nullptr && (followFocus || !inside(underMouse)))
        return focused;
    return underMouse;
}

void HelpBar::paint(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth()), height = static_cast<float>(getHeight());
    const auto k = scale;
    if (width <= 0.0f || height <= 0.0f)
        return;

    g.fillAll(palette::withAlphaByte(palette::black, 0x8C));
    g.setColour(palette::withAlphaByte(palette::lightAmber, 0x1F));
    g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, width, std::max(0.75f * k, 1.0f)));

    const auto diameter = std::min(14.0f * k, 0.55f * height);
    const juce::Rectangle<float> badge(14.0f * k, 0.5f * height - 0.5f * diameter, diameter, diameter);
    g.setColour(juce::Colour(palette::mutedOnDark));
    g.fillEllipse(badge);
    g.setColour(juce::Colour(palette::tooltipOutline));
    g.setFont(archivoMediumFont(0.78f * diameter));
    g.drawText("i", badge, juce::Justification::centred, false);

    g.setColour(palette::withAlphaByte(palette::mutedOnDark, 0x99));
    for (int i = 0; i < 3; ++i)
    {
        // Draws three diagonal strokes in the bottom right corner, reaching 5, 9 and 13 pixels in
        // at scale 1.
        const auto a = (4.0f * static_cast<float>(i) + 5.0f) * k;
        g.drawLine(width - a, height - 3.0f * k, width - 3.0f * k, height - a, std::max(1.3f * k, 1.0f));
    }

    const auto x0 = 14.0f * k + diameter + 10.0f * k;
    // Keeps 28 scaled pixels clear on the right for the corner strokes. At scale 1, with a width
    // of 600 and a badge of 14, x0 is 38 and free is 534.
    auto free = std::max(0.0f, std::max(0.0f, width - x0) - 28.0f * k);
    const auto body = archivoFont(std::min(0.5f * height, 12.5f * k));

    if (shown.name.isEmpty())
    {
        g.setColour(juce::Colour(palette::mutedOnDark));
        g.setFont(body);
        g.drawText(idleText, juce::Rectangle<float>(x0, 0.0f, free, height), juce::Justification::centredLeft, true);
        return;
    }

    const auto nameFont = archivoMediumFont(body.getHeight());
    auto x = x0;
    // Draws one piece and moves x and free past it, so the pieces must be drawn from left to
    // right. A text 80 wide with a gap of 10 takes 92: x goes from 38 to 130 and free from 534 to
    // 442.
    const auto drawPart = [&](const juce::String& text, const juce::Font& font, juce::Colour colour, float gap) {
        const auto box = std::min(free, font.getStringWidthFloat(text) + 2.0f);
        g.setColour(colour);
        g.setFont(font);
        g.drawText(text, juce::Rectangle<float>(x, 0.0f, box, height), juce::Justification::centredLeft, false);
        free -= box;
        const auto spacing = std::min(free, gap);
        x += box + spacing;
        free -= spacing;
    };

    drawPart(shown.name, nameFont, juce::Colour(palette::lightAmber), 10.0f * k);
    if (shown.value.isNotEmpty())
        drawPart(shown.value, nameFont, juce::Colour(palette::cream), 12.0f * k);

    g.setColour(juce::Colour(palette::mutedOnDark));
    g.setFont(body);
    // The help text comes last and takes what room is left, ending in an ellipsis if it is too
    // long.
    g.drawText(shown.text, juce::Rectangle<float>(x, 0.0f, std::max(free, 0.0f), height), juce::Justification::centredLeft, true);
}

} // namespace tw

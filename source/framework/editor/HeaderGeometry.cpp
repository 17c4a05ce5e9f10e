#include "HeaderGeometry.h"
#include "EditorGeometry.h"

#include "kit/Fonts.h"

namespace ambient
{

namespace
{
using namespace editor_geometry;

// The layout-driven header in design units: both bars 22 high, 7 below the top of the band.
constexpr float barTop = 7.0f, barHeight = 22.0f;
constexpr float titlePadding = 14.0f;     // after the title, and after the subtitle
constexpr float titleClearance = 20.0f;   // between the titles and the preset bar
constexpr float logoMargin = 24.0f;       // round the full brand logo
constexpr float markOnlyWidth = 56.2f;    // the brand mark alone, on narrow designs
constexpr float randomBarWidth = 248.0f;
constexpr float barGap = 8.0f;            // between the preset bar and the random bar
constexpr float presetBarMaxWidth = 244.0f;
constexpr float compareBarWidth = 71.0f;  // two slots of 19, a gap of 3, the copy button of 30
constexpr float compareClearance = 12.0f; // between the titles and the A/B pair
constexpr float presetBarMinWidth = 220.0f; // what the preset bar keeps before the A/B pair goes

HeaderRects layOutForLayout(const HeaderInput& in)
{
    const auto s = in.scale;
    // The window's width in design units.
    const auto d = s > 0.0f ? static_cast<float>(in.width) / s : static_cast<float>(in.designWidth);
    auto titleWidth = headerTitleFont(17.0f).getStringWidthFloat(in.texts.title.toUpperCase()) + titlePadding;
    if (d >= taglineDesignWidth && in.texts.subtitle.isNotEmpty())
        titleWidth += headerSubtitleFont(10.0f).getStringWidthFloat(in.texts.subtitle.toUpperCase()) + titlePadding;

    auto freeLeft = titleWidth + titleClearance;
    const auto logoWidth = d >= brandLogoDesignWidth ? brandLogoWidth(12.5f) + logoMargin : markOnlyWidth;
    const auto freeRight = d - logoWidth;
    const auto randomReserve = randomBarWidth + barGap;
    // The A/B pair right after the titles, while the preset bar keeps its room beside it.
    const auto compareX = titleWidth + compareClearance;
    const auto withCompare = compareX + compareBarWidth + barGap;
    const auto showsCompare = freeRight - randomReserve - withCompare - barGap >= presetBarMinWidth;
    if (showsCompare)
        freeLeft = withCompare;
    const auto presetWidth = std::max(0.0f, std::min(freeRight - randomReserve - freeLeft - barGap, presetBarMaxWidth));
    // Centred in the window where the titles leave room, else right after them.
    const auto centred = 0.5f * d - 0.5f * presetWidth;
    const auto presetX = freeLeft > centred ? freeLeft : std::min(freeRight - randomReserve - presetWidth, centred);

    const auto scaled = [s](float x, float y, float w, float h) {
        return juce::Rectangle<int>(roundToEven(x * s), roundToEven(y * s), roundToEven(w * s), roundToEven(h * s));
    };
    const auto help = std::min(in.height, roundToEven(helpBarHeight * s));
    return { scaled(presetX, barTop, presetWidth, barHeight), scaled(freeRight - randomBarWidth, barTop, randomBarWidth, barHeight),
             { 0, in.height - help, in.width, help },
             showsCompare ? scaled(compareX, barTop, compareBarWidth, barHeight) : juce::Rectangle<int>() };
}

HeaderRects layOutGeneric(const HeaderInput& in)
{
    const auto s = in.scale;
    const auto band = std::min(in.height, truncated(headerHeight * s));
    const auto top = truncated(barTop * s);
    const auto bars = std::max(0, band - 2 * top);

    const auto bandF = static_cast<float>(band);
    const auto logoText = 0.3f * bandF < 8.0f ? 8.0f : std::min(11.0f * s, 0.3f * bandF);
    auto free = std::max(0, in.width - std::min(in.width, truncated(30.0f * s + brandLogoWidth(logoText))));

    // The left reserve also clears the title and subtitle as painted, which can be wider than the
    // product's internal name the reserve is measured on.
    const auto nameWidth = tw::archivoExpandedFont(15.5f * s).getStringWidthFloat(in.productKey);
    const auto titlesRight = headerTitlesRight({ 0.0f, 0.0f, static_cast<float>(in.width), headerHeight * s }, s, in.texts);
    const auto leftReserve = std::min(free, truncated(std::max(nameWidth + 40.0f * s, titlesRight + 12.0f * s)));
    free -= leftReserve;

    HeaderRects rects;
    const auto randomWidth = std::min(free, truncated(230.0f * s));
    rects.randomBar = { leftReserve + free - randomWidth, top, randomWidth, bars };
    free -= randomWidth;
    free -= std::min(free, truncated(12.0f * s));

    const auto presetWidth = std::min(free, truncated(300.0f * s));
    free -= presetWidth;
    rects.presetBar = { leftReserve + free / 2, top, presetWidth, bars };

    const auto help = std::min(in.height, truncated(helpBarHeight * s));
    rects.helpBar = { 0, in.height - help, in.width, help };
    return rects;
}
} // namespace

HeaderRects layOutHeader(const HeaderInput& input)
{
    return input.layoutDriven ? layOutForLayout(input) : layOutGeneric(input);
}

// Plain: from the right, save, a gap of h/3, next, previous, a gap of h/4, and the name in what
// is left. Centred: previous, the name slot, next, a gap of h/4, save, the group centred.
PresetBarParts arrangePresetBar(int w, int h, bool centred)
{
    PresetBarParts parts;
    if (!centred)
    {
        const auto s = std::min(w, h);
        parts.save = { w - s, 0, s, h };
        auto r = w - s;
        r -= std::min(r, h / 3);
        const auto arrow = (2 * h) / 3;
        const auto next = std::min(r, arrow);
        parts.next = { r - next, 0, next, h };
        r -= next;
        const auto previous = std::min(r, arrow);
        r -= previous;
        parts.previous = { r, 0, previous, h };
        parts.name = { 0, 0, r - std::min(r, h / 4), h };
        return parts;
    }

    const auto u = static_cast<float>(h) / 22.0f;
    const auto nameWidth = juce::roundToInt((presetNameSlot + 16.0f) * u);
    const auto group = h + nameWidth + h + h / 4 + h;
    auto f = std::min(group, w);
    auto x0 = (w - f) / 2;
    const auto previous = std::min(f, h);
    parts.previous = { x0, 0, previous, h };
    x0 += previous;
    f -= previous;
    const auto save = std::min(f, h);
    f -= save;
    parts.save = { x0 + f, 0, save, h };
    f -= std::min(f, h / 4);
    const auto next = std::min(f, h);
    parts.next = { x0 + f - next, 0, next, h };
    parts.name = { x0, 0, f - next, h };
    return parts;
}

CompareBarParts arrangeCompareBar(int w, int h)
{
    const auto u = static_cast<float>(h) / 22.0f;
    const auto slots = std::min(w, juce::roundToInt(38.0f * u));
    const auto gap = std::min(w - slots, juce::roundToInt(3.0f * u));
    return { { 0, 0, slots, h }, { slots + gap, 0, w - slots - gap, h } };
}

// Plain: from the left, undo, redo, a gap of h/2, Random (3h), a gap of h/3, the slider in the
// rest. Layout-driven: the rate box (where shown), a gap, undo, redo, Random between gaps, the
// amount at the right.
RandomBarParts arrangeRandomBar(int w, int h, bool layoutDriven, bool showsRate)
{
    RandomBarParts parts;
    auto x = 0;
    if (!layoutDriven)
    {
        const auto place = [&x, &w, h](juce::Rectangle<int>& part, int width) {
            part = { x, 0, width, h };
            x += width;
            w -= width;
        };
        place(parts.undo, std::min(w, h));
        place(parts.redo, std::min(w, h));
        const auto gap = std::min(w, h / 2);
        x += gap;
        w -= gap;
        place(parts.random, std::min(w, 3 * h));
        const auto secondGap = std::min(w, h / 3);
        x += secondGap;
        w -= secondGap;
        place(parts.amount, w);
        return parts;
    }

    const auto u = static_cast<float>(h) / 22.0f;
    const auto units = [u](float n) { return juce::roundToInt(n * u); };
    auto remaining = w;
    if (showsRate)
    {
        const auto boxWidth = std::min(remaining, units(88.0f));
        parts.rate = { 0, 0, boxWidth, h };
        const auto gap = std::min(remaining - boxWidth, units(4.0f));
        x = boxWidth + gap;
        remaining -= boxWidth + gap;
    }
    for (auto* button : { &parts.undo, &parts.redo })
    {
        const auto width = std::min(remaining, h);
        *button = { x, 0, width, h };
        x += width;
        remaining -= width;
    }
    const auto labelWidth = std::min(remaining, units(36.0f));
    parts.amount = { w - labelWidth, 0, labelWidth, h };
    const auto gap = units(3.0f);
    parts.random = { x + gap, 0, std::max(0, remaining - labelWidth - 2 * gap), h };
    return parts;
}

} // namespace ambient

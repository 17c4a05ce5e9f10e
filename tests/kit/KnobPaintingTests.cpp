#include "framework/editor/AmbientLookAndFeel.h"
#include "kit/KnobLayerCache.h"
#include "kit/KnobState.h"
#include "kit/Palette.h"
#include "kit/PropertyKeys.h"

#include <gtest/gtest.h>

namespace
{

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float startAngle = 1.2f * pi, endAngle = 2.8f * pi;
constexpr int knobPixels = 240; // u = 4 pixels
constexpr float u = knobPixels / 60.0f;

tw::KnobState idleState(float position)
{
    tw::KnobState state;
    state.position = position;
    state.startAngle = startAngle;
    state.endAngle = endAngle;
    return state;
}

juce::Image renderKnob(const tw::KnobState& state, int role = 0)
{
    juce::Image image(juce::Image::ARGB, knobPixels, knobPixels, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(tw::palette::window));
    tw::paintKnob(g, { 0.0f, 0.0f, static_cast<float>(knobPixels), static_cast<float>(knobPixels) }, state, role);
    return image;
}

// The pixel at a point of the sweep (0 start, 1 end) and a radius in design units.
juce::Colour pixelOnSweep(const juce::Image& image, float proportion, float radiusUnits)
{
    const auto angle = startAngle + proportion * (endAngle - startAngle);
    const auto c = knobPixels / 2.0f;
    return image.getPixelAt(juce::roundToInt(c + radiusUnits * u * std::sin(angle) - 0.5f),
                            juce::roundToInt(c - radiusUnits * u * std::cos(angle) - 0.5f));
}

bool isVaryGreen(juce::Colour c)
{
    return c.getGreen() > 120 && c.getGreen() > c.getRed() + 20 && c.getGreen() > c.getBlue() + 20;
}

bool isWarmArc(juce::Colour c)
{
    return c.getRed() > 150 && c.getRed() > c.getBlue() + 60;
}

TEST(KnobState, ReadsRangeDefaultAndPropertiesFromTheSlider)
{
    struct Case
    {
        const char* name;
        double minimum, maximum, value, defaultValue;
        float origin, defaultPosition;
        bool atDefault;
    };
    const Case cases[] = {
        { "unipolar", 0.0, 10.0, 5.0, 5.0, 0.0f, 0.5f, true },
        { "bipolar centre", -1.0, 1.0, 0.0, 0.0, 0.5f, 0.5f, true },
        { "bipolar off default", -12.0, 12.0, 3.0, 0.0, 0.5f, 0.5f, false },
        { "default clamped", 0.0, 10.0, 10.0, 20.0, 0.0f, 1.0f, false }, // placed at the end, compared unclamped
        { "within tolerance", 0.0, 100.0, 40.05, 40.0, 0.0f, 0.4f, true },
        { "outside tolerance", 0.0, 100.0, 40.2, 40.0, 0.0f, 0.4f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::Slider slider;
        slider.setRange(c.minimum, c.maximum);
        slider.setValue(c.value);
        slider.setDoubleClickReturnValue(true, c.defaultValue);
        const auto state = tw::makeKnobState(slider, 0.3f, startAngle, endAngle);
        EXPECT_NEAR(state.origin, c.origin, 1e-6);
        EXPECT_NEAR(state.defaultPosition, c.defaultPosition, 1e-6);
        EXPECT_EQ(state.atDefault, c.atDefault);
        EXPECT_FLOAT_EQ(state.position, 0.3f);
        EXPECT_FALSE(state.modulation.has_value());
    }

    juce::Slider slider;
    slider.setRange(-1.0, 1.0);
    auto& properties = slider.getProperties();
    properties.set(tw::keys::bipolar, false);
    properties.set(tw::keys::modDepth, 0.25);
    properties.set(tw::keys::varyRange, 0.3);
    properties.set(tw::keys::varyLive, -0.5);
    properties.set(tw::keys::arcColour, static_cast<int>(0xFF79A8B8u));
    properties.set(tw::keys::bypassed, true);
    properties.set(tw::keys::knobPreviewState, 2);
    const auto state = tw::makeKnobState(slider, 0.5f, startAngle, endAngle);
    EXPECT_EQ(state.origin, 0.0f);
    ASSERT_TRUE(state.modulation.has_value());
    EXPECT_FLOAT_EQ(state.modulation->depth, 0.25f);
    EXPECT_EQ(state.modulation->colour.getARGB(), tw::palette::varyGreen);
    EXPECT_FALSE(state.modulation->readable);
    EXPECT_FLOAT_EQ(state.varyRange, 0.3f);
    EXPECT_FLOAT_EQ(state.varyLive, -0.5f);
    ASSERT_TRUE(state.arcColour.has_value());
    EXPECT_EQ(state.arcColour->getARGB(), 0xFF79A8B8u);
    EXPECT_TRUE(state.bypassed);
    EXPECT_TRUE(state.pressed);
    EXPECT_TRUE(state.hover);

    slider.setEnabled(false); // a disabled knob is never hovered or pressed, whatever the preview says
    const auto disabled = tw::makeKnobState(slider, 0.5f, startAngle, endAngle);
    EXPECT_FALSE(disabled.enabled);
    EXPECT_FALSE(disabled.pressed);
    EXPECT_FALSE(disabled.hover);
}

TEST(KnobPainting, ValueArcRunsFromTheOriginToTheValue)
{
    struct Case
    {
        const char* name;
        float position, origin;
        float litAt, darkAt; // sweep proportions
    };
    const Case cases[] = {
        { "unipolar half", 0.5f, 0.0f, 0.25f, 0.75f },
        { "bipolar at minimum", 0.0f, 0.5f, 0.25f, 0.75f },
        { "bipolar above centre", 0.9f, 0.5f, 0.7f, 0.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto state = idleState(c.position);
        state.origin = c.origin;
        const auto image = renderKnob(state);
        EXPECT_TRUE(isWarmArc(pixelOnSweep(image, c.litAt, 25.2f))) << pixelOnSweep(image, c.litAt, 25.2f).toDisplayString(true);
        EXPECT_FALSE(isWarmArc(pixelOnSweep(image, c.darkAt, 25.2f)));
    }

    auto centred = idleState(0.5f); // a bipolar knob at its centre draws no arc at all
    centred.origin = 0.5f;
    const auto image = renderKnob(centred);
    for (const auto p : { 0.1f, 0.3f, 0.45f, 0.55f, 0.7f, 0.9f })
        EXPECT_FALSE(isWarmArc(pixelOnSweep(image, p, 25.2f))) << p;
}

TEST(KnobPainting, VaryBandIsClampedToTheSweepAndCarriesTheLiveDot)
{
    auto state = idleState(0.9f);
    state.varyRange = 0.25f;
    state.varyLive = 1.0f; // the dot would sit at 1.15 of the sweep: it stops at the end
    const auto image = renderKnob(state);

    EXPECT_TRUE(isVaryGreen(pixelOnSweep(image, 0.7f, 29.2f)));
    EXPECT_TRUE(isVaryGreen(pixelOnSweep(image, 0.95f, 29.2f)));
    EXPECT_FALSE(isVaryGreen(pixelOnSweep(image, 0.6f, 29.2f)));
    for (const auto beyond : { 1.05f, 1.1f, 1.15f, -0.05f }) // the gap at the bottom stays free of green
        EXPECT_FALSE(isVaryGreen(pixelOnSweep(image, beyond, 29.2f))) << beyond;

    // The live dot is brighter than the band: at the end of the sweep.
    const auto dot = pixelOnSweep(image, 1.0f, 29.2f);
    EXPECT_GT(dot.getBrightness(), juce::Colour(tw::palette::varyGreen).getBrightness());

    state.varyRange = 0.0f;
    EXPECT_FALSE(isVaryGreen(pixelOnSweep(renderKnob(state), 0.95f, 29.2f)));
}

TEST(KnobPainting, ReadableModulationHasAMinimumLength)
{
    auto state = idleState(0.5f);
    state.modulation = tw::KnobModulation { 0.001f, 0.0f, juce::Colour(0xFF4080FFu), false };
    const auto isBlue = [](juce::Colour c) { return c.getBlue() > 150 && c.getBlue() > c.getRed() + 60; };
    const auto fourDegrees = 4.0f / 288.0f; // of the sweep

    const auto thin = renderKnob(state);
    EXPECT_FALSE(isBlue(pixelOnSweep(thin, 0.5f + 0.75f * fourDegrees, 29.2f)));

    state.modulation->readable = true; // widened to 8 degrees around its middle, drawn thicker at radius 29
    const auto readable = renderKnob(state);
    EXPECT_TRUE(isBlue(pixelOnSweep(readable, 0.5f + 0.75f * fourDegrees, 29.0f)));
    EXPECT_TRUE(isBlue(pixelOnSweep(readable, 0.5f - 0.75f * fourDegrees, 29.0f)));
    EXPECT_FALSE(isBlue(pixelOnSweep(readable, 0.5f + 2.0f * fourDegrees, 29.0f)));

    state.position = 0.999f; // near the end of the sweep the widened arc is pushed back inside
    const auto atEnd = renderKnob(state);
    EXPECT_TRUE(isBlue(pixelOnSweep(atEnd, 1.0f - 1.5f * fourDegrees, 29.0f)));
    EXPECT_FALSE(isBlue(pixelOnSweep(atEnd, 1.0f + 1.0f * fourDegrees, 29.0f)));
}

TEST(KnobPainting, FocusRingAndDisabledLook)
{
    auto state = idleState(0.5f);
    const auto plain = renderKnob(state);
    state.focused = true;
    const auto focused = renderKnob(state);
    const auto ring = focused.getPixelAt(knobPixels / 2, juce::roundToInt(knobPixels / 2.0f - 29.5f * u));
    EXPECT_TRUE(isWarmArc(ring)) << ring.toDisplayString(true);
    EXPECT_FALSE(isWarmArc(plain.getPixelAt(knobPixels / 2, juce::roundToInt(knobPixels / 2.0f - 29.5f * u))));

    state.focused = false;
    state.enabled = false; // grey pointer, everything at 60 % opacity
    const auto disabled = renderKnob(state);
    const auto pointerEnabled = pixelOnSweep(plain, 0.5f, 13.0f), pointerDisabled = pixelOnSweep(disabled, 0.5f, 13.0f);
    EXPECT_GT(pointerEnabled.getBrightness(), 0.7f);
    EXPECT_LT(pointerDisabled.getBrightness(), 0.4f);
}

TEST(KnobPainting, NonFiniteValuesDrawNothingWrong)
{
    ambient::LookAndFeel lookAndFeel(0xffb285f5);
    const auto paintSlider = [&](const std::function<void(juce::NamedValueSet&)>& setProperties) {
        juce::Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel(&lookAndFeel);
        slider.setRange(0.0, 1.0);
        slider.setValue(0.4);
        slider.setBounds(0, 0, 120, 120);
        setProperties(slider.getProperties());
        juce::Image image(juce::Image::ARGB, 120, 120, true);
        juce::Graphics g(image);
        slider.paintEntireComponent(g, false);
        slider.setLookAndFeel(nullptr);
        return image;
    };
    const auto same = [](const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const auto plain = paintSlider([](auto&) {});
    EXPECT_TRUE(same(plain, paintSlider([&](auto& p) { p.set(tw::keys::varyRange, nan); p.set(tw::keys::varyLive, inf); })));
    EXPECT_TRUE(same(paintSlider([](auto& p) { p.set(tw::keys::modDepth, 0.0); }),
                     paintSlider([&](auto& p) { p.set(tw::keys::modDepth, nan); p.set(tw::keys::modValue, -inf); })));

    // A state made by hand with NaN everywhere paints without hanging and leaves the image finite.
    tw::KnobState broken = idleState(std::numeric_limits<float>::quiet_NaN());
    broken.origin = broken.defaultPosition = broken.varyRange = broken.varyLive = std::numeric_limits<float>::quiet_NaN();
    broken.varyRange = std::numeric_limits<float>::infinity();
    broken.modulation = tw::KnobModulation { std::numeric_limits<float>::quiet_NaN(), 1.0f, juce::Colours::blue, true };
    const auto image = renderKnob(broken);
    EXPECT_EQ(image.getWidth(), knobPixels);

    tw::KnobState badAngles = idleState(0.5f);
    badAngles.endAngle = std::numeric_limits<float>::quiet_NaN();
    const auto untouched = renderKnob(badAngles);
    EXPECT_EQ(untouched.getPixelAt(knobPixels / 2, knobPixels / 2).getARGB(), tw::palette::window);
}

TEST(KnobPainting, RolesAndTinyKnobs)
{
    ambient::LookAndFeel lookAndFeel(0xffb285f5);
    juce::Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange(0.0, 1.0);
    slider.setValue(1.0);

    const auto litPixels = [&](int w, int h, int role) {
        if (role >= 0)
            slider.getProperties().set(tw::keys::knobRole, role);
        else
            slider.getProperties().remove(tw::keys::knobRole);
        juce::Image image(juce::Image::ARGB, std::max(w, 1), std::max(h, 1), true);
        juce::Graphics g(image);
        lookAndFeel.drawRotarySlider(g, 0, 0, w, h, 1.0f, startAngle, endAngle, slider);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };

    EXPECT_EQ(litPixels(7, 40, -1), 0);  // below 8 pixels without a role: nothing
    EXPECT_GT(litPixels(8, 40, -1), 0);
    EXPECT_EQ(litPixels(3, 3, 0), 0);    // a unit of 0.05 or less: nothing
    EXPECT_GT(litPixels(120, 120, -1), 2 * litPixels(120, 60, -1)); // the knob keeps to the centred square
    EXPECT_GT(litPixels(7, 40, 2), 0); // a role paints whatever the size, as long as the unit is visible
}

} // namespace

namespace
{

// The dial and body come from a cache of images: they must look the same whatever was drawn
// before them (an image takes the alpha of the current colour) and whether or not the cache held
// them already.
TEST(KnobPainting, CachedLayersLookTheSameWhateverCameBefore)
{
    auto atDefault = idleState(0.5f);
    atDefault.defaultPosition = 0.5f;
    atDefault.atDefault = true; // the default marker, drawn just before, is opaque
    auto offDefault = atDefault;
    offDefault.atDefault = false; // now it is drawn at 45 % alpha

    const auto first = renderKnob(atDefault);
    const auto second = renderKnob(offDefault);
    for (const auto& [x, y] : { std::pair { 120, 150 }, { 100, 130 }, { 150, 110 }, { 120, 200 } })
        EXPECT_EQ(first.getPixelAt(x, y), second.getPixelAt(x, y)) << x << "," << y;
    EXPECT_EQ(first.getPixelAt(120, 150).getAlpha(), 255);
}

} // namespace

namespace
{

TEST(KnobPainting, StaticLayersAreRenderedOncePerSizeAndVariant)
{
    tw::KnobLayerCache::clear();
    const auto paintAt = [](int pixels, const tw::KnobState& state) {
        juce::Image image(juce::Image::ARGB, pixels, pixels, true);
        juce::Graphics g(image);
        tw::paintKnob(g, { 0.0f, 0.0f, static_cast<float>(pixels), static_cast<float>(pixels) }, state, 0);
    };
    auto state = idleState(0.0f); // no value arc, so no glow ring either
    paintAt(120, state);
    paintAt(120, state);
    EXPECT_EQ(tw::KnobLayerCache::getNumImages(), 1);
    paintAt(96, state);
    EXPECT_EQ(tw::KnobLayerCache::getNumImages(), 2);
    state.hover = true;
    paintAt(96, state);
    EXPECT_EQ(tw::KnobLayerCache::getNumImages(), 3);
    state.varyRange = 0.2f; // another dial (with the Vary ring) and the Vary band's ring
    paintAt(96, state);
    EXPECT_EQ(tw::KnobLayerCache::getNumImages(), 5);
    state.position = 0.4f; // the value arc's ring, shown over a longer stretch next time
    paintAt(96, state);
    state.position = 0.8f;
    paintAt(96, state);
    EXPECT_EQ(tw::KnobLayerCache::getNumImages(), 6);

    auto plain = idleState(0.0f); // one image per paint from here on
    for (int pixels = 20; tw::KnobLayerCache::getNumImages() < tw::KnobLayerCache::maxImages; ++pixels)
        paintAt(pixels, plain);
    paintAt(400, plain); // one more: the cache starts over
    EXPECT_EQ(tw::KnobLayerCache::getNumImages(), 1);
}

} // namespace

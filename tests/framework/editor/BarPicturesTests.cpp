// Pictures of the preset bar and the random bar in both arrangements on the dark header band,
// at scale 1 and 2, written next to the kit gallery (build/*/tests/bars@1x.png, bars@2x.png).
#include "framework/editor/AmbientLookAndFeel.h"
#include "framework/editor/PresetBar.h"
#include "framework/editor/RandomBar.h"
#include "kit/Palette.h"
#include "kit/PropertyKeys.h"
#include "product/Halcyra.h"

#include <gtest/gtest.h>

namespace
{

// Pixels in a region that differ from the band's colour.
int drawnPixels(const juce::Image& image, juce::Rectangle<int> region)
{
    // One read-only mapping serves the whole region, which must lie inside the image, since
    // getPixelColour() does not clip.
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (pixels.getPixelColour(x, y) != juce::Colour(tw::palette::window))
                ++count;
    return count;
}

TEST(BarPictures, BothBarsInBothArrangementsAtScaleOneAndTwo)
{
    halcyra::Halcyra processor;
    ambient::LookAndFeel lookAndFeel { processor.getAccentColour() };
    juce::Component band;
    // The look-and-feel is declared before the band and so outlives it, even when a failed ASSERT
    // leaves the test early.
    band.setLookAndFeel(&lookAndFeel);
    band.setSize(460, 150);
    band.getProperties().set(tw::keys::onDark, true);

    ambient::PresetBar plainPresets { processor }, centredPresets { processor };
    ambient::RandomBar plainRandom { processor }, layoutRandom { processor };
    // Both alternative arrangements are chosen before setBounds() below, so the first resized()
    // already sees them.
    centredPresets.centredLayout = true;
    layoutRandom.useLayout();
    // Bounds are in unscaled band coordinates; the lowest bar ends at y = 138, inside the band's
    // 150.
    const std::pair<juce::Component*, juce::Rectangle<int>> placements[] = {
        { &plainPresets, { 10, 8, 300, 30 } },  { &plainRandom, { 10, 44, 300, 24 } },
        { &centredPresets, { 10, 80, 440, 22 } }, { &layoutRandom, { 10, 116, 440, 22 } }
    };
    for (const auto& [bar, bounds] : placements)
    {
        band.addAndMakeVisible(*bar);
        bar->setBounds(bounds);
    }

    for (const int scale : { 1, 2 })
    {
        juce::Image image(juce::Image::ARGB, band.getWidth() * scale, band.getHeight() * scale, true);
        {
            juce::Graphics g(image);
            // The scale goes on the graphics context, so at 2 the bars are drawn anew at double
            // resolution and not enlarged from pixels.
            g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
            // drawnPixels() compares with this same colour, so bare background counts as nothing
            // drawn.
            g.fillAll(juce::Colour(tw::palette::window));
            band.paintEntireComponent(g, false);
        }
        const auto file = juce::File(VELORIN_TEST_OUTPUT_DIR).getChildFile("bars@" + juce::String(scale) + "x.png");
        // FileOutputStream appends to an existing file, so an earlier picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));

        // Every control shows something where the arrangement put it.
        for (const auto& [bar, bounds] : placements)
            for (auto* control : bar->getChildren())
                if (control->isVisible() && !control->getBounds().isEmpty())
                {
                    // A control's bounds are relative to its bar: one at (5, 4) in a bar at (10,
                    // 80) starts at (15, 84) in the band, and at pixel (30, 168) at scale 2.
                    const auto region = (control->getBounds() + bounds.getPosition()) * scale;
                    // More than half a percent of the area must differ: a 20 x 20 control needs at
                    // least 3 pixels, and one under 200 pixels still needs 1.
                    EXPECT_GT(drawnPixels(image, region), region.getWidth() * region.getHeight() / 200)
                        << control->getName() << " at scale " << scale;
                }
    }
    band.setLookAndFeel(nullptr);
}

} // namespace

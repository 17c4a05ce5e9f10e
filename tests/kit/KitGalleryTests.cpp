// The kit gallery, drawn by the tool itself: the picture has its size and the controls are there.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{

constexpr int galleryWidth = 760, galleryHeight = 900; // one scale-1 gallery; the picture holds it at 1 and 2

// Pixels in the area that stand out from the window colour.
int drawnPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    // Has to match the colour the gallery is drawn on, or bare background would count as drawn.
    const auto background = juce::Colour(0xFF0C0D10);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // The three channel differences are added up: 30, 30, 30 differs by 18 + 17 + 14 = 49
            // and counts, while 20, 20, 24 differs by 23 and does not.
            count += std::abs(c.getRed() - background.getRed()) + std::abs(c.getGreen() - background.getGreen())
                             + std::abs(c.getBlue() - background.getBlue()) > 40 ? 1 : 0;
        }
    return count;
}

TEST(KitGallery, DrawsEveryControlAtScaleOneAndTwo)
{
    const auto picture = juce::File(VELORIN_TEST_OUTPUT_DIR).getChildFile("kit-gallery.png");
    // Without this, a picture left from an earlier run could pass although the tool wrote nothing.
    picture.deleteFile();
    juce::ChildProcess gallery;
    ASSERT_TRUE(gallery.start(juce::StringArray { VELORIN_KIT_GALLERY, picture.getFullPathName() }));
    // Read before waiting: the call returns once the tool has finished, and a tool with much to
    // print cannot stall on a full pipe.
    const auto output = gallery.readAllProcessOutput();
    gallery.waitForProcessToFinish(120000);
    ASSERT_EQ(gallery.getExitCode(), 0u) << output;

    const auto image = juce::ImageFileFormat::loadFrom(picture);
    ASSERT_TRUE(image.isValid());
    // 2280 by 1800 pixels: the first 760 columns hold scale 1, the other 1520 hold scale 2.
    EXPECT_EQ(image.getWidth(), 3 * galleryWidth);
    EXPECT_EQ(image.getHeight(), 2 * galleryHeight);

    struct Region
    {
        const char* control;
        juce::Rectangle<int> area; // at scale 1
        int minimum;
    };
    const Region regions[] = {
        { "Random button on dark", { 12, 22, 92, 26 }, 100 },
        { "segmented choices", { 12, 160, 276, 26 }, 400 },
        { "large knob", { 12, 498, 60, 60 }, 900 },
        { "cell knob with its pill", { 12, 682, 112, 104 }, 1500 },
        { "choice strip", { 560, 686, 188, 24 }, 800 },
        { "icons at 28 px", { 370, 818, 388, 28 }, 300 },
    };
    for (const auto& region : regions)
    {
        EXPECT_GE(drawnPixels(image, region.area), region.minimum) << region.control << " at scale 1";
        // The Random button at 12, 22 with size 92 by 26 is looked for at 760 + 24 = 784, 44 with
        // size 184 by 52.
        const auto doubled = juce::Rectangle<int>(galleryWidth + 2 * region.area.getX(), 2 * region.area.getY(),
                                                  2 * region.area.getWidth(), 2 * region.area.getHeight());
        // Twice the width and height give four times the pixels, so 100 becomes 400.
        EXPECT_GE(drawnPixels(image, doubled), 4 * region.minimum) << region.control << " at scale 2";
    }
}

} // namespace

// The product editor drawn the same on every system: a fresh instance's editor at scale 1 and 2,
// written as pictures by each run. The Windows suite compares its picture at scale 1 with the
// one the Linux suite drew: the same layout and text of the same size.
#include "product/Halcyra.h"
#include "support/LayoutPictures.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

#if JUCE_WINDOWS
const char* const platform = "windows";
#else
const char* const platform = "linux";
#endif

juce::Image drawFreshEditor(float scale)
{
    halcyra::Halcyra processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    editor->setSize(juce::roundToInt(872.0f * scale), juce::roundToInt(336.0f * scale));
    test::pumpMessages(50);
    return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
}

#if JUCE_WINDOWS
// Pixels whose colour differs by more than `threshold` in any channel, as a fraction of all.
double differingFraction(const juce::Image& a, const juce::Image& b, int threshold)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            const auto most = std::max({ std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                         std::abs(p.getBlue() - q.getBlue()) });
            differing += most > threshold ? 1 : 0;
        }
    return static_cast<double>(differing) / (a.getWidth() * a.getHeight());
}
#endif

TEST(EditorPicture, AFreshEditorIsDrawnAtScaleOneAndTwo)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = drawFreshEditor(scale);
        ASSERT_EQ(image.getWidth(), juce::roundToInt(872.0f * scale));
        ASSERT_TRUE(test::writeTestPicture(image, juce::String(platform) + "-editor@" + juce::String(scale, 0) + "x.png"));

#if JUCE_WINDOWS
        if (scale != 1.0f)
            continue;
        const auto linuxFile = juce::File(VELORIN_LINUX_REFERENCES).getChildFile("linux-editor@1x.png");
        const auto linux = juce::ImageFileFormat::loadFrom(linuxFile);
        ASSERT_TRUE(linux.isValid()) << "no Linux picture at " << linuxFile.getFullPathName();
        ASSERT_EQ(linux.getBounds(), image.getBounds());
        const auto differing = differingFraction(linux, image, 64);
        std::cout << "pixels differing from the Linux picture: " << 100.0 * differing << " %\n";
        EXPECT_LT(differing, 0.01);
#endif
    }
}

} // namespace

// The LV2 editor in a host that sizes its window off the editor's aspect ratio (jalv maximised,
// Qtractor, Audacity): the editor takes the window and letterboxes its design inside it, every
// section visible, as in a VST3 host. Checked on the pixels the display shows.
#include "product/Halcyra.h"
#include "product/HalcyraEditor.h"
#include "support/DesktopMouse.h"
#include "support/HostFixture.h"
#include "support/LayoutPictures.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

// X's headers last: their macros would rewrite the others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

// What the display shows in a rectangle of the screen.
juce::Image screenPixels(juce::Rectangle<int> area)
{
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return image;
    if (auto* shot = XGetImage(display, DefaultRootWindow(display), area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
                               static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel(shot, x, y);
                image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xff), static_cast<juce::uint8>((pixel >> 8) & 0xff),
                                                    static_cast<juce::uint8>(pixel & 0xff)));
            }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}

// The mean brightness of each of n x n blocks.
std::vector<float> blocks(const juce::Image& image, int n)
{
    std::vector<float> means(static_cast<size_t>(n * n), 0.0f);
    const auto w = image.getWidth(), h = image.getHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            means[static_cast<size_t>((y * n / h) * n + x * n / w)] += image.getPixelAt(x, y).getBrightness();
    for (auto& mean : means)
        mean /= static_cast<float>(w * h) / static_cast<float>(n * n);
    return means;
}

TEST(LV2Editor, AWindowOffTheAspectRatioGetsTheWholeEditorLetterboxed)
{
    test::ignoreXErrors();
    juce::String error;
    auto host = velorin_host::HostedPlugin::load(test::builtLV2Bundle(), 48000.0, 512, error);
    ASSERT_NE(host, nullptr) << error;
    std::unique_ptr<juce::AudioProcessorEditor> editor(host->instance().createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->setTopLeftPosition(40, 40);
    editor->addToDesktop(0);
    editor->setVisible(true);
    test::pumpMessages(500);
    editor->setSize(1000, 700);
    test::pumpMessages(800);
    ASSERT_EQ(editor->getLocalBounds(), juce::Rectangle<int>(1000, 700));
    const auto shown = screenPixels(editor->getScreenBounds());

    // The same editor, drawn in this process at the size the window has.
    halcyra::Halcyra processor;
    std::unique_ptr<juce::AudioProcessorEditor> reference(processor.createEditor());
    reference->setSize(1000, 700);
    const auto expected = reference->createComponentSnapshot(reference->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(test::writeTestPicture(shown, "lv2-editor-1000x700.png"));

    const auto a = blocks(shown, 10), b = blocks(expected, 10);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 0.06f) << "block " << i % 10 << ", " << i / 10;
    editor.reset();
    test::pumpMessages(200);
}

} // namespace

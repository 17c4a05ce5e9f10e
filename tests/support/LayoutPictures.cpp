/*
 * Paints solved layouts into images, can draw the cell outlines on top, and saves the result as
 * PNG. The scale given to outlineCells must be the one given to paintLayout, or the boxes miss the
 * painted panels.
 */
#include "LayoutPictures.h"

#include "kit/Palette.h"

namespace test
{

juce::Image paintLayout(const tw::layout::Result& result, float scale, const tw::layout::Result::PageActivity& pageActive)
{
    // At least one pixel each way, since a layout of zero size, or a tiny scale, would round to an
    // empty image.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, juce::roundToInt(static_cast<float>(result.width) * scale)),
                      juce::jmax(1, juce::roundToInt(static_cast<float>(result.height) * scale)), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(tw::palette::window));
    result.paint(g, scale, pageActive);
    return image;
}

void outlineCells(juce::Image& image, const tw::layout::Result& result, float scale)
{
    juce::Graphics g(image);
    g.setFont(10.0f * scale);
    for (const auto& cell : result.cells)
    {
        const juce::Rectangle<float> box(cell.x * scale, cell.y * scale, cell.w * scale, cell.h * scale);
        g.setColour(juce::Colours::lightgreen.withAlpha(0.6f));
        g.drawRect(box, 1.0f);
        // The label stops before the first "$": "mix$2" is drawn as "mix", and a name without one
        // is drawn whole.
        g.drawText(cell.name.upToFirstOccurrenceOf("$", false, false), box.reduced(2.0f), juce::Justification::topLeft,
                   true);
    }
}

bool writeTestPicture(const juce::Image& image, const juce::String& fileName)
{
    const juce::File file(juce::String(VELORIN_TEST_OUTPUT_DIR) + "/" + fileName);
    // FileOutputStream appends to an existing file, so an older picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

} // namespace test

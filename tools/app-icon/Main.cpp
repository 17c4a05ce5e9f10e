// app-icon: draws the application icon of the Linux packages, "velorin-<size>.png" at 48, 64,
// 128, 256 and 512 pixels: the brand mark in bronze on a dark rounded panel with a thin bronze
// rim, on transparency. Drawn with the kit's own mark and palette, so it matches the editor.
// Usage: app-icon OUTPUT_FOLDER   (the committed icons live in resources/icons; the editor does
// not embed them)
#include "framework/editor/HeaderPainter.h"
#include "kit/Palette.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{

juce::Image drawIcon(int size)
{
    const auto s = static_cast<float>(size);
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    const auto panel = juce::Rectangle<float>(0.0f, 0.0f, s, s).reduced(0.04f * s);
    const auto corner = 0.2f * s;
    g.setGradientFill(juce::ColourGradient(juce::Colour(tw::palette::panelTop), panel.getTopLeft(),
                                           juce::Colour(tw::palette::window), panel.getBottomLeft(), false));
    g.fillRoundedRectangle(panel, corner);
    g.setColour(juce::Colour(tw::palette::brandMark).withAlpha(0.55f));
    g.drawRoundedRectangle(panel.reduced(0.01f * s), corner, std::max(1.0f, 0.018f * s));
    const auto markWidth = 0.68f * s, markHeight = markWidth / 2.3f;
    ambient::drawBrandMark(g, juce::Rectangle<float>(markWidth, markHeight).withCentre(panel.getCentre()),
                           juce::Colour(tw::palette::brandMark));
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: app-icon OUTPUT_FOLDER\n";
        return 2;
    }
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    folder.createDirectory();
    for (const auto size : { 48, 64, 128, 256, 512 })
    {
        const auto file = folder.getChildFile("velorin-" + juce::String(size) + ".png");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(drawIcon(size), stream))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}

// manual-pictures: draws the pictures of the user manual (docs/manual) from the product's own
// editor on the display, as a user sees it, into a folder: the whole editor, its header, each
// section, the menus, the save dialog, Vary ranges, Freeze, the help bar and the keyboard's focus
// ring. Every build of the manual draws them again, so the manual never shows an old editor.
// Needs a display (the package commands run it on a virtual one). Its documents folder is a
// temporary one with a few example presets, so the pictures never show the builder's own.
// Usage: manual-pictures OUTPUT_FOLDER
#include "ManualStage.h"

#include "framework/editor/Knob.h"
#include "framework/editor/KnobMenu.h"
#include "framework/processor/UserPresetLibrary.h"
#include "kit/ChoiceBox.h"

#include <cstdlib>
#include <functional>
#include <iostream>

namespace
{

constexpr float pictureScale = 1.5f;

// A sound worth looking at: a factory program's shimmering tail ("Fifth Horizon", 16 s, a fifth
// up), measured after a burst of noise.
void prepareShimmer(manual::Stage& stage)
{
    stage.getProcessor().setCurrentProgram(6);
    stage.playBurst(12.0);
    stage.settle();
}

ambient::Knob& knob(manual::Stage& stage, const char* id)
{
    return dynamic_cast<ambient::Knob&>(*stage.getEditor().findComponent(id));
}

struct Picture
{
    const char* file;
    std::function<juce::Image(manual::Stage&)> draw; // an invalid image: the picture failed
};

juce::Image sectionPicture(manual::Stage& stage, const char* section)
{
    prepareShimmer(stage);
    return stage.picture().getClippedImage(stage.sectionArea(section));
}

juce::Image withMenu(manual::Stage& stage)
{
    auto* menu = stage.openMenu();
    if (menu == nullptr)
    {
        std::cerr << "no menu opened\n";
        return {};
    }
    return stage.pictureWithMenu(*menu);
}

const Picture pictures[] = {
    { "editor.png", [](manual::Stage& stage) { prepareShimmer(stage); return stage.picture(); } },
    { "decay-section.png", [](manual::Stage& stage) { return sectionPicture(stage, "decay-section"); } },
    { "space-section.png", [](manual::Stage& stage) { return sectionPicture(stage, "space"); } },
    { "tone-section.png", [](manual::Stage& stage) { return sectionPicture(stage, "tone"); } },
    { "motion-section.png", [](manual::Stage& stage) { return sectionPicture(stage, "motion"); } },
    { "output-section.png", [](manual::Stage& stage) { return sectionPicture(stage, "output-section"); } },
    { "header.png",
      [](manual::Stage& stage) {
          stage.getProcessor().setCurrentProgram(6);
          stage.setPlain("decay", 21.0f); // an edit: the name is marked
          stage.settle();
          return stage.picture().getClippedImage(stage.headerArea());
      } },
    { "freeze.png",
      [](manual::Stage& stage) {
          stage.getProcessor().setCurrentProgram(6);
          stage.playBurst(1.5);
          stage.setPlain("freeze", 1.0f); // the cloud held as it sounded 1.5 s after the burst
          stage.playSilence(10.0);
          stage.settle();
          return stage.picture().getClippedImage(stage.sectionArea("decay-section"));
      } },
    { "vary-ranges.png",
      [](manual::Stage& stage) {
          stage.setVaryRange("size", 0.25f);
          stage.setVaryRange("diffusion", 0.1f);
          stage.setVaryRange("flutter", 0.4f);
          stage.setVaryRange("mod", 0.15f);
          stage.settle();
          const auto image = stage.picture();
          return image.getClippedImage(stage.sectionArea("space").getUnion(stage.sectionArea("motion")));
      } },
    { "help-bar.png",
      [](manual::Stage& stage) {
          auto& editor = stage.getEditor();
          editor.getHelpBar().showFor(editor.findComponent("size"));
          const auto area = stage.helpBarArea();
          return stage.picture().getClippedImage(area.withTop(area.getY() - area.getHeight()));
      } },
    { "preset-menu.png",
      [](manual::Stage& stage) {
          if (!stage.focusWindow()) // as the user's first click on the window gives it
              return juce::Image();
          stage.click(*stage.findButton("preset"));
          return withMenu(stage);
      } },
    { "rate-menu.png",
      [](manual::Stage& stage) {
          auto* rate = stage.findFirst<tw::ChoiceBox>();
          if (rate == nullptr || !stage.focusWindow())
              return juce::Image();
          stage.click(*rate);
          return withMenu(stage);
      } },
    { "knob-menu.png",
      [](manual::Stage& stage) {
          stage.click(knob(stage, "decay").getSlider(), true);
          return withMenu(stage);
      } },
    { "save-dialog.png",
      [](manual::Stage& stage) {
          stage.click(*stage.findButton("save"));
          if (juce::Component::getCurrentlyModalComponent() == nullptr)
              return juce::Image();
          return stage.picture();
      } },
    { "keyboard-focus.png",
      [](manual::Stage& stage) {
          if (!stage.focusWindow() || !stage.tabTo(knob(stage, "size").getSlider()))
              return juce::Image();
          stage.settle();
          return stage.picture().getClippedImage(stage.sectionArea("space"));
      } },
};

// A few presets of a user's, so the preset menu shows factory and user presets as a user's does.
void writeExamplePresets()
{
    halcyra::Halcyra processor;
    ambient::UserPresetLibrary library(processor);
    const std::pair<const char*, const char*> presets[] = { { "Vocal Plate Air", "User" },
                                                            { "Glass Choir", "Pads" },
                                                            { "Slow Bloom", "Pads" } };
    for (const auto& [name, category] : presets)
        library.save(name, category);
}

bool writePicture(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    if (!image.isValid())
        return false;
    juce::FileOutputStream stream(file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream(image, stream);
}

int drawAll(const juce::File& folder)
{
    writeExamplePresets();
    int failures = 0;
    for (const auto& picture : pictures)
    {
        const auto file = folder.getChildFile(picture.file);
        manual::Stage stage(pictureScale);
        if (writePicture(picture.draw(stage), file))
            std::cout << file.getFullPathName() << "\n";
        else
        {
            std::cerr << "could not draw " << picture.file << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: manual-pictures OUTPUT_FOLDER\n";
        return 2;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    if (!folder.createDirectory())
    {
        std::cerr << "cannot make " << folder.getFullPathName() << "\n";
        return 1;
    }
    // A documents folder of its own (JUCE finds it below HOME), removed again at the end.
    const auto home = juce::File::createTempFile("-manual-home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv("XDG_CONFIG_HOME");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        result = drawAll(folder);
    }
    home.deleteRecursively();
    return result;
}

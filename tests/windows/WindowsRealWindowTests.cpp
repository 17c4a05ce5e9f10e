// The VST3's editor in a real top-level window of the test host, worked through Windows' own
// input queue and read back from the screen after every step: the pointer over a knob (the help
// bar names it), a click on Freeze, the corner grip dragged, a click on Random. Each step must
// show on the screen, as the Linux build draws the same steps (pictures of tools/windows/
// linux-references.sh), also where the display gives no vertical-blank signal (wine).
#include "ScreenInput.h"
#include "product/Halcyra.h"
#include "product/HalcyraEditor.h"
#include "support/HostFixture.h"
#include "support/LayoutPictures.h"
#include "support/MessagePump.h"

namespace
{

const juce::File references { VELORIN_LINUX_REFERENCES };

juce::Image linuxPicture(const char* name)
{
    return juce::ImageFileFormat::loadFrom(references.getChildFile(name));
}

template <typename T>
T* findFirst(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* match = dynamic_cast<T*>(child))
            return match;
        if (auto* deeper = findFirst<T>(*child))
            return deeper;
    }
    return nullptr;
}

class RealWindow : public test::HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // Where the editor's parts lie at scale 1: the same code, drawn in this process.
        layout.reset(dynamic_cast<halcyra::Editor*>(layoutProcessor.createEditor()));
        ASSERT_NE(layout, nullptr);
        layout->setSize(872, 336);
    }

    juce::Rectangle<int> part(const char* cell) const { return layout->findComponent(cell)->getBounds(); }
    juce::Rectangle<int> helpBar() const { return layout->getHelpBar().getBounds(); }
    juce::Rectangle<int> randomButton() const
    {
        for (auto* child : layout->getRandomBar().getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getButtonText() == "Random")
                return layout->getLocalArea(&layout->getRandomBar(), button->getBounds());
        return {};
    }

    juce::Image shot(juce::AudioProcessorEditor& editor, const char* name)
    {
        test::pumpMessages(500);
        const auto image = test::screen::capture(editor.getScreenBounds());
        test::writeTestPicture(image, juce::String("windows-steps-") + name + ".png");
        return image;
    }

    halcyra::Halcyra layoutProcessor;
    std::unique_ptr<halcyra::Editor> layout;
};

TEST_F(RealWindow, TheHostedEditorShowsEveryStepOnTheScreen)
{
    test::screen::moveTo({ 1, 1 }); // nothing hovered
    std::unique_ptr<juce::AudioProcessorEditor> editor(host->instance().createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->setTopLeftPosition(60, 60);
    editor->addToDesktop(0);
    editor->setVisible(true);
    test::pumpMessages(1000);
    ASSERT_EQ(editor->getBounds().getWidth(), 872);
    const auto at = [&](juce::Rectangle<int> area) { return editor->getScreenPosition() + area.getCentre(); };

    // The first frame: what Linux draws for a fresh editor.
    const auto first = shot(*editor, "first");
    const auto fresh = linuxPicture("linux-editor@1x.png");
    ASSERT_TRUE(fresh.isValid()) << "no Linux pictures in " << references.getFullPathName();
    EXPECT_LT(test::screen::differingFraction(first, fresh, first.getBounds()), 0.02);

    // The pointer over Size: the help bar names it.
    test::screen::moveTo(at(part("size")));
    const auto hovered = shot(*editor, "hover");
    EXPECT_GT(test::screen::differingFraction(first, hovered, helpBar()), 0.01) << "the help bar did not change on the screen";
    EXPECT_LT(test::screen::differingFraction(hovered, linuxPicture("linux-steps-hover.png"), helpBar()), 0.02);

    // Freeze clicked: the button lights.
    test::screen::click(at(part("freeze")));
    const auto frozen = shot(*editor, "freeze");
    EXPECT_GT(test::screen::differingFraction(hovered, frozen, part("freeze")), 0.2) << "Freeze did not change on the screen";
    EXPECT_LT(test::screen::differingFraction(frozen, linuxPicture("linux-steps-freeze.png"), part("freeze")), 0.03);

    // The grip dragged by a quarter of the size: the whole larger editor is drawn, not the old
    // frame stretched over stale pixels.
    auto* grip = findFirst<juce::ResizableCornerComponent>(*layout);
    ASSERT_NE(grip, nullptr);
    const auto gripAt = at(grip->getBounds());
    test::screen::drag(gripAt, gripAt + juce::Point<int>(218, 84), [] { test::pumpMessages(40); });
    test::pumpMessages(500);
    EXPECT_NEAR(editor->getWidth(), 1090, 3);
    EXPECT_NEAR(editor->getHeight(), 420, 3);
    const auto grown = shot(*editor, "grown");
    const auto linuxGrown = linuxPicture("linux-steps-grown.png");
    ASSERT_TRUE(linuxGrown.isValid());
    const auto sections = juce::Rectangle<int>(0, 70, 1090, 290); // below the header, above the help bar
    EXPECT_LT(test::screen::differingFraction(grown, linuxGrown, sections), 0.03);

    // Random: the sound changes and the knobs' rings move (the parts where they lie at that size).
    layout->setSize(editor->getWidth(), editor->getHeight());
    const auto sound = [this] {
        juce::Array<float> values;
        for (auto* parameter : host->instance().getParameters())
            values.add(parameter->getValue());
        return values;
    };
    const auto before = sound();
    test::screen::click(at(randomButton()));
    const auto randomised = shot(*editor, "random");
    ASSERT_EQ(randomised.getBounds(), grown.getBounds()) << "the window changed size";
    EXPECT_NE(sound(), before) << "the click on Random did not reach it";
    double mostChanged = 0.0; // Random may move one knob only a little, never all of them
    for (const auto* id : { "decay", "blur", "size", "predelay", "flutter", "damping" })
        mostChanged = std::max(mostChanged, test::screen::differingFraction(grown, randomised, part(id)));
    EXPECT_GT(mostChanged, 0.01) << "the knobs did not move on the screen"; // a stale screen: 0

    test::pumpMessages(200);
    editor.reset();
}

} // namespace

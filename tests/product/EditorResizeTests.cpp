// The reverb's editor resized by its corner grip as a user drags it: the frame is stretched
// while the drag goes on (no backdrop rescale per step, at most two backdrop sizes held) and
// rebuilt at full quality once the grip is let go; the size it is left at is kept.
#include "EditorUseFixture.h"
#include "framework/editor/BackdropCache.h"

namespace
{

class EditorResize : public test::EditorUse
{
protected:
    juce::ResizableCornerComponent& corner()
    {
        for (auto* child : editor->getChildren())
            if (auto* grip = dynamic_cast<juce::ResizableCornerComponent*>(child))
                return *grip;
        ADD_FAILURE() << "no corner grip";
        return *static_cast<juce::ResizableCornerComponent*>(nullptr);
    }

    juce::Image picture(float pixelScale)
    {
        return editor->createComponentSnapshot(editor->getLocalBounds(), true, pixelScale);
    }
};

TEST_F(EditorResize, ADragStretchesTheFrameAndTheReleaseRebuildsIt)
{
    for (const auto pixelScale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE(pixelScale);
        ambient::BackdropCache cache(ambient::BackdropCache::readEmbedded);
        editor->useBackdropCache(cache);
        editor->setSize(523, 202); // the smallest
        picture(pixelScale);
        const auto builds = editor->getFrameBuilds();

        // From the smallest to the largest size in steps a hand makes.
        auto& grip = corner();
        const auto start = grip.getLocalBounds().getCentre().toFloat();
        mouse->press(grip, start);
        for (int step = 1; step <= 40; ++step)
        {
            mouse->drag(grip, start + juce::Point<float>(42.0f * static_cast<float>(step), 16.0f * static_cast<float>(step)));
            picture(pixelScale);
        }
        EXPECT_TRUE(editor->isResizeDragging());
        EXPECT_GT(editor->getWidth(), 2000);
        EXPECT_EQ(editor->getFrameBuilds(), builds); // stretched, never rebuilt
        EXPECT_LE(cache.getNumEntries(), 2);

        mouse->release(grip, start + juce::Point<float>(42.0f * 40.0f, 16.0f * 40.0f));
        test::pumpMessages(test::settleMs);
        const auto settled = picture(pixelScale);
        EXPECT_FALSE(editor->isResizeDragging());
        EXPECT_GT(editor->getFrameBuilds(), builds); // the window's own repaint may rebuild it first
        const auto fullWindow = static_cast<size_t>(settled.getWidth()) * static_cast<size_t>(settled.getHeight()) * 4;
        EXPECT_LE(cache.getBytes(), 2 * fullWindow);

        // Full quality once settled: the same pixels as an editor opened at that size.
        halcyra::Halcyra other;
        std::unique_ptr<juce::AudioProcessorEditor> fresh(other.createEditor());
        dynamic_cast<ambient::EditorBase&>(*fresh).useBackdropCache(cache);
        fresh->setSize(editor->getWidth(), editor->getHeight());
        const auto expected = fresh->createComponentSnapshot(fresh->getLocalBounds(), true, pixelScale);
        const auto header = juce::Rectangle<int>(0, 0, settled.getWidth(), settled.getHeight() / 12);
        int differing = 0;
        for (int y = header.getY(); y < header.getBottom(); ++y)
            for (int x = header.getX(); x < header.getRight(); ++x)
                differing += settled.getPixelAt(x, y) != expected.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        editor->useBackdropCache(ambient::BackdropCache::shared());
    }
}

//==============================================================================
// The size the user leaves the editor at lives in the host state (and so in the Standalone's
// settings), not in presets and not in the undo history; a state without it opens at 1x.
TEST_F(EditorResize, TheEditorsSizeIsKeptInTheHostStateOnly)
{
    const auto steps = processor.getHistorySize();
    editor->setSize(1744, 672); // 2x, as the grip leaves it
    test::pumpMessages(test::settleMs);
    EXPECT_FLOAT_EQ(processor.getEditorScale(), 2.0f);
    EXPECT_EQ(processor.getHistorySize(), steps);
    EXPECT_FALSE(processor.makeSnapshot().hasProperty("editorScale"));
    writePreset("User", "Sized");
    EXPECT_FALSE(presetFile("User", "Sized").loadFileAsString().contains("editorScale"));

    mouse.reset();
    editor.reset();
    editor.reset(dynamic_cast<halcyra::Editor*>(processor.createEditor()));
    EXPECT_EQ(editor->getLocalBounds(), juce::Rectangle<int>(1744, 672));

    juce::MemoryBlock state;
    processor.getStateInformation(state);
    struct Case
    {
        const char* stored;
        juce::Rectangle<int> opens;
    };
    for (const auto& c : { Case { "2.000", { 1744, 672 } }, Case { "9", { 2180, 840 } }, Case { "nan", { 872, 336 } },
                           Case { nullptr, { 872, 336 } } })
    {
        SCOPED_TRACE(c.stored == nullptr ? "none" : c.stored);
        auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
        ASSERT_NE(xml, nullptr);
        if (c.stored == nullptr)
            xml->removeAttribute("editorScale");
        else
            xml->setAttribute("editorScale", c.stored);
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary(*xml, edited);
        halcyra::Halcyra restored;
        restored.setStateInformation(edited.getData(), static_cast<int>(edited.getSize()));
        std::unique_ptr<juce::AudioProcessorEditor> reopened(restored.createEditor());
        EXPECT_EQ(reopened->getLocalBounds(), c.opens);
    }
}

} // namespace

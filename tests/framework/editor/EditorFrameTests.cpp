// The editor frame on the product: resize rules, scale, the header at its three widths, the
// backdrop through the cache, file drags, and the frame at whatever size a host imposes.
#include "framework/editor/BackdropCache.h"
#include "framework/editor/GenericEditor.h"
#include "kit/PropertyKeys.h"
#include "product/Halcyra.h"
#include "support/LayoutTestEditor.h"
#include "support/LayoutPictures.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

using ambient::BackdropCache;

// Pixels in a region brighter than a threshold (0..1): text and logo strokes on the dark band.
int brightPixels(const juce::Image& image, juce::Rectangle<int> region, float threshold = 0.45f)
{
    // Clipped first, so a region reaching past the picture counts only the pixels that exist, and
    // one wholly outside counts 0.
    region = region.getIntersection(image.getBounds());
    int count = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (image.getPixelAt(x, y).getBrightness() > threshold)
                ++count;
    return count;
}

// Its reader hands back an empty block, so each size asked for gives no image. Being a function's
// static, it outlives the editors that are pointed at it.
BackdropCache& noBackdrop()
{
    static BackdropCache cache([](const juce::String&) { return juce::MemoryBlock(); });
    return cache;
}

// GoogleTest builds the fixture anew for each test, so no parameter or state carries over. The
// editors are locals of the test bodies and are gone before the processor they refer to.
class EditorFrame : public ::testing::Test
{
protected:
    std::unique_ptr<test::LayoutTestEditor> layoutEditor(tw::layout::Result layout)
    {
        return std::make_unique<test::LayoutTestEditor>(processor, std::move(layout));
    }

    halcyra::Halcyra processor;
};

TEST_F(EditorFrame, AnInstalledLayoutSetsSizeLimitsAndAspect)
{
    // The limits are 0.6 and 2.5 times the design, rounded to whole pixels: 872 x 0.6 = 523.2
    // gives 523, 336 x 0.6 = 201.6 gives 202, and 872 x 2.5 = 2180.
    struct Case
    {
        int w, h, minW, minH, maxW, maxH;
    };
    for (const auto& c : { Case { 900, 600, 540, 360, 2250, 1500 }, Case { 872, 336, 523, 202, 2180, 840 } })
    {
        auto editor = layoutEditor(test::plainLayout(c.w, c.h));
        auto* constrainer = editor->getConstrainer();
        EXPECT_TRUE(editor->isLayoutInstalled());
        EXPECT_EQ(editor->getWidth(), c.w);
        EXPECT_EQ(editor->getHeight(), c.h);
        EXPECT_EQ(constrainer->getMinimumWidth(), c.minW);
        EXPECT_EQ(constrainer->getMinimumHeight(), c.minH);
        EXPECT_EQ(constrainer->getMaximumWidth(), c.maxW);
        EXPECT_EQ(constrainer->getMaximumHeight(), c.maxH);
        // The ratio comes from the design and not from the rounded limits: 872 / 336 is 2.595,
        // while 523 / 202 would be 2.589.
        EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), static_cast<double>(c.w) / c.h);
        EXPECT_TRUE(editor->isResizable());
    }
}

TEST_F(EditorFrame, TheDarkTopFollowsEveryResize)
{
    auto editor = layoutEditor(test::reverbLayout());
    for (const auto& [w, h] : { std::pair { 872, 336 }, { 523, 202 }, { 1308, 504 }, { 2180, 840 }, { 1000, 385 },
                                { 1400, 336 }, { 872, 900 }, { 0, 0 }, { 1, 1 } })
    {
        editor->setSize(w, h);
        // The scale is read back from the editor, so the loop only proves that the property and
        // the scale agree, even at 0 x 0; the scale's own values are pinned after it.
        const auto s = editor->getScale();
        EXPECT_EQ(static_cast<int>(editor->getProperties()[tw::keys::darkTop]), juce::roundToInt(36.0f * s))
            << w << " x " << h;
    }
    editor->setSize(1000, 385); // on the aspect ratio within a pixel: the width decides
    // By height the scale would be 385 / 336 = 1.1458. The width's 1.1468 needs 385.3 pixels of
    // height, a third of a pixel more than there is, and that much is tolerated.
    EXPECT_FLOAT_EQ(editor->getScale(), 1000.0f / 872.0f);
    editor->setSize(1400, 336); // too wide: the height decides
    // Here the width would give 1400 / 872 = 1.61 and a design 539 pixels high in a window of 336,
    // so the height's 336 / 336 = 1 must win.
    EXPECT_FLOAT_EQ(editor->getScale(), 1.0f);
}

// A design of 0 x 0 offers nothing to divide the window by, so the scale has to fall back to 1. A
// ratio of 0 is how JUCE's constrainer says that none is enforced.
TEST_F(EditorFrame, ADegenerateLayoutWidthGivesScaleOne)
{
    auto editor = layoutEditor(test::plainLayout(0, 0));
    editor->setSize(640, 480);
    EXPECT_FLOAT_EQ(editor->getScale(), 1.0f);
    EXPECT_EQ(editor->getConstrainer()->getFixedAspectRatio(), 0.0);
}

TEST(EditorHeader, ShowsMarkLogoOrLogoAndTaglineByDesignWidth)
{
    // The widths lie on either side of the two switches, the logo's between 660 and 700 and the
    // tagline's between 700 and 950. The exact switching points are left open.
    struct Case
    {
        int width;
        bool logoText, tagline;
    };
    const ambient::HeaderTexts texts { "Velorin", "Shimmer cloud reverb" };
    for (const auto& c : { Case { 660, false, false }, Case { 700, true, false }, Case { 950, true, true } })
    {
        SCOPED_TRACE(c.width);
        const auto w = c.width;
        juce::Image image(juce::Image::RGB, w, 36, true);
        {
            juce::Graphics g(image);
            ambient::paintHeader(g, { 0.0f, 0.0f, static_cast<float>(w), 36.0f }, 1.0f, texts);
        }
        ASSERT_TRUE(test::writeTestPicture(image, "header@" + juce::String(w) + ".png"));

        // The texts say "Velorin" but the header draws it in capitals, so the capitals are
        // measured. The tagline's region follows from this width, starting 18 pixels after the
        // title's end.
        const auto titleWidth = ambient::headerTitleFont(17.0f).getStringWidth("VELORIN");
        EXPECT_GT(brightPixels(image, { 14, 4, titleWidth, 28 }), 40);
        // Comparing the count's verdict with the flag tests absence as well as presence. The lower
        // threshold lets fainter strokes count than the title's.
        EXPECT_EQ(brightPixels(image, { 28 + titleWidth + 4, 4, 200, 28 }, 0.3f) > 40, c.tagline);
        // This region ends 57 pixels from the right edge and the mark's begins 45 from it, so the
        // mark can't pass for logo text. At width 700 they are 588 to 643 and 655 to 688.
        EXPECT_EQ(brightPixels(image, { w - 12 - 100, 8, 55, 20 }, 0.25f) > 20, c.logoText);
        EXPECT_GT(brightPixels(image, { w - 12 - 33, 10, 33, 16 }, 0.3f), 20); // the mark, or the logo's end
        // Nothing is painted beyond the right margin.
        EXPECT_EQ(brightPixels(image, { w - 10, 0, 10, 34 }, 0.3f), 0);
    }
}

TEST_F(EditorFrame, TheBackdropIsCachedPerPixelSize)
{
    BackdropCache cache(BackdropCache::readEmbedded);
    auto first = layoutEditor(test::plainLayout(800, 500));
    auto second = layoutEditor(test::plainLayout(800, 500));
    for (auto* editor : { first.get(), second.get() })
    {
        editor->useBackdropCache(cache);
        editor->setSize(1200, 750);
        // The snapshot's factor of 2 stands for a 2x display. The cache goes by physical pixels,
        // so 1200 x 750 must show up as 2400 x 1500, and only once for both editors.
        editor->createComponentSnapshot(editor->getLocalBounds(), true, 2.0f);
    }
    EXPECT_TRUE(cache.holds(ambient::backdropResource, 2400, 1500));
    EXPECT_EQ(cache.getNumEntries(), 1);

    // Repaints at an unchanged size reuse the frame; a resize rebuilds it once.
    const auto builds = first->getFrameBuilds();
    first->createComponentSnapshot(first->getLocalBounds(), true, 2.0f);
    EXPECT_EQ(first->getFrameBuilds(), builds);
    first->setSize(1000, 625);
    first->createComponentSnapshot(first->getLocalBounds(), true, 2.0f);
    first->createComponentSnapshot(first->getLocalBounds(), true, 2.0f);
    // Two paints follow the resize; a frame rebuilt at each paint would give builds + 2.
    EXPECT_EQ(first->getFrameBuilds(), builds + 1);
}

// An editor not yet on the screen has its backdrop decoded on a worker as soon as it has a size;
// its first paint takes it from there and decodes nothing.
TEST_F(EditorFrame, AnEditorNotYetShownHasItsBackdropDecodedAhead)
{
    BackdropCache cache(BackdropCache::readEmbedded);
    auto editor = layoutEditor(test::plainLayout(800, 500));
    editor->useBackdropCache(cache);
    editor->setSize(1200, 750);
    // The decode runs on a worker, so the counts mean something only once it has settled; read
    // earlier, they would depend on timing.
    cache.settle();
    EXPECT_EQ(cache.getNumDecodes(), 1);
    EXPECT_EQ(cache.getNumEntries(), 0); // a crop is kept only once a paint asks for its size

    // At factor 1 the paint wants exactly the 1200 x 750 prepared ahead. The decode count below
    // must therefore stay at 1, while the entry count goes from 0 to 1.
    editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(cache.holds(ambient::backdropResource, 1200, 750));
    EXPECT_EQ(cache.getNumEntries(), 1);
    EXPECT_EQ(cache.getNumDecodes(), 1);
}

// A host closes the editor and opens it again: the new editor shows the frame the last one
// painted, without painting it again; an editor of another layout paints its own.
TEST_F(EditorFrame, AReopenedEditorTakesTheFrameItsPredecessorPainted)
{
    BackdropCache cache(BackdropCache::readEmbedded);
    // The editor is destroyed when the lambda returns, so the next call is a true reopening. Its
    // build count starts afresh with it, and the picture is returned because it must outlive the
    // editor.
    const auto open = [&](tw::layout::Result layout) {
        auto editor = layoutEditor(std::move(layout));
        editor->useBackdropCache(cache);
        editor->setSize(1200, 750);
        auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 2.0f);
        return std::make_pair(editor->getFrameBuilds(), picture);
    };
    const auto [firstBuilds, firstPicture] = open(test::reverbLayout());
    const auto [againBuilds, againPicture] = open(test::reverbLayout());
    // This layout has the same 872 x 336 design and the same window as the other one, so a frame
    // matched by size alone would be reused here and give 0 builds.
    const auto [otherBuilds, otherPicture] = open(test::plainLayout(872, 336));
    EXPECT_EQ(firstBuilds, 1);
    EXPECT_EQ(againBuilds, 0);
    EXPECT_EQ(otherBuilds, 1);

    const juce::Image::BitmapData first(firstPicture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData again(againPicture, juce::Image::BitmapData::readOnly);
    int different = 0;
    // Every third pixel of every third row is compared: of 2400 x 1500 that is 800 x 500 = 400,000
    // samples, enough to show a shifted or stale frame at a ninth of the work.
    for (int y = 0; y < firstPicture.getHeight(); y += 3)
        for (int x = 0; x < firstPicture.getWidth(); x += 3)
            different += first.getPixelColour(x, y) != again.getPixelColour(x, y) ? 1 : 0;
    EXPECT_EQ(different, 0);
}

TEST_F(EditorFrame, WithoutABackdropTheRestOfTheFrameIsPainted)
{
    auto paintWith = [this](BackdropCache& cache)
    {
        auto editor = layoutEditor(test::reverbLayout());
        editor->useBackdropCache(cache);
        return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    };
    // Stops at the first pixel that differs. The bounds are those of the first image alone, so
    // both must have the same size, as pictures of one layout at its initial size do.
    auto sameImage = [](const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };

    BackdropCache embedded(BackdropCache::readEmbedded);
    // Two more ways to have no image beside the empty resource: a JPEG that breaks off after four
    // bytes, and 512 zero bytes that belong to no image format.
    BackdropCache shortResource([](const juce::String&) { return juce::MemoryBlock("\xFF\xD8\xFF\xE0", 4); });
    BackdropCache undecodable([](const juce::String&) { return juce::MemoryBlock(512, true); });
    const auto with = paintWith(embedded);
    const auto missing = paintWith(noBackdrop());
    // Guards the equalities that follow: if the backdrop never reached the frame, all the pictures
    // would be equal and those checks would prove nothing.
    EXPECT_FALSE(sameImage(with, missing));
    EXPECT_TRUE(sameImage(missing, paintWith(shortResource)));
    EXPECT_TRUE(sameImage(missing, paintWith(undecodable)));
    // The header band still reads over the base fill.
    EXPECT_GT(brightPixels(missing, { 14, 4, 90, 28 }), 40);
}

TEST_F(EditorFrame, ZeroAndHugeSizesPaintWithinTheCacheRules)
{
    BackdropCache cache(BackdropCache::readEmbedded);
    auto editor = layoutEditor(test::reverbLayout());
    editor->useBackdropCache(cache);
    // The editor paints straight into this small canvas at the extreme sizes. A snapshot of 10 000
    // x 10 000 would need about 400 MB, and one of 0 x 0 has no pixels to paint into.
    juce::Image canvas(juce::Image::ARGB, 64, 64, true);

    editor->setSize(0, 0);
    {
        juce::Graphics g(canvas);
        editor->paint(g);
    }
    // An empty size gets an entry of its own that holds no image, so being held and being valid
    // are separate questions.
    EXPECT_TRUE(cache.holds(ambient::backdropResource, 0, 0));
    EXPECT_FALSE(cache.get(ambient::backdropResource, 0, 0).isValid());

    editor->setSize(1, 1);
    editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);

    // A host's 10 000 x 10 000: the backdrop is cached at most at the largest allowed size
    // (2180 x 840 for this design), and the frame is painted without caching it.
    const auto builds = editor->getFrameBuilds();
    editor->setSize(10000, 10000);
    {
        juce::Graphics g(canvas);
        editor->paint(g);
    }
    EXPECT_FALSE(cache.holds(ambient::backdropResource, 10000, 10000));
    // The window's shape is kept while it shrinks into 2180 x 840: the tighter factor is 840 / 10
    // 000 = 0.084, which makes both sides 840.
    EXPECT_TRUE(cache.holds(ambient::backdropResource, 840, 840));
    EXPECT_EQ(editor->getFrameBuilds(), builds);
}

TEST_F(EditorFrame, FileDragsAreDeclinedWithoutADropHandler)
{
    // JUCE only picks an unused name here and creates nothing, so the folder has to be made before
    // files go into it.
    const auto folder = juce::File::createTempFile("drops");
    ASSERT_TRUE(folder.createDirectory());
    const auto wav = folder.getChildFile("loop.WAV"), text = folder.getChildFile("notes.txt");
    ASSERT_TRUE(wav.replaceWithText("RIFF"));
    ASSERT_TRUE(text.replaceWithText("hello"));
    // A folder named like an audio file: the extension alone must not be enough. The upper-case
    // extension of loop.WAV checks the opposite, that case doesn't matter.
    const auto subfolder = folder.getChildFile("take.wav");
    ASSERT_TRUE(subfolder.createDirectory());

    auto editor = layoutEditor(test::reverbLayout());
    for (const auto& path : { wav.getFullPathName(), subfolder.getFullPathName(), text.getFullPathName() })
        EXPECT_FALSE(editor->isInterestedInFileDrag({ path })) << path;

    // With a handler the audio file is taken, the folder and the text file still are not.
    juce::File dropped;
    editor->onFileDropped = [&dropped](const juce::File& file, juce::Point<int>) { dropped = file; };
    EXPECT_TRUE(editor->isInterestedInFileDrag({ wav.getFullPathName() }));
    EXPECT_FALSE(editor->isInterestedInFileDrag({ subfolder.getFullPathName(), text.getFullPathName() }));
    // The right extension on a file that doesn't exist, and an empty path, are both declined even
    // with a handler set.
    EXPECT_FALSE(editor->isInterestedInFileDrag({ folder.getChildFile("gone.wav").getFullPathName(), "" }));

    editor->fileDragMove({ wav.getFullPathName() }, 100, 100);
    EXPECT_EQ(editor->getDropHighlight(), editor->getContentArea());
    // The text file comes first on purpose: the drop must pass over it and deliver the audio file,
    // and must also take away the highlight that the drag put up.
    editor->filesDropped({ text.getFullPathName(), wav.getFullPathName() }, 100, 100);
    EXPECT_EQ(dropped, wav);
    EXPECT_TRUE(editor->getDropHighlight().isEmpty());
    folder.deleteRecursively();
}

//==============================================================================
// Whatever size a host imposes: every child inside the window, no two overlapping, the design
// centred at the largest scale that fits.
void expectLaidOutForTheWindow(ambient::EditorBase& editor)
{
    const auto window = editor.getLocalBounds();
    std::vector<juce::Component*> placed;
    for (auto* child : editor.getChildren())
    {
        // JUCE's corner resizer lies on top of the content by design and would fail the overlap
        // check. Hidden and empty children take no room.
        if (!child->isVisible() || child->getBounds().isEmpty() || dynamic_cast<juce::ResizableCornerComponent*>(child))
            continue;
        EXPECT_TRUE(window.contains(child->getBounds())) << child->getName() << " " << child->getBounds().toString();
        // Comparing only with the children placed so far meets each pair once.
        for (auto* other : placed)
            EXPECT_FALSE(other->getBounds().intersects(child->getBounds()))
                << other->getName() << " " << other->getBounds().toString() << " / " << child->getName() << " "
                << child->getBounds().toString();
        placed.push_back(child);
    }

    const auto s = editor.getScale();
    const auto origin = editor.getLayoutOrigin();
    const auto usedWidth = static_cast<float>(editor.getLayoutWidth()) * s;
    const auto usedHeight = static_cast<float>(editor.getLayoutHeight()) * s;
    EXPECT_LE(usedWidth, static_cast<float>(window.getWidth()) + 1.0f);
    EXPECT_LE(usedHeight, static_cast<float>(window.getHeight()) + 1.0f);
    // Centred means equal margins on both sides. At 1400 x 336 the scale is 1 and the origin 264,
    // so 2 x 264 + 872 = 1400. The origin is in whole pixels, hence the tolerance of one.
    EXPECT_NEAR(static_cast<float>(origin.x) * 2.0f + usedWidth, static_cast<float>(window.getWidth()), 1.0f);
    EXPECT_NEAR(static_cast<float>(origin.y) * 2.0f + usedHeight, static_cast<float>(window.getHeight()), 1.0f);
}

TEST_F(EditorFrame, OffRatioSizesKeepTheDesignWholeAndCentred)
{
    auto editor = layoutEditor(test::reverbLayout());
    // Two windows are too wide for the design and two too tall; the last, 1.5 times the design,
    // leaves no margin at all.
    for (const auto& [w, h] : { std::pair { 1400, 336 }, { 872, 900 }, { 523, 900 }, { 2180, 300 }, { 1308, 504 } })
    {
        SCOPED_TRACE(juce::String(w) + " x " + juce::String(h));
        editor->setSize(w, h);
        expectLaidOutForTheWindow(*editor);

        // The design's cells move with the origin; the header and help bar span the window.
        const auto s = editor->getScale();
        const auto origin = editor->getLayoutOrigin();
        const auto* cell = editor->getLayout().findCell("size");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(editor->cellComponent("size")->getX(), origin.x + juce::roundToInt(cell->x * s));
        EXPECT_EQ(editor->cellComponent("size")->getY(), origin.y + juce::roundToInt(cell->y * s));
        EXPECT_EQ(editor->getHelpBar().getWidth(), w);
        EXPECT_EQ(editor->getHelpBar().getBottom(), h);
        EXPECT_LE(editor->getRandomBar().getRight(), w);
        EXPECT_LE(editor->getPresetBar().getBottom(), static_cast<int>(editor->getProperties()[tw::keys::darkTop]));
    }
}

TEST_F(EditorFrame, TheGenericEditorAlsoCentresItsGridInAnyWindow)
{
    ambient::GenericEditor generic(processor);
    for (const auto& [w, h] : { std::pair { 1800, 468 }, { 900, 1000 }, { 540, 900 }, { 1350, 702 } })
    {
        SCOPED_TRACE(juce::String(w) + " x " + juce::String(h));
        // No layout is handed in here, so only the helper's rules are checked, which take the
        // design's size from the editor itself.
        generic.setSize(w, h);
        expectLaidOutForTheWindow(generic);
    }
}

TEST_F(EditorFrame, TheDiceSitOnTheirCellsAndNameTheirSections)
{
    auto editor = layoutEditor(test::reverbLayout());
    juce::StringArray names;
    for (const auto& [cell, button] : editor->getSectionDice().getDice())
    {
        names.add(button->getProperties()["twHelpName"].toString());
        EXPECT_FALSE(button->getBounds().isEmpty());
        // As children of the editor itself the dice have bounds in window coordinates, and the
        // helper above includes them in its overlap check.
        EXPECT_EQ(button->getParentComponent(), editor.get());
    }
    // Comparing whole arrays pins the number of dice and their order as well as their names.
    EXPECT_EQ(names, juce::StringArray({ "Random Decay", "Random Space", "Random Tone", "Random Motion" }));
}

} // namespace

// The editor's periodic work rides on the display's refresh, whatever its rate: the tick runs
// every 33 ms on average (on a 100 Hz display after 30 or 40 ms), told the time it covers.
TEST_F(EditorFrame, TheTickKeepsItsCadenceOnAnyRefreshRate)
{
    struct CountingEditor : test::LayoutTestEditor
    {
        using test::LayoutTestEditor::LayoutTestEditor;
        // Replaces the editor's periodic work with a tally, so only the timing is under test.
        void refreshTick(double elapsed) override
        {
            ++ticks;
            covered += elapsed;
        }
        int ticks = 0;
        double covered = 0.0;
    };
    for (const auto rate : { 30.0, 60.0, 100.0, 144.0, 240.0 })
    {
        CountingEditor editor(processor, test::plainLayout(872, 336));
        const auto refreshes = static_cast<int>(3.0 * rate);
        for (int i = 0; i < refreshes; ++i)
            editor.refreshed(1.0 / rate);
        // At 30 Hz a refresh lasts 33.3 ms, so each one brings a tick, 90 in three seconds. From
        // 60 Hz up the tick's own period sets the number.
        const auto expected = rate >= 60.0 ? 3.0 / ambient::EditorBase::tickSeconds : 3.0 * rate;
        // The tolerance is tight enough to catch lost remainders: at 100 Hz, ticks that always
        // waited 40 ms would number 75, and ticks every 30 ms would number 100.
        EXPECT_NEAR(editor.ticks, expected, 2.0) << rate << " Hz";
        // The elapsed times must add up to the three seconds played; the slack leaves room for a
        // last stretch not yet reported by a tick.
        EXPECT_NEAR(editor.covered, 3.0, 0.05) << rate << " Hz";
    }
}

/*
 * Paints icon buttons straight into images, without a window, and judges them by their pixels. The
 * fixture's render builds a button under a shared parent, paints it over the window colour and
 * measures how much is lit and where; the tests compare such pictures between kinds, sizes and
 * states. An unknown kind draws no icon, which makes it the probe for the pill alone. The dice
 * test paints its own buttons and counts separate bright areas instead, because what matters there
 * is that the pips don't run together.
 */
#include "kit/IconButton.h"
#include "kit/Palette.h"
#include "kit/PropertyKeys.h"
#include "support/LayoutPictures.h"

#include <gtest/gtest.h>

namespace
{

// One past the last kind the tests go through. It has to stay outside the known kinds: if one were
// added after unlocked, the pill checks would be looking at an icon.
constexpr int unknownKind = tw::IconKind::unlocked + 1;

struct Rendered
{
    juce::Image image;
    int lit = 0;       // icon-coloured pixels
    float centreY = 0; // their weighted vertical centre
};

// The parent stands in for the editor: a property set on it, such as onDark, affects the buttons
// placed in it. GoogleTest builds a new fixture for each test, so such a property doesn't leak
// into the next one.
class IconButtons : public ::testing::Test
{
protected:
    IconButtons() { parent.setBounds(0, 0, 200, 200); }

    Rendered render(int kind, int size, bool highlighted = false, bool down = false, bool pill = true)
    {
        tw::IconButton button("icon", kind);
        button.getProperties().set(tw::keys::iconPill, pill);
        parent.addAndMakeVisible(button);
        button.setBounds(0, 0, size, size);

        Rendered result;
        result.image = juce::Image(juce::Image::ARGB, size, size, true);
        {
            // The graphics context ends with this block, so drawing is finished before the pixels
            // are read.
            juce::Graphics g(result.image);
            g.fillAll(juce::Colour(tw::palette::window));
            button.paintButton(g, highlighted, down);
        }
        double weight = 0.0, sum = 0.0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const auto brightness = result.image.getPixelAt(x, y).getBrightness();
                if (brightness > 0.45f)
                    ++result.lit;
                // Pixels at 0.25 or below weigh nothing, so a dark background can't pull the
                // centre. The 0.5 takes the middle of the row: two equally bright pixels in rows
                // 10 and 11 give (10.5 + 11.5) / 2 = 11.
                weight += brightness > 0.25f ? brightness : 0.0f;
                sum += brightness > 0.25f ? brightness * (y + 0.5) : 0.0;
            }
        // A picture with nothing bright enough gets centre 0 instead of a division by zero.
        result.centreY = weight > 0.0 ? static_cast<float>(sum / weight) : 0.0f;
        parent.removeChildComponent(&button);
        return result;
    }

    // Walks the size of the first image only, so both must be equally large, as they are wherever
    // it is called.
    static bool samePixels(const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    }

    juce::Component parent;
};

TEST_F(IconButtons, EveryKindDrawsItsOwnIcon)
{
    std::vector<juce::Image> images;
    for (int kind = tw::IconKind::undo; kind <= tw::IconKind::unlocked; ++kind)
    {
        const auto rendered = render(kind, 28);
        EXPECT_GT(rendered.lit, 15) << "kind " << kind;
        // Every kind is held against all those before it, so each pair is compared once.
        for (size_t other = 0; other < images.size(); ++other)
            EXPECT_FALSE(samePixels(images[other], rendered.image)) << "kinds " << other << " and " << kind;
        images.push_back(rendered.image);
    }
}

TEST_F(IconButtons, RedoIsTheMirrorImageOfUndo)
{
    const auto undo = render(tw::IconKind::undo, 28, false, false, false).image;
    const auto redo = render(tw::IconKind::redo, 28, false, false, false).image;
    int differing = 0;
    // Column x of undo is matched with column 27 - x of redo, 3 with 24 for example. The pill is
    // off, so only the icons count, and a pixel differs only when its brightness is more than 0.2
    // away.
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x)
            differing += std::abs(undo.getPixelAt(x, y).getBrightness() - redo.getPixelAt(27 - x, y).getBrightness()) > 0.2f ? 1 : 0;
    EXPECT_LE(differing, 6); // antialiasing only
}

TEST_F(IconButtons, UnknownKindsDrawOnlyThePill)
{
    const auto pillOnly = render(unknownKind, 28);
    EXPECT_TRUE(samePixels(pillOnly.image, render(-1, 28).image));
    // The pill alone has no pixel above the lit threshold, so at this size the lit count of a
    // known kind comes from its icon.
    EXPECT_EQ(pillOnly.lit, 0);
    EXPECT_FALSE(samePixels(pillOnly.image, render(tw::IconKind::dice, 28).image));
    EXPECT_NE(pillOnly.image.getPixelAt(14, 14), juce::Colour(tw::palette::window)); // the pill is there
}

TEST_F(IconButtons, PillFromTwentyOnePixelsOffDarkUnlessSwitchedOff)
{
    // Samples the centre pixel with a kind that draws no icon, so a colour other than the window's
    // can only come from the pill.
    const auto pillPixel = [&](int size, bool pill) { return render(unknownKind, size, false, false, pill).image.getPixelAt(size / 2, size / 2); };
    const auto background = juce::Colour(tw::palette::window);
    EXPECT_EQ(pillPixel(20, true), background);
    EXPECT_NE(pillPixel(21, true), background);
    EXPECT_EQ(pillPixel(21, false), background);

    // Set on the parent, not on the button, and it stays for the rest of the test, so it has to
    // come after the size checks. At 28 pixels the pill would otherwise be drawn.
    parent.getProperties().set(tw::keys::onDark, true);
    EXPECT_EQ(pillPixel(28, true), background);
}

TEST_F(IconButtons, PressingLowersTheIconByHalfAPixelAndDarkensThePill)
{
    const auto up = render(tw::IconKind::plus, 40, false, false, false);
    const auto down = render(tw::IconKind::plus, 40, false, true, false);
    // Half a pixel shows only as a change in antialiasing, so the brightness-weighted centre is
    // compared rather than single pixels.
    EXPECT_NEAR(down.centreY - up.centreY, 0.5f, 0.1f);

    const auto pillUp = render(unknownKind, 40, false, false).image.getPixelAt(20, 8);
    const auto pillDown = render(unknownKind, 40, false, true).image.getPixelAt(20, 8);
    EXPECT_LT(pillDown.getBrightness(), pillUp.getBrightness()); // the pressed pill is darker at the top
}

} // namespace

namespace
{

// Lit regions of a picture, counted as 4-connected areas of pixels brighter than half.
int litRegions(const juce::Image& image)
{
    const auto w = image.getWidth(), h = image.getHeight();
    std::vector<int> seen(static_cast<size_t>(w * h), 0);
    int regions = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (seen[static_cast<size_t>(y * w + x)] != 0 || image.getPixelAt(x, y).getBrightness() <= 0.5f)
                continue;
            ++regions;
            std::vector<std::pair<int, int>> todo { { x, y } };
            seen[static_cast<size_t>(y * w + x)] = 1;
            while (!todo.empty())
            {
                const auto [px, py] = todo.back();
                todo.pop_back();
                for (const auto& [nx, ny] : { std::pair { px + 1, py }, { px - 1, py }, { px, py + 1 }, { px, py - 1 } })
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && seen[static_cast<size_t>(ny * w + nx)] == 0
                        && image.getPixelAt(nx, ny).getBrightness() > 0.5f)
                    {
                        // Marked when queued, not when taken out, so a pixel with several bright
                        // neighbours enters the list only once.
                        seen[static_cast<size_t>(ny * w + nx)] = 1;
                        todo.emplace_back(nx, ny);
                    }
            }
        }
    return regions;
}

// The section dice (18 design units) read as dice from the editor's scale 0.8 up: the body and
// three pips apart from it and from each other (at 18 px the pips had merged into one bar).
TEST(IconButtonDice, ThePipsStayApartAtEverySize)
{
    juce::Component parent;
    parent.setBounds(0, 0, 200, 200);
    parent.getProperties().set(tw::keys::onDark, false);
    // From 14, which is 18 units at scale 0.8 (14.4) rounded down, up to 45, which is scale 2.5.
    for (const auto size : { 14, 16, 18, 21, 24, 27, 36, 45 })
    {
        SCOPED_TRACE(size);
        tw::IconButton button("dice", tw::IconKind::dice);
        button.getProperties().set(tw::keys::iconPill, false);
        parent.addAndMakeVisible(button);
        button.setBounds(0, 0, size, size);
        juce::Image image(juce::Image::ARGB, size, size, true);
        {
            juce::Graphics g(image);
            g.fillAll(juce::Colour(tw::palette::window));
            button.paintButton(g, true, false);
        }
        // The body and three pips make four. Pips that merge give fewer, and an outline broken
        // into pieces gives more.
        EXPECT_EQ(litRegions(image), 4) << size;
        if (size == 18) // eight times as large, for people to look at
        {
            EXPECT_TRUE(test::writeTestPicture(image.rescaled(size * 8, size * 8, juce::Graphics::lowResamplingQuality), "dice-18px.png"));
        }
        parent.removeChildComponent(&button);
    }
}

} // namespace

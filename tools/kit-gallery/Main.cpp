// kit-gallery: draws every control of the widget kit in its states (normal, hover, pressed,
// toggled, disabled, focused, on dark), the panel card, chips, section titles, a help bar, knobs,
// icons and choices, at scale 1 and 2, into one PNG. Usage: kit-gallery OUTPUT.png
#include "ControlsGallery.h"
#include "framework/editor/AmbientLookAndFeel.h"
#include "kit/ComponentHints.h"
#include "kit/Fonts.h"
#include "kit/HelpBar.h"
#include "kit/HelpTexts.h"
#include "kit/PaintingPrimitives.h"
#include "kit/Palette.h"
#include "kit/PropertyKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{

constexpr int galleryWidth = 760, galleryHeight = gallery::controlsTop + gallery::controlsHeight;

// Paints one control at (x, y) through the look and feel, in the given state.
class Gallery
{
public:
    // The root is never painted; it only hands the look and feel down to controls added below it.
    // Both layers cover the whole gallery, so the choice between them sets the onDark property a
    // control's parent carries, not where the control lands.
    explicit Gallery(ambient::LookAndFeel& lf) : lookAndFeel(lf)
    {
        root.setLookAndFeel(&lookAndFeel);
        root.setBounds(0, 0, galleryWidth, galleryHeight);
        root.addAndMakeVisible(darkBand);
        darkBand.getProperties().set(tw::keys::onDark, true);
        darkBand.setBounds(0, 0, galleryWidth, galleryHeight);
        root.addAndMakeVisible(light);
        light.getProperties().set(tw::keys::onDark, false);
        light.setBounds(0, 0, galleryWidth, galleryHeight);
    }

    ~Gallery() { root.setLookAndFeel(nullptr); }

    // Calls the look and feel's button methods directly instead of painting the component, so that
    // hover and down can be passed as plain flags with no mouse involved. The button leaves its
    // layer again when it goes out of scope.
    void button(juce::Graphics& g, int x, int y, const juce::String& text, bool dark, bool toggled, bool hover, bool down,
                bool enabled = true, int connected = 0, bool focused = false)
    {
        juce::TextButton b(text);
        // Nothing here can take real keyboard focus, since the components are not on screen; the
        // value 3 is the one the knob gallery uses for its focused column.
        if (focused)
            b.getProperties().set(tw::keys::knobPreviewState, 3);
        (dark ? darkBand : light).addAndMakeVisible(b);
        b.setBounds(x, y, 92, 26);
        b.setToggleState(toggled, juce::dontSendNotification);
        b.setEnabled(enabled);
        b.setConnectedEdges(connected);
        paintAt(g, x, y, [&](juce::Graphics& gg) {
            lookAndFeel.drawButtonBackground(gg, b, {}, hover, down);
            lookAndFeel.drawButtonText(gg, b, hover, down);
        });
    }

    void toggle(juce::Graphics& g, int x, int y, const juce::String& text, bool on, bool hover, bool enabled = true,
                bool focused = false)
    {
        juce::ToggleButton t(text);
        if (focused)
            t.getProperties().set(tw::keys::knobPreviewState, 3);
        light.addAndMakeVisible(t);
        t.setBounds(x, y, 110, 22);
        t.setToggleState(on, juce::dontSendNotification);
        t.setEnabled(enabled);
        paintAt(g, x, y, [&](juce::Graphics& gg) { lookAndFeel.drawToggleButton(gg, t, hover, false); });
    }

    void combo(juce::Graphics& g, int x, int y, int width, bool dark, bool down, bool focused = false)
    {
        juce::ComboBox box;
        if (focused)
            box.getProperties().set(tw::keys::knobPreviewState, 3);
        (dark ? darkBand : light).addAndMakeVisible(box);
        // Item IDs start at 1, so selecting ID 2 shows "+7".
        box.addItemList({ "+12", "+7", "+19" }, 1);
        box.setSelectedId(2, juce::dontSendNotification);
        box.setBounds(x, y, width, 26);
        // The box is painted with its children, as a ComboBox keeps its text in a child label.
        paintAt(g, x, y, [&](juce::Graphics& gg) { box.paintEntireComponent(gg, false); juce::ignoreUnused(down); });
    }

    void slider(juce::Graphics& g, int x, int y, juce::Slider::SliderStyle style, double minimum, double value)
    {
        juce::Slider s(style, juce::Slider::NoTextBox);
        light.addAndMakeVisible(s);
        s.setRange(minimum, 1.0);
        // Set after the range, which clamps it. In the bipolar case 0.5 lies three quarters along
        // a range of -1 to 1.
        s.setValue(value);
        s.setBounds(x, y, 180, 24);
        paintAt(g, x, y, [&](juce::Graphics& gg) { s.paintEntireComponent(gg, false); });
    }

    // Builds a small editor of its own, because the bar needs a component to describe. The knob is
    // only that subject and is never painted; its name, value and help text are filled in before
    // it is passed to showFor, and the value 8.0 with two decimals and the suffix reads "8.00 s".
    void help(juce::Graphics& g, int x, int y)
    {
        juce::Component editor;
        tw::HelpBar bar;
        juce::Slider knob;
        editor.setLookAndFeel(&lookAndFeel);
        editor.setBounds(0, 0, 560, 120);
        editor.addAndMakeVisible(bar);
        editor.addAndMakeVisible(knob);
        knob.setName("Decay");
        knob.setRange(1.0, 60.0);
        knob.setValue(8.0);
        knob.setTextValueSuffix(" s");
        knob.setNumDecimalPlacesToDisplay(2);
        tw::setHelp(knob, "Decay", tw::lookupHelpText("Halcyra", "decay"));
        bar.setBounds(0, 94, 560, 26);
        bar.showFor(&knob);
        paintAt(g, x, y, [&](juce::Graphics& gg) { bar.paintEntireComponent(gg, false); });
        editor.setLookAndFeel(nullptr);
    }

private:
    // Control drawing starts at (0, 0), so the origin is moved to (x, y) for the duration of the
    // call. The shift adds to the transform already in force: in the doubled pass (12, 22) lands
    // on pixel (760 + 24, 44). Without the saved state the shifts would pile up from one control
    // to the next.
    template <typename Paint>
    void paintAt(juce::Graphics& g, int x, int y, Paint&& paint)
    {
        const juce::Graphics::ScopedSaveState saved(g);
        g.addTransform(juce::AffineTransform::translation(static_cast<float>(x), static_cast<float>(y)));
        paint(g);
    }

    ambient::LookAndFeel& lookAndFeel;
    juce::Component root, darkBand, light;
};

void caption(juce::Graphics& g, int x, int y, const juce::String& text)
{
    g.setColour(juce::Colour(tw::palette::secondaryText));
    g.setFont(tw::archivoFont(11.0f));
    g.drawText(text, x, y, 440, 14, juce::Justification::centredLeft, false);
}

void drawGallery(juce::Graphics& g, ambient::LookAndFeel& lookAndFeel)
{
    // fillAll covers the whole clip region, so each pass relies on the clip set in main to stay
    // out of the other's area.
    g.fillAll(juce::Colour(tw::palette::window));
    g.setColour(juce::Colour(tw::palette::well));
    // The dark layer paints nothing itself, so the band has to be there before the controls on
    // dark; they end at y = 72, inside its 80 px.
    g.fillRect(0, 0, galleryWidth, 80); // a dark header band

    Gallery gallery(lookAndFeel);
    caption(g, 12, 4, "Buttons on dark: normal, hover, pressed, toggled, disabled");
    gallery.button(g, 12, 22, "Random", true, false, false, false);
    gallery.button(g, 112, 22, "Random", true, false, true, false);
    gallery.button(g, 212, 22, "Random", true, false, false, true);
    gallery.button(g, 312, 22, "Freeze", true, true, false, false);
    gallery.button(g, 412, 22, "Random", true, false, false, false, false);
    gallery.button(g, 512, 22, "<", true, false, false, false);
    gallery.button(g, 612, 22, ">", true, false, true, false);
    caption(g, 160, 50, "combo box on dark");

    caption(g, 12, 88, "Buttons off dark: raised, hover, pressed, toggled, toggled disabled, disabled");
    gallery.button(g, 12, 106, "Pre-delay", false, false, false, false);
    gallery.button(g, 112, 106, "Pre-delay", false, false, true, false);
    gallery.button(g, 212, 106, "Pre-delay", false, false, false, true);
    gallery.button(g, 312, 106, "FREEZE", false, true, false, false);
    gallery.button(g, 412, 106, "Freeze", false, true, false, false, false);
    gallery.button(g, 512, 106, "Pre-delay", false, false, false, false, false);
    gallery.button(g, 612, 106, "Focused", false, false, false, false, true, 0, true);

    caption(g, 12, 142, "Segmented choices (connected)");
    using E = juce::Button::ConnectedEdgeFlags;
    // The steps of 92 equal the button width, so the three touch and read as one strip; the middle
    // one is joined on both sides.
    gallery.button(g, 12, 160, "+12", false, false, false, false, true, E::ConnectedOnRight);
    gallery.button(g, 104, 160, "+7", false, true, false, false, true, E::ConnectedOnLeft | E::ConnectedOnRight);
    gallery.button(g, 196, 160, "+19", false, false, true, false, true, E::ConnectedOnLeft);

    caption(g, 320, 142, "Switches: off, hover, on, disabled");
    gallery.toggle(g, 320, 162, "Freeze", false, false);
    gallery.toggle(g, 430, 162, "Freeze", false, true);
    gallery.toggle(g, 540, 162, "Freeze", true, false);
    gallery.toggle(g, 650, 162, "Freeze", true, false, false);

    caption(g, 12, 198, "Combo boxes: off dark, narrow; focused combo and switch");
    gallery.combo(g, 12, 216, 140, false, false);
    gallery.combo(g, 170, 216, 50, false, false);
    gallery.combo(g, 12, 250, 140, false, false, true);
    gallery.toggle(g, 170, 252, "Focused", true, false, true, true);
    gallery.combo(g, 12, 46, 140, true, false);

    caption(g, 320, 198, "Linear sliders: plain, bipolar, bar");
    gallery.slider(g, 320, 216, juce::Slider::LinearHorizontal, 0.0, 0.6);
    gallery.slider(g, 520, 216, juce::Slider::LinearHorizontal, -1.0, 0.5);
    gallery.slider(g, 320, 250, juce::Slider::LinearBar, 0.0, 0.35);

    caption(g, 12, 280, "Panel card, chips and section titles");
    tw::drawPanelCard(g, { 12.0f, 300.0f, 300.0f, 110.0f }, 1.0f, true);
    tw::drawSectionTitle(g, { 24.0f, 308.0f, 200.0f, 16.0f }, "Decay", 1.0f, juce::Justification::centredLeft, 1);
    tw::drawSectionTitle(g, { 24.0f, 328.0f, 200.0f, 16.0f }, "Tone", 1.0f, juce::Justification::centredLeft, 2);
    for (int i = 0; i < 3; ++i)
        tw::drawChip(g, { 24.0f + 80.0f * static_cast<float>(i), 360.0f, 72.0f, 22.0f }, 6.0f, tw::sectionAccentColour(i), i == 1,
                     juce::String("Page ") + juce::String(i + 1), tw::archivoMediumFont(11.0f), 1.0f);

    caption(g, 330, 300, "Help bar");
    gallery.help(g, 180, 430);

    g.setColour(juce::Colour(tw::palette::cream));
    g.setFont(tw::soraFont(18.0f, 2));
    g.drawText("Velorin", 340, 330, 200, 24, juce::Justification::centredLeft, false);
    g.setFont(tw::brandTextFont(18.0f));
    g.drawText("SHIMMER CLOUD REVERB", 340, 354, 300, 20, juce::Justification::centredLeft, false);
    g.setFont(tw::monoFont(12.5f, false));
    g.drawText("8.00 s  40.0 %  12.00 kHz", 340, 376, 300, 16, juce::Justification::centredLeft, false);

    gallery::drawControls(g, lookAndFeel);
}

} // namespace

int main(int argc, char* argv[])
{
    // JUCE's GUI side has to be up before the first component or font is made, and as the first
    // local it is shut down last.
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    if (argc < 2)
    {
        std::cerr << "usage: kit-gallery OUTPUT.png\n";
        return 1;
    }

    ambient::LookAndFeel lookAndFeel(0xffb285f5);
    // 2280 x 1800 pixels: the gallery at scale 1 fills the top of the left 760 columns, the
    // doubled one the 1520 columns to the right.
    juce::Image image(juce::Image::ARGB, galleryWidth * 3, galleryHeight * 2, true);
    {
        // The block ends the Graphics before the image is encoded, so that any drawing it still
        // holds has reached the pixels.
        juce::Graphics g(image);
        g.fillAll(juce::Colour(tw::palette::window));
        {
            // Undoes the clip after the first pass. Clips only ever shrink, so without this the
            // next region, which starts where this one ends, would be empty.
            const juce::Graphics::ScopedSaveState saved(g);
            g.reduceClipRegion(0, 0, galleryWidth, galleryHeight);
            drawGallery(g, lookAndFeel); // scale 1
        }
        // The clip is set while coordinates are still pixels; after the transform the same numbers
        // would be doubled and shifted.
        g.reduceClipRegion(galleryWidth, 0, galleryWidth * 2, galleryHeight * 2);
        // Scaling comes first, then the move: x becomes 2x + 760, so the right edge at 760 reaches
        // 2280.
        g.addTransform(juce::AffineTransform::scale(2.0f).translated(static_cast<float>(galleryWidth), 0.0f));
        drawGallery(g, lookAndFeel); // scale 2
    }

    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1])));
    // FileOutputStream appends to an existing file, so an old image has to go first or the new PNG
    // would follow its bytes.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
    {
        std::cerr << "kit-gallery: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "wrote " << file.getFullPathName() << "\n";
    return 0;
}

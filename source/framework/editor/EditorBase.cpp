/*
 * Assembles the editor window around a derived editor's content and keeps it in step with size,
 * time and dropped files. Installing a design size, with or without a solved layout, leads to
 * resized(), which derives one scale from the window and uses it to place the header bars, the
 * help bar and then the content. Every resize also marks the cached frame stale for the painting
 * code. A display refresh enters through refreshed(), which shares it out to the bars and the
 * derived editor's tick.
 */
#include "EditorBase.h"
#include "EditorGeometry.h"
#include "HeaderGeometry.h"

#include "BackdropCache.h"
#include "framework/processor/BaseProcessor.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"
#include "kit/PropertyAccess.h"
#include "kit/layout/LayoutNumbers.h"

namespace ambient
{

namespace
{
using namespace editor_geometry;
// hasFileExtension takes this semicolon-separated list as alternatives and ignores case, so
// "Loop.WAV" passes.
const juce::String audioFileExtensions { "wav;aif;aiff;flac;ogg;mp3" };
} // namespace

EditorBase::EditorBase(BaseProcessor& p)
    : juce::AudioProcessorEditor(p),
      baseProcessor(p),
      lookAndFeel(p.getAccentColour()),
      presetBar(p),
      randomBar(p),
      compareBar(p),
      keyboard(*this, p, [this] { return readingOrder(); }),
      backdropCache(&BackdropCache::shared())
{
    // The look and feel is a member and the component only points to it, which is why the
    // destructor clears the pointer before the members go.
    setLookAndFeel(&lookAndFeel);
    for (auto* bar : std::initializer_list<juce::Component*> { &compareBar, &presetBar, &randomBar })
    {
        addAndMakeVisible(*bar);
        tw::setProperty(*bar, tw::keys::onDark, true);
        bar->repaint();
    }
    helpBar.setIdleText(p.getTagline());
    helpBar.repaint();
    addAndMakeVisible(helpBar);
    presetBar.onNotice = [this](const juce::String& title, const juce::String& text) { helpBar.showNotice(title, text); };
    // From here refreshed() drives these three bars at helpSeconds and barSeconds.
    helpBar.takePollsFromOwner();
    presetBar.takePollsFromOwner();
    randomBar.takePollsFromOwner();

    // When the window gains focus the editor holds it, not its first button: a Return typed then
    // must not step a preset. Keys the editor does not use go on to the host.
    setWantsKeyboardFocus(true);
    // Tab stays inside the editor; screen readers see the editor as one group of controls.
    setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
    setTitle(p.getDisplayName());

    // The flag extends the listener to nested children: the presses to catch land on the corner
    // grip, not on the editor itself.
    addMouseListener(&resizeDragWatch, true);

    // The sound the editor opens on is where undo can always go back to.
    p.startHistory();
    randomBar.refresh();
}

// Each poll runs on the refresh nearest to its interval's end; what it ran early or late by is
// carried to the next (up to one interval), so that the polls keep their rates on any display's
// refresh rate: on a 100 Hz one the tick runs after 30 or 40 ms, 33 ms on average.
void EditorBase::refreshed(double dt)
{
    // Example with dt 10 ms and interval 33 ms: at 30 ms, 30 + 5 reaches 33, so it runs and
    // carries -3. The next run waits four refreshes, as 27 + 5 falls short and 37 passes, and
    // carries +4.
    const auto due = [dt](double& since, double interval)
    {
        since += dt;
        if (since + 0.5 * dt < interval)
            return false;
        // The upper clamp stops a burst after a stall: a 1 s gap leaves a carry of 33 ms instead
        // of 967, which makes the next refresh run once more and no long series follow.
        since = juce::jlimit(-interval, interval, since - interval);
        return true;
    };
    // Kept apart from sinceTick, which holds the carried remainder: refreshTick must get the time
    // that really passed, 0.03 or 0.04 s in the 100 Hz case, or motion computed from it would
    // drift.
    lastTick += dt;
    if (due(sinceHelp, helpSeconds))
        helpBar.poll();
    if (due(sinceBars, barSeconds))
    {
        randomBar.refresh();
        presetBar.poll();
    }
    if (due(sinceTick, tickSeconds))
    {
        refreshTick(lastTick);
        lastTick = 0.0;
    }
}

EditorBase::~EditorBase()
{
    backdropCache->finish(); // no worker outlives the last editor
    // The watch is a member and is destroyed before the Component base, so it must be off the
    // listener list by then.
    removeMouseListener(&resizeDragWatch);
    setLookAndFeel(nullptr);
}

// The cache is pointed to, not owned: it must outlive this editor, whose destructor calls finish()
// on it. Marking the frame stale makes the next rebuild ask the new cache.
void EditorBase::useBackdropCache(BackdropCache& cache)
{
    backdropCache = &cache;
    invalidateFrame();
    repaint();
}

void EditorBase::paintContent(juce::Graphics&, juce::Rectangle<int>) {}
void EditorBase::paintCachedContent(juce::Graphics&, juce::Rectangle<int>) {}
std::vector<juce::Component*> EditorBase::contentReadingOrder() { return {}; }

//==============================================================================
std::vector<juce::Component*> EditorBase::readingOrder()
{
    // Built anew on each call, because the A/B pair comes and goes with the width: placeHeader
    // hides it when it gets no room, and a hidden control must not be a Tab stop.
    std::vector<juce::Component*> order;
    if (compareBar.isVisible())
        order = compareBar.readingOrder();
    for (auto* control : presetBar.readingOrder())
        order.push_back(control);
    for (auto* control : randomBar.readingOrder())
        order.push_back(control);
    for (auto* control : contentReadingOrder())
        order.push_back(control);
    return order;
}

bool EditorBase::keyPressed(const juce::KeyPress& key)
{
    return keyboard.keyPressed(key);
}

void EditorBase::focusGained(FocusChangeType cause)
{
    if (cause != focusChangedByMouseClick)
        keyboard.editorGainedFocus();
}

std::unique_ptr<juce::ComponentTraverser> EditorBase::createKeyboardFocusTraverser()
{
    return keyboard.keyboardTraverser();
}

std::unique_ptr<juce::ComponentTraverser> EditorBase::createFocusTraverser()
{
    return keyboard.readingTraverser();
}

std::unique_ptr<juce::AccessibilityHandler> EditorBase::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::group);
}

//==============================================================================
float EditorBase::getScale() const
{
    // An 800 x 500 design in a 1000 x 500 window: the width gives 1.25, which would need 625 in
    // height, so the height decides and the scale is 1. At 801 x 500 the shortfall is 0.625 pixel,
    // within the tolerance, and the width's 1.00125 stands.
    if (layoutWidth < 1)
        return 1.0f;
    const auto byWidth = static_cast<float>(getWidth()) / static_cast<float>(layoutWidth);
    // A height short of the design's by more than a rounding pixel decides the scale instead.
    if (layoutHeight >= 1 && static_cast<float>(getHeight()) < static_cast<float>(layoutHeight) * byWidth - 1.0f)
        return static_cast<float>(getHeight()) / static_cast<float>(layoutHeight);
    return byWidth;
}

juce::Point<int> EditorBase::getLayoutOrigin() const
{
    if (layoutWidth < 1)
        return {};
    const auto s = getScale();
    // Never negative: where the scaled design overshoots the window by a rounding pixel, it starts
    // at the edge.
    auto centred = [](int available, float used)
    { return std::max(0, roundToEven((static_cast<float>(available) - used) / 2.0f)); };
    return { centred(getWidth(), static_cast<float>(layoutWidth) * s),
             centred(getHeight(), static_cast<float>(layoutHeight) * s) };
}

juce::Rectangle<int> EditorBase::getContentArea() const
{
    const auto s = getScale();
    const auto origin = getLayoutOrigin();
    // An axis without a margin takes the window's full extent, so that rounding the scaled design
    // leaves no stray pixel at the edge. The 1000 x 500 window above has origin (100, 0) and
    // yields x 100, y 36, width 800 and height 500 - 36 - 26 = 438.
    const auto width = origin.x > 0 ? roundToEven(static_cast<float>(layoutWidth) * s) : getWidth();
    const auto height = origin.y > 0 ? roundToEven(static_cast<float>(layoutHeight) * s) : getHeight();
    const auto top = truncated(headerHeight * s), bottom = truncated(helpBarHeight * s);
    return { origin.x, origin.y + top, width, std::max(0, std::max(0, height - top) - bottom) };
}

//==============================================================================
void EditorBase::initialiseLayout(const tw::layout::Result& layout)
{
    // Set before any size changes below, since resized() picks its path by this flag.
    layoutInstalled = true;
    advancedButton.setVisible(false);

    // The copy stays with the editor: resizedWithLayout places the dice from it at each size, and
    // the frame's cache key is built from its sections and labels.
    installedLayout = layout;
    sectionDice.attach(
        *this, installedLayout, [this](const juce::String& id) { return baseProcessor.isRandomisable(id); },
        [this](const juce::String&, const juce::StringArray& ids) { baseProcessor.randomizeSection(ids); }, {},
        "Randomize only this section, by the Random amount; undo restores it");

    presetBar.centredLayout = true;
    presetBar.getNameButton().compactName = true;
    presetBar.resized();
    randomBar.useLayout();

    // The editor opens at the size the user left it; from then on every size is remembered.
    const auto remembered = baseProcessor.getEditorScale();
    // This first pass resizes at scale 1 while remembersScale is still false, so it does not store
    // 1 over the user's scale. With 1.5 remembered, an 800 x 500 design then opens at 1200 x 750.
    installDesignSize(layout.width, layout.height, roundToEven);
    if (remembered != 1.0f)
        setSize(roundToEven(remembered * static_cast<float>(layout.width)), roundToEven(remembered * static_cast<float>(layout.height)));
    remembersScale = true;
}

void EditorBase::setDesignSize(int width, int height)
{
    installDesignSize(width, height, truncated);
}

// Layout-driven editors round their limits, the generic editor truncates them.
void EditorBase::installDesignSize(int width, int height, int (*toLimit)(float))
{
    // Stored before the size is set, because the resized() that follows computes its scale from
    // them.
    layoutWidth = width;
    layoutHeight = height;
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    setResizable(true, true);
    // 800 x 500 gives limits of 480 x 300 and 2000 x 1250. The two roundings differ on uneven
    // sizes: 0.6 of 333 is 199.8, which becomes 200 rounded and 199 truncated.
    setResizeLimits(toLimit(0.6f * w), toLimit(0.6f * h), toLimit(2.5f * w), toLimit(2.5f * h));
    // A ratio of 0 switches the constraint off, which also avoids dividing by a height of 0.
    getConstrainer()->setFixedAspectRatio(height > 0 && width > 0 ? static_cast<double>(width) / height : 0.0);
    // setSize does not call resized() when the size stays the same, yet the new design size
    // changes the scale and the layout, so it is called directly.
    if (getWidth() == width && getHeight() == height)
        resized();
    else
        setSize(width, height);
}

//==============================================================================
void EditorBase::resized()
{
    const auto s = getScale();
    tw::setProperty(*this, tw::keys::darkTop, roundToEven(headerHeight * s));
    frameStale = true;
    if (layoutInstalled)
        resizedWithLayout(s);
    else
        resizedWithoutLayout(s);
    prepareImagesAhead();
}

HeaderTexts EditorBase::headerTexts() const
{
    return { baseProcessor.getDisplayName(), baseProcessor.getHeaderSubtitle() };
}

void EditorBase::resizedWithLayout(float s)
{
    lookAndFeel.setScale(s);
    if (remembersScale)
        baseProcessor.setEditorScale(s);

    placeHeader(s, true);
    layoutContent(getContentArea());

    const auto origin = getLayoutOrigin();
    // Cells are in design units, so the dice need the same scale and origin as the content to stay
    // on their sections.
    for (const auto& [cellName, button] : sectionDice.getDice())
        installedLayout.placeComponent(*button, cellName, s, origin);
}

void EditorBase::resizedWithoutLayout(float s)
{
    placeHeader(s, false);
    layoutContent(getContentArea());
}

void EditorBase::placeHeader(float s, bool layoutDriven)
{
    // layOutHeader alone decides the positions; an empty rectangle for the A/B pair means it is
    // not shown.
    const auto rects = layOutHeader({ getWidth(), getHeight(), s, layoutWidth, layoutDriven, headerTexts(),
                                      baseProcessor.getProductKey() });
    presetBar.setBounds(rects.presetBar);
    randomBar.setBounds(rects.randomBar);
    compareBar.setBounds(rects.compareBar);
    compareBar.setVisible(!rects.compareBar.isEmpty());
    helpBar.setScale(s);
    helpBar.repaint();
    helpBar.setBounds(rects.helpBar);
}

void EditorBase::ResizeDragWatch::mouseDown(const juce::MouseEvent& e)
{
    if (dynamic_cast<juce::ResizableCornerComponent*>(e.eventComponent) != nullptr)
        editor.resizeDragging = true;
}

void EditorBase::ResizeDragWatch::mouseUp(const juce::MouseEvent&)
{
    // Releases over all nested children arrive here, and only the one that ends a grip drag may
    // cost a frame rebuild.
    if (!editor.resizeDragging)
        return;
    editor.resizeDragging = false;
    editor.invalidateFrame();
    editor.repaint();
}

void EditorBase::paintOverChildren(juce::Graphics& g)
{
    if (dropHighlight.getWidth() < 1 || dropHighlight.getHeight() < 1)
        return;
    const auto s = getScale();
    const auto area = dropHighlight.toFloat();
    g.setColour(juce::Colour(baseProcessor.getAccentColour()));
    // The 1.5-unit stroke is centred on a line one unit inside the area, so it covers 0.25 to 1.75
    // units from the edge and is not cut off there.
    g.drawRoundedRectangle(area.getX() + s, area.getY() + s, std::max(0.0f, area.getWidth() - 2.0f * s),
                           std::max(0.0f, area.getHeight() - 2.0f * s), 4.0f * s, 1.5f * s);
}

//==============================================================================
bool EditorBase::isAcceptableAudioFile(const juce::String& path)
{
    // juce::File expects an absolute path, so text that is not one is turned away before a File is
    // made from it.
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return false;
    const juce::File file(path);
    return file.existsAsFile() && file.hasFileExtension(audioFileExtensions);
}

bool EditorBase::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (onFileDropped == nullptr)
        return false;
    // One usable file among several is enough to accept the drag; filesDropped later skips the
    // others.
    for (const auto& path : files)
        if (isAcceptableAudioFile(path))
            return true;
    return false;
}

void EditorBase::fileDragMove(const juce::StringArray&, int x, int y)
{
    const auto highlight = dropAreaAt != nullptr ? dropAreaAt({ x, y }) : getContentArea();
    // Moves arrive continuously, so a repaint is asked for only when the highlighted area changes.
    if (highlight != dropHighlight)
    {
        dropHighlight = highlight;
        repaint();
    }
}

void EditorBase::fileDragExit(const juce::StringArray&)
{
    dropHighlight = {};
    repaint();
}

void EditorBase::filesDropped(const juce::StringArray& files, int x, int y)
{
    // Cleared first, so that the outline goes even when none of the files qualifies.
    dropHighlight = {};
    repaint();
    for (const auto& path : files)
    {
        if (isAcceptableAudioFile(path))
        {
            if (onFileDropped != nullptr)
                onFileDropped(juce::File(path), { x, y });
            // Only the first acceptable file is handed over, even when several are dropped
            // together.
            return;
        }
    }
}

} // namespace ambient

// The window frame every editor of the framework derives from: look and feel, the dark header
// band with the title, the preset bar, the random bar and the brand logo, the help bar along the
// bottom, the backdrop, the resize rules, the per-section dice and a file-drop target. A derived
// editor fills the content area between header band and help bar.
//
// Geometry is given in design units (the editor at scale 1 is layoutWidth × layoutHeight). A host
// may impose any size: the scale is then the largest at which the whole design fits, the design
// is centred in the window, and the backdrop, header band and help bar still span the window.
#pragma once

#include "AmbientLookAndFeel.h"
#include "CompareBar.h"
#include "EditorKeyboard.h"
#include "HeaderPainter.h"
#include "PresetBar.h"
#include "RandomBar.h"
#include "kit/BackgroundJob.h"
#include "kit/HelpBar.h"
#include "kit/RefreshTicker.h"
#include "kit/layout/SectionDice.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{

class BackdropCache;
class BaseProcessor;

class EditorBase : public juce::AudioProcessorEditor, public juce::FileDragAndDropTarget
{
public:
    explicit EditorBase(BaseProcessor& processor);
    ~EditorBase() override;

    // Installs a solved layout: design size, resize rules, section dice; sets the design size.
    void initialiseLayout(const tw::layout::Result& layout);

    // Places the derived editor's own children inside the content area; called at the end of
    // every resize.
    virtual void layoutContent(juce::Rectangle<int> contentArea) = 0;
    // Paints what changes between frames, after the frame and before the children.
    virtual void paintContent(juce::Graphics& g, juce::Rectangle<int> contentArea);
    // Paints what does not change while the size stays (panels, titles): drawn once into the
    // cached frame image. Call invalidateFrame when it does change.
    virtual void paintCachedContent(juce::Graphics& g, juce::Rectangle<int> contentArea);
    // The derived editor's controls and views in reading order, after the header's. Views that
    // take no keyboard focus are read by screen readers and skipped by Tab.
    virtual std::vector<juce::Component*> contentReadingOrder();

    // Everything a keyboard or a screen reader walks, in order: the A/B pair (where shown), the
    // preset bar, the random bar, then the content.
    std::vector<juce::Component*> readingOrder();
    EditorKeyboard& getKeyboard() { return keyboard; }

    std::function<void(const juce::File&, juce::Point<int>)> onFileDropped;
    std::function<juce::Rectangle<int>(juce::Point<int>)> dropAreaAt;

    float getScale() const;
    juce::Point<int> getLayoutOrigin() const; // where design point (0, 0) lies in the editor
    juce::Rectangle<int> getContentArea() const;
    int getLayoutWidth() const { return layoutWidth; }
    int getLayoutHeight() const { return layoutHeight; }
    bool isLayoutInstalled() const { return layoutInstalled; }
    juce::Rectangle<int> getDropHighlight() const { return dropHighlight; }

    PresetBar& getPresetBar() { return presetBar; }
    CompareBar& getCompareBar() { return compareBar; }
    RandomBar& getRandomBar() { return randomBar; }
    tw::HelpBar& getHelpBar() { return helpBar; }
    const tw::SectionDice& getSectionDice() const { return sectionDice; }

    // The frame image (backdrop, wash, outline, header and the cached content) is rebuilt on the
    // next paint. Counted for tests and benchmarks.
    void invalidateFrame() { frameStale = true; }
    // What the frame shows behind `area` of the editor, painted into g with its origin at the
    // area's top left: a child that paints itself opaque takes what lies behind it from here, so
    // that its repaints leave the editor unpainted. From the cached frame where it is current.
    void paintFrameBehind(juce::Graphics& g, juce::Rectangle<int> area);
    int getFrameBuilds() const { return frameBuilds; }
    // While the corner grip is dragged the frame image is stretched, not rebuilt: every size the
    // drag passes would cost a high-quality rescale of the backdrop. The release rebuilds it.
    bool isResizeDragging() const { return resizeDragging; }

    // The editor's periodic work rides on the display's refresh (one wake-up for everything the
    // window shows): the help bar looks at the mouse every 50 ms, the preset and random bars
    // refresh every 250 ms, and a derived editor's refreshTick runs every 33 ms on average, given
    // the seconds since its previous run.
    static constexpr double tickSeconds = 0.033, helpSeconds = 0.050, barSeconds = 0.250;
    virtual void refreshTick(double elapsed) { juce::ignoreUnused(elapsed); }
    // One refresh, dt seconds after the previous (open for tests).
    void refreshed(double dt);

    // The process-wide backdrop cache unless a test hands in its own.
    void useBackdropCache(BackdropCache& cache);

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    static bool isAcceptableAudioFile(const juce::String& path);

protected:
    // Sets the design size and the resize rules of an editor without a layout: limits 0.6 to 2.5
    // times the design size (truncated), fixed aspect ratio, and the size itself.
    void setDesignSize(int width, int height);

    BaseProcessor& baseProcessor; // the same object as AudioProcessorEditor::processor, with its framework type

private:
    void installDesignSize(int width, int height, int (*toLimit)(float));
    void resizedWithLayout(float s);
    void resizedWithoutLayout(float s);
    // The preset bar, the random bar and the help bar where layOutHeader puts them.
    void placeHeader(float s, bool layoutDriven);
    void paintFrame(juce::Graphics& g, float pixelScale);
    void rebuildFrame(int pixelWidth, int pixelHeight, float pixelScale);
    juce::String frameIdentity(int pixelWidth, int pixelHeight, float pixelScale) const;
    juce::Rectangle<int> backdropLimit(float pixelScale) const;
    // The pixel size of the backdrop the frame asks for at this pixel scale.
    juce::Point<int> backdropPixelSize(float pixelScale) const;
    void prepareImagesAhead();
    HeaderTexts headerTexts() const;

    LookAndFeel lookAndFeel;
    PresetBar presetBar;
    RandomBar randomBar;
    CompareBar compareBar;
    juce::TextButton advancedButton { "Advanced" };
    tw::HelpBar helpBar;
    int layoutWidth = 800, layoutHeight = 500;
    bool layoutInstalled = false;
    bool remembersScale = false; // from the end of initialiseLayout: every size is the user's
    juce::Rectangle<int> dropHighlight;
    tw::layout::Result installedLayout;
    tw::SectionDice sectionDice;
    EditorKeyboard keyboard;

    // Watches the corner grip's presses: the drag that resizes the window.
    struct ResizeDragWatch : juce::MouseListener
    {
        explicit ResizeDragWatch(EditorBase& e) : editor(e) {}
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        EditorBase& editor;
    };

    BackdropCache* backdropCache;
    ResizeDragWatch resizeDragWatch { *this };
    bool resizeDragging = false;
    double sinceTick = 0.0, sinceHelp = 0.0, sinceBars = 0.0, lastTick = 0.0;
    tw::RefreshTicker refreshTicker { *this, [this](double dt) { refreshed(dt); } }; // after the bars
    std::unique_ptr<tw::BackgroundJob> knobBodiesAhead; // decoding the knob bodies' renders while the editor opens
    juce::Image frameImage;
    float frameScale = 0.0f;
    bool frameStale = true;
    int frameBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE(EditorBase)
};

} // namespace ambient

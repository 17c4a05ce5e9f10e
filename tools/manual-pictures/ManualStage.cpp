/*
 * Opens a plug-in editor in a desktop window of its own, feeds its processor audio blocks, sends
 * it mouse events and focus moves, and takes snapshots of the result. Construction builds the
 * window that everything else works through. Audio runs synchronously on the calling thread, while
 * window events and repaints need the message loop, so interactions such as click and tabTo pump
 * messages before they return. After playing sound, a caller has to pump as well before taking a
 * picture. Snapshots and area rectangles share the editor's own coordinates, so an area can crop a
 * picture directly.
 */
#include "ManualStage.h"

#include <X11/Xlib.h>
#undef KeyPress // X's event type, not JUCE's class

namespace juce
{
// JUCE's own dispatch step (what runDispatchLoopUntil uses, which JUCE offers only with modal
// loops enabled; the plug-in keeps them disabled).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace manual
{

namespace
{
// Without a window manager (a virtual display) some window properties fail; JUCE's handler
// would end the program over them.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The editor's size at scale 1; a scale of 1.5 gives 1308 by 504.
constexpr int designWidth = 872, designHeight = 336;
const juce::Point<int> windowPosition { 40, 40 };
} // namespace

// Sleeps only when the queue is empty, so a backlog is worked off without pauses. The time is a
// minimum, since a slow handler can run past it, and 0 returns without dispatching anything.
void pumpMessages(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

Stage::Stage(float scale)
{
    juce::Desktop::getInstance().getDisplays(); // JUCE installs its X error handler here
    // This has to follow the getDisplays call, or JUCE's handler would replace this one.
    XSetErrorHandler(ignoreXError);
    // createEditor hands ownership to the caller. An editor of another type makes the cast null,
    // which the assertion reports in debug builds only.
    editor.reset(dynamic_cast<halcyra::Editor*>(processor.createEditor()));
    jassert(editor != nullptr);
    editor->setSize(juce::roundToInt(designWidth * scale), juce::roundToInt(designHeight * scale));
    editor->setTopLeftPosition(windowPosition);
    editor->setVisible(true);
    editor->addToDesktop(0);
    // Set once more to cover a handler installed while the window was being created.
    XSetErrorHandler(ignoreXError);
    // The pointer far from the window: nothing is hovered unless a picture asks for it.
    juce::Desktop::setMousePosition({ 1, 1 });
    eventTime = juce::Time::currentTimeMillis();
    pumpMessages(200);
}

Stage::~Stage()
{
    // Menus and dialogs go first, while the editor they may refer to still exists. The editor is
    // then deleted before the processor it was created from, and the last pump handles what
    // closing the window left in the queue.
    closeMenusAndDialogs();
    editor->removeFromDesktop();
    editor.reset();
    pumpMessages(50);
}

void Stage::setPlain(const char* id, float value)
{
    auto* parameter = processor.getParameterState().getParameter(id);
    jassert(parameter != nullptr);
    // Hosts deal in 0 to 1, so the plain value is converted first: on a linear range of 0 to 200,
    // 50 is sent as 0.25.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

void Stage::setVaryRange(const char* id, float range)
{
    auto& vary = processor.getVaryModulator();
    vary.setRange(vary.indexOf(id), range);
}

void Stage::playBurst(double seconds)
{
    play(0.5, seconds);
}

void Stage::playSilence(double seconds)
{
    play(0.0, seconds);
}

void Stage::play(double noiseSeconds, double silentSeconds)
{
    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;
    // Prepared once for the Stage's lifetime, so a later playSilence continues the tail of an
    // earlier burst instead of starting afresh.
    if (!prepared)
        processor.prepareToPlay(sampleRate, blockSize);
    prepared = true;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    // The fixed seed gives the same noise on each call, which keeps pictures repeatable.
    juce::Random noise(8);
    // Whole blocks, rounded down: 0.5 s is 24000 samples, or 46.875 blocks, so 46 are played.
    const auto noiseBlocks = static_cast<int>(noiseSeconds * sampleRate / blockSize);
    const auto blocks = noiseBlocks + static_cast<int>(silentSeconds * sampleRate / blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        // processBlock leaves its output in this buffer, so without clearing, the silent blocks
        // would feed the last output back in.
        buffer.clear();
        if (b < noiseBlocks)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample(c, i, 0.5f * (noise.nextFloat() - 0.5f));
        processor.processBlock(buffer, midi);
    }
}

void Stage::sendMouse(juce::Component& target, juce::ModifierKeys mods)
{
    auto* peer = editor->getPeer();
    if (peer == nullptr)
        return;
    // Synthetic events carry their own clock, 20 ms apart, rather than the time at which they are
    // sent.
    eventTime += 20;
    const auto inEditor = editor->getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inEditor, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           eventTime);
}

void Stage::click(juce::Component& target, bool rightButton)
{
    eventTime += 1000; // never the second click of a double-click
    const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    // Move, press, release: the peer tells them apart by how the button flags change between
    // events. The presses of two successive clicks lie 1060 ms apart.
    sendMouse(target, {});
    sendMouse(target, juce::ModifierKeys(button));
    sendMouse(target, {});
    juce::ModifierKeys::currentModifiers = {};
    // Leave the window again, so the picture shows no hover.
    juce::Desktop::setMousePosition({ 1, 1 });
    pumpMessages(200);
}

juce::Button* Stage::findButton(const juce::String& name) const
{
    // Depth first: a child is tested before its descendants, and its whole subtree before its next
    // sibling. The lambda is held in a std::function so that it can call itself.
    std::function<juce::Button*(juce::Component&)> search = [&](juce::Component& root) -> juce::Button* {
        for (auto* child : root.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && child->getName() == name)
                return button;
            if (auto* deeper = search(*child))
                return deeper;
        }
        return nullptr;
    };
    return search(*editor);
}

bool Stage::focusWindow()
{
    auto* peer = editor->getPeer();
    if (peer == nullptr)
        return false;
    peer->grabFocus();
    const auto corner = editor->localPointToGlobal(juce::Point<int>(1, 1));
    // The display's focus event reaches JUCE with the next event on the connection: pointer moves
    // bring one.
    for (int wait = 0; wait < 30 && juce::Component::getCurrentlyFocusedComponent() == nullptr; ++wait)
    {
        // Alternating between two neighbouring pixels makes each step a real movement. Thirty
        // waits of 10 ms bound the attempt to about 0.3 s.
        juce::Desktop::setMousePosition(corner + juce::Point<int>(wait % 2, 0));
        pumpMessages(10);
    }
    // The window can have focus while no component inside it does, and the result requires both.
    if (peer->isFocused() && !editor->hasKeyboardFocus(true))
        editor->grabKeyboardFocus();
    juce::Desktop::setMousePosition({ 1, 1 });
    pumpMessages(50);
    return peer->isFocused() && editor->hasKeyboardFocus(true);
}

bool Stage::tabTo(juce::Component& target)
{
    for (int presses = 0; presses < 60; ++presses)
    {
        if (target.hasKeyboardFocus(true))
            return true;
        editor->getKeyboard().moveFocus(+1);
        pumpMessages(20);
    }
    return false;
}

// Takes the first showing desktop window that isn't the editor, so a dialog would be returned too.
juce::Component* Stage::openMenu() const
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != editor.get() && window->isShowing())
            return window;
    return nullptr;
}

void Stage::closeMenusAndDialogs()
{
    juce::PopupMenu::dismissAllActiveMenus();
    // Modal components can be stacked, so each pass ends the current one and pumps before asking
    // for the next. The limit of ten keeps one that won't close from hanging the program.
    for (int i = 0; i < 10; ++i)
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState(0);
            pumpMessages(20);
        }
    pumpMessages(100);
}

juce::Image Stage::picture() const
{
    return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
}

juce::Image Stage::pictureWithMenu(juce::Component& menu) const
{
    auto image = picture();
    juce::Graphics g(image);
    // Both positions are on the screen, so their difference is the menu's place in the picture: a
    // menu at x 100 over an editor at x 40 is drawn at 60. Parts outside the editor are cut off.
    g.drawImageAt(menu.createComponentSnapshot(menu.getLocalBounds(), true, 1.0f), menu.getScreenX() - editor->getScreenX(),
                  menu.getScreenY() - editor->getScreenY());
    return image;
}

juce::Rectangle<int> Stage::headerArea() const
{
    return editor->getLocalBounds().withBottom(editor->getContentArea().getY());
}

juce::Rectangle<int> Stage::helpBarArea() const
{
    return editor->getLocalBounds().withTop(editor->getContentArea().getBottom());
}

juce::Rectangle<int> Stage::sectionArea(const juce::String& id) const
{
    const auto s = editor->getScale();
    const auto origin = editor->getLayoutOrigin().toFloat();
    for (const auto& section : editor->getLayout().sections)
        if (section.id == id)
        {
            // Layout units are scaled before the origin, already in editor pixels, is added. At
            // scale 1.5 a section at x 10, 100 wide, becomes 15 and 150 with a margin of 9.
            // Rounding goes outwards, and the result is clipped to the editor.
            const auto panel = juce::Rectangle<float>(section.x, section.y, section.w, section.h) * s;
            const auto margin = juce::roundToInt(6.0f * s);
            return panel.translated(origin.x, origin.y).getSmallestIntegerContainer().expanded(margin)
                .getIntersection(editor->getLocalBounds());
        }
    jassertfalse;
    return editor->getLocalBounds();
}

} // namespace manual

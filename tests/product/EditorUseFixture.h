// The reverb's editor on the (virtual) desktop, driven as a user drives it: real mouse and key
// events through its window, preset files in a temporary documents folder. Shared by the tests
// that use the editor with the mouse and with the keyboard.
#pragma once

#include "framework/editor/Knob.h"
#include "framework/processor/UserPresetLibrary.h"
#include "product/Halcyra.h"
#include "product/HalcyraEditor.h"
#include "support/DesktopMouse.h"
#include "support/MessagePump.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace test
{

// Milliseconds the message loop runs after an input event, so that what the event posted is
// handled before a test reads the result.
inline constexpr int settleMs = 40;

// The window of an open popup menu beside `besides` (not a dialog), or null.
inline juce::Component* openMenuWindow(const juce::Component& besides)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != &besides && window->isShowing()
                                                    && dynamic_cast<juce::AlertWindow*>(window) == nullptr)
            return window;
    return nullptr;
}

// The editor's picture with an open menu drawn where it shows, for people to look at.
inline juce::Image pictureWithMenu(juce::Component& editor, juce::Component& menu)
{
    auto picture = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    juce::Graphics g(picture);
    g.drawImageAt(menu.createComponentSnapshot(menu.getLocalBounds(), true, 1.0f), menu.getScreenX() - editor.getScreenX(),
                  menu.getScreenY() - editor.getScreenY());
    return picture;
}

// Members are destroyed in reverse order of declaration, so the editor goes before the processor
// it belongs to, and the temporary home outlives both.
class EditorUse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp early and the test body is skipped, but TearDown still
        // runs and must cope with a null editor or mouse.
        ASSERT_TRUE(home.isIsolated());
        test::ignoreXErrors();
        editor.reset(dynamic_cast<halcyra::Editor*>(processor.createEditor()));
        ASSERT_NE(editor, nullptr);
        mouse = std::make_unique<test::DesktopMouse>(*editor);
        ASSERT_TRUE(mouse->isReady());
        test::pumpMessages(settleMs);
    }

    void TearDown() override
    {
        // Dialogs and menus go first, while the editor they belong to is alive. The mouse was
        // built on the editor, so it goes before it, and the last pump handles what the
        // destruction posted.
        closeModals();
        juce::PopupMenu::dismissAllActiveMenus();
        test::pumpMessages(20);
        mouse.reset();
        editor.reset();
        test::pumpMessages(20);
    }

    static void closeModals()
    {
        // Closing one dialog can uncover another below it, so this repeats, pumping each time
        // because a modal callback arrives through the message loop. Ten rounds at most keep a
        // dialog that reopens itself from hanging the run.
        for (int i = 0; i < 10; ++i)
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                modal->exitModalState(0);
                test::pumpMessages(20);
            }
    }

    // The first component of that name and type below `root`, depth first.
    template <typename T>
    static T* find(juce::Component& root, const juce::String& name)
    {
        for (auto* child : root.getChildren())
        {
            // A child is tested before its own children, and `root` itself is not. An empty name
            // matches a component that was given none.
            if (auto* match = dynamic_cast<T*>(child); match != nullptr && child->getName() == name)
                return match;
            if (auto* deeper = find<T>(*child, name))
                return deeper;
        }
        return nullptr;
    }

    juce::Button& barButton(const char* name)
    {
        auto* button = find<juce::Button>(*editor, name);
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }

    void click(juce::Component& target)
    {
        mouse->click(target, target.getLocalBounds().getCentre().toFloat());
        test::pumpMessages(settleMs);
    }

    ambient::Knob& knob(const char* id) { return dynamic_cast<ambient::Knob&>(*editor->findComponent(id)); }
    juce::RangedAudioParameter& parameter(const char* id) { return *processor.getParameterState().getParameter(id); }
    // Parameters hold 0 to 1; `plain` and `setPlain` work in the parameter's own units, so 30 for
    // "decay" is converted on the way in and back.
    float plain(const char* id) { return parameter(id).convertFrom0to1(parameter(id).getValue()); }
    void setPlain(const char* id, float value) { parameter(id).setValueNotifyingHost(parameter(id).convertTo0to1(value)); }

    juce::File folder() { return ambient::UserPresetLibrary(processor).getUserPresetFolder(); }
    juce::File presetFile(const juce::String& category, const juce::String& name)
    {
        // "User" stands for the preset folder itself, any other category for a folder in it:
        // "Beta" and "Pad" give Beta/Pad.twpreset.
        return (category == "User" ? folder() : folder().getChildFile(category)).getChildFile(name + ".twpreset");
    }
    void writePreset(const juce::String& category, const juce::String& name)
    {
        // The file holds the processor's settings at the moment of the call, so a test sets its
        // parameters first if the content matters.
        const auto file = presetFile(category, name);
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(processor.makeSnapshot().createXml()->writeTo(file));
    }

    juce::String shownName() { return barButton("preset").getButtonText(); }

    // Null both when nothing is modal and when the topmost modal component is something else, such
    // as a menu.
    juce::AlertWindow* modalDialog() { return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()); }

    test::TemporaryHome home;
    halcyra::Halcyra processor;
    std::unique_ptr<halcyra::Editor> editor;
    std::unique_ptr<test::DesktopMouse> mouse;
};

} // namespace test

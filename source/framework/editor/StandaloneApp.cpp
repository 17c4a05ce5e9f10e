// The Standalone app: JUCE's plug-in window, with what a Standalone lacks beside a host. Its
// state is saved soon after every change (not only on a normal quit, which logging out or a
// crash skips), and the Options menu sets the tempo Vary follows, kept with the app's settings.
// Message thread.
#include <juce_core/system/juce_TargetPlatform.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include "framework/processor/FixedTempoPlayHead.h"
#include "framework/processor/StateAutosave.h"
#include "framework/processor/TypedValue.h"

#include <juce_StandaloneFilterWindow_fixed.h>

namespace ambient
{

namespace
{
const juce::Identifier tempoSetting("tempo");

class StandaloneApp : public juce::JUCEApplication, private juce::Timer
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        properties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8(JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        auto* settings = properties.getUserSettings();
        tempo.setTempo(settings->getDoubleValue(tempoSetting.toString(), FixedTempoPlayHead::defaultTempo));
        window = std::make_unique<juce::StandaloneFilterWindow>(
            getApplicationName(), juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
            settings, false);
        window->onTempoItem = [this] { askForTempo(); };
        window->setVisible(true);
        givePlayHead();
        if (auto* processor = window->pluginHolder->processor.get())
            autosave = std::make_unique<StateAutosave>(*processor, [this] { saveState(); });
        startTimer(playHeadCheckMs);
    }

    void shutdown() override
    {
        stopTimer();
        autosave.reset();
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay(100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
            return;
        }
        quit();
    }

private:
    static constexpr int playHeadCheckMs = 500;

    // The window's own saving, written to disk at once: the properties file would wait.
    void saveState()
    {
        window->pluginHolder->savePluginState();
        properties.saveIfNeeded();
    }

    // The plug-in reads the tempo from its play head. Set between two blocks (under the callback
    // lock the player holds while it runs one), and again after "Reset to default state" made a
    // new plug-in, whose state the autosave then follows.
    void givePlayHead()
    {
        auto* processor = window != nullptr ? window->pluginHolder->processor.get() : nullptr;
        if (processor == nullptr)
            return;
        const juce::ScopedLock lock(processor->getCallbackLock());
        if (processor->getPlayHead() != &tempo)
            processor->setPlayHead(&tempo);
    }

    void timerCallback() override
    {
        auto* processor = window != nullptr ? window->pluginHolder->processor.get() : nullptr;
        if (processor == nullptr || processor->getPlayHead() == &tempo)
            return;
        givePlayHead();
        autosave = std::make_unique<StateAutosave>(*processor, [this] { saveState(); });
    }

    void askForTempo()
    {
        auto* dialog = new juce::AlertWindow("Tempo", "The tempo Vary follows in the Standalone (20 to 999 BPM)",
                                             juce::MessageBoxIconType::NoIcon);
        dialog->addTextEditor("bpm", juce::String(tempo.getTempo(), 1), "BPM");
        dialog->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
        dialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
        dialog->enterModalState(true, juce::ModalCallbackFunction::create([this, dialog](int result) {
                                    if (result != 1)
                                        return;
                                    const auto typed = readTypedValue(dialog->getTextEditorContents("bpm"), "");
                                    if (!typed.value)
                                        return;
                                    tempo.setTempo(*typed.value);
                                    properties.getUserSettings()->setValue(tempoSetting.toString(), tempo.getTempo());
                                    properties.saveIfNeeded();
                                }),
                                true);
    }

    juce::ApplicationProperties properties;
    FixedTempoPlayHead tempo; // before the window: the plug-in holds a pointer to it
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<StateAutosave> autosave;
};
} // namespace

} // namespace ambient

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new ambient::StandaloneApp();
}

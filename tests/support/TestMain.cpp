// Runs the tests with JUCE initialised; the main thread is the message thread.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The leak checker of the sanitizer build ignores three leaks of third-party host code, the LV2
// host library bundled with JUCE and JUCE's LV2 host around it: lilv keeps a copy of its search
// path each time JUCE's LV2 format sets it, and the plug-in classes of the LV2 ontology each time
// it reloads them (when lv2-dev is installed, as on a host's machine); JUCE 7.0.5's LV2 host never
// frees the scale points lilv gives it for an enumerated port (juce_LV2PluginFormat.cpp,
// Port::getScalePoints), a few hundred bytes per instance it loads.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:lilv_world_set_option\n"
           "leak:lilv_world_load_plugin_classes\n"
           "leak:lilv_port_get_scale_points\n";
}

// The ThreadSanitizer build (the threaded tests): every report fails the test. Suppressions are
// for JUCE's own internals only, each with its reason.
extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1";
}

extern "C" const char* __tsan_default_suppressions()
{
    return "";
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    return RUN_ALL_TESTS();
}

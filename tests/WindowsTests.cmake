# The Windows suite, cross-built with the product and run under wine (tools/windows/wine-run.sh is
# the build's CMAKE_CROSSCOMPILING_EMULATOR): the host-level tests on the Windows VST3, the engine's
# AVX2 and plain paths, user presets in the Windows documents folder, and the checks against what
# the Linux build makes (tools/windows/linux-references.sh writes it before the suite runs).

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
include(GoogleTest)

set(VELORIN_LINUX_REFERENCES "" CACHE PATH "Renders and states of the Linux build for the Windows suite")
set(VELORIN_WINDOWS_DIST "" CACHE PATH "Folder of the Windows packages (the installer among them)")

# Windows programs under wine see this machine's root as drive Z:.
function(velorin_windows_path out path)
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

add_executable(velorin_windows_tests
    framework/processor/DocumentNumbersTests.cpp
    framework/processor/PresetFileNameTests.cpp
    framework/processor/StandaloneSupportTests.cpp
    host/HostAudioTests.cpp
    host/HostCraftedDocumentTests.cpp
    host/HostEditorTests.cpp
    host/HostHostileValuesTests.cpp
    host/HostIdentityTests.cpp
    host/HostStateTests.cpp
    host/RenderAutomationTests.cpp
    host/RenderToolTests.cpp
    kit/TextMetricsTests.cpp
    product/EditorKeyboardTests.cpp
    product/EditorPictureTests.cpp
    product/ProcessorSleepTests.cpp
    ${velorin_engine_test_sources}
    support/AnyLibraryAllocationCounterWindows.cpp
    support/CountedProcessing.cpp
    support/DesktopMouseGestures.cpp
    support/HostFixture.cpp
    support/LayoutPictures.cpp
    support/ManualPages.cpp
    support/MessagePump.cpp
    support/RenderToolRun.cpp
    support/TemporaryHome.cpp
    support/TestMain.cpp
    windows/DesktopMouseWindows.cpp
    windows/LinuxParityTests.cpp
    windows/RunningApp.cpp
    windows/ScreenInput.cpp
    windows/WindowsAllocationTests.cpp
    windows/WindowsInstallerTests.cpp
    windows/WindowsPlatformTests.cpp
    windows/WindowsRealWindowTests.cpp)
velorin_link_core(velorin_windows_tests)
target_include_directories(velorin_windows_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(velorin_windows_tests PRIVATE velorin_render_core gtest juce::juce_vst3_headers psapi)

velorin_windows_path(bundle "$<TARGET_GENEX_EVAL:Velorin_VST3,$<TARGET_PROPERTY:Velorin_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
velorin_windows_path(render_tool "$<TARGET_FILE:velorin-render>")
velorin_windows_path(references "${VELORIN_LINUX_REFERENCES}")
velorin_windows_path(dist "${VELORIN_WINDOWS_DIST}")
velorin_windows_path(output "${CMAKE_CURRENT_BINARY_DIR}")
velorin_windows_path(parity_cases "${CMAKE_CURRENT_SOURCE_DIR}/windows/parity-cases.txt")
target_compile_definitions(velorin_windows_tests PRIVATE
    VELORIN_TEST_BUNDLE="${bundle}"
    VELORIN_TEST_LV2_BUNDLE=""
    VELORIN_TEST_RENDER_TOOL="${render_tool}"
    VELORIN_LINUX_REFERENCES="${references}"
    VELORIN_WINDOWS_DIST="${dist}"
    VELORIN_PARITY_CASES="${parity_cases}"
    VELORIN_TEST_OUTPUT_DIR="${output}")
add_dependencies(velorin_windows_tests Velorin_VST3 velorin-render)

gtest_discover_tests(velorin_windows_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)

# JUCE 7.0.5's Windows window peer, mended at build time from a copy of JUCE's file (as
# cmake/FixedPluginWrappers.cmake mends the wrappers; its helpers are used here).
#
# The peer hands its pending repaints to Windows only from its vertical-blank callback, which a
# thread per display raises each time DXGI's WaitForVBlank returns. Where that never happens (wine,
# which does not implement the call; a display with no DXGI output: remote desktop, some virtual
# machines, a monitor that sleeps) the window draws its first frame and never again. The copy adds
# a fallback: a message-thread timer at the display's refresh rate (60 Hz when Windows does not
# say) that raises the same callback whenever no vertical blank arrived for two and a half frames.
# Where the vertical blank works, the timer finds it fresh at every tick and does nothing.
#
# The copy is compiled in place of JUCE's through a copy of the juce_gui_basics unity file, which
# every target that links juce_gui_basics compiles (the plug-in, the Standalone, velorin-render,
# the tests).
include("${CMAKE_CURRENT_LIST_DIR}/FixedPluginWrappers.cmake")

function(velorin_use_fixed_win32_windowing)
    set(module "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(out "${CMAKE_BINARY_DIR}/fixed_juce/juce_gui_basics")
    set(windowing "${out}/juce_win32_Windowing_fixed.cpp")

    set(w1_old [==[        updateCurrentMonitorAndRefreshVBlankDispatcher();

        if (parentToAddTo != nullptr)]==])
    set(w1_new [==[        updateCurrentMonitorAndRefreshVBlankDispatcher();
        vBlankFallback.emplace (*this);

        if (parentToAddTo != nullptr)]==])
    set(w2_old [==[    void onVBlank() override
    {
        vBlankListeners.call ([] (auto& l) { l.onVBlank(); });
        dispatchDeferredRepaints();
    }]==])
    set(w2_new [==[    void onVBlank() override
    {
        lastDisplayVBlankMs = Time::getMillisecondCounterHiRes();
        dispatchVBlank();
    }

    void dispatchVBlank()
    {
        vBlankListeners.call ([] (auto& l) { l.onVBlank(); });
        dispatchDeferredRepaints();
    }

    // Stands in for the display's vertical blank when it stops coming (see
    // cmake/FixedWin32Windowing.cmake). Message thread.
    class VBlankFallback : private Timer
    {
    public:
        explicit VBlankFallback (HWNDComponentPeer& p) : peer (p) { followDisplay(); }
        ~VBlankFallback() override { stopTimer(); }

        // The refresh rate of the display the window is on, 60 Hz when Windows does not say.
        void followDisplay()
        {
            MONITORINFOEXW info {};
            info.cbSize = sizeof (info);
            DEVMODEW mode {};
            mode.dmSize = sizeof (mode);
            auto hz = 60;
            if (auto* monitor = MonitorFromWindow (peer.hwnd, MONITOR_DEFAULTTONEAREST);
                monitor != nullptr && GetMonitorInfoW (monitor, &info)
                && EnumDisplaySettingsW (info.szDevice, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
                hz = jlimit (24, 240, (int) mode.dmDisplayFrequency);
            frameMs = 1000.0 / hz;
            startTimer (jmax (1, roundToInt (frameMs)));
        }

    private:
        void timerCallback() override
        {
            if (Time::getMillisecondCounterHiRes() - peer.lastDisplayVBlankMs > 2.5 * frameMs)
                peer.dispatchVBlank();
        }

        HWNDComponentPeer& peer;
        double frameMs = 1000.0 / 60.0;
    };]==])
    set(w3_old [==[        if (std::exchange (currentMonitor, monitor) != monitor || force == ForceRefreshDispatcher::yes)
            VBlankDispatcher::getInstance()->updateDisplay (*this, currentMonitor);]==])
    set(w3_new [==[        if (std::exchange (currentMonitor, monitor) != monitor || force == ForceRefreshDispatcher::yes)
        {
            VBlankDispatcher::getInstance()->updateDisplay (*this, currentMonitor);
            if (vBlankFallback.has_value())
                vBlankFallback->followDisplay();
        }]==])
    set(w4_old [==[    std::optional<SimpleTimer> monitorUpdateTimer;
]==])
    set(w4_new [==[    std::optional<SimpleTimer> monitorUpdateTimer;
    double lastDisplayVBlankMs = 0.0;
    std::optional<VBlankFallback> vBlankFallback;
]==])
    velorin_write_fixed_copy("${module}/native/juce_win32_Windowing.cpp" "${windowing}"
        w1_old w1_new w2_old w2_new w3_old w3_new w4_old w4_new)

    # The unity file, including the mended copy and every other file where JUCE keeps it.
    set(unity "${out}/juce_gui_basics_fixed.cpp")
    set(u1_old [==[ #include "native/juce_win32_Windowing.cpp"]==])
    set(u1_new " #include \"${windowing}\"")
    velorin_write_fixed_copy("${module}/juce_gui_basics.cpp" "${unity}.relative" u1_old u1_new)
    file(READ "${unity}.relative" source)
    string(REGEX REPLACE "#include \"([a-z][^\"]*)\"" "#include \"${module}/\\1\"" source "${source}")
    file(WRITE "${unity}.new" "${source}")
    configure_file("${unity}.new" "${unity}" COPYONLY)

    get_target_property(sources juce_gui_basics INTERFACE_SOURCES)
    list(FIND sources "${module}/juce_gui_basics.cpp" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "juce_gui_basics no longer compiles ${module}/juce_gui_basics.cpp: review cmake/FixedWin32Windowing.cmake")
    endif()
    list(REMOVE_AT sources ${at})
    list(INSERT sources ${at} "${unity}")
    set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

# Warnings are errors in our own code. JUCE's headers are included as system headers so that
# only what we write is judged; JUCE's module sources compile with JUCE's own settings.

set(VELORIN_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wconversion -Wno-sign-conversion -Werror)

get_target_property(_juce_core_dir juce::juce_core INTERFACE_JUCE_MODULE_PATH)
set(VELORIN_JUCE_MODULES_DIR "${_juce_core_dir}")

# Applies our warning flags to the given source files only.
function(velorin_our_sources)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${VELORIN_WARNING_FLAGS}")
endfunction()

# Gives a target that is not the core library what it needs to include JUCE and our headers,
# and links it to the core library, which holds every compiled line of JUCE and of the product.
function(velorin_link_core target)
    target_link_libraries(${target} PRIVATE Velorin)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Velorin,INCLUDE_DIRECTORIES>)
    target_include_directories(${target} SYSTEM PRIVATE "${VELORIN_JUCE_MODULES_DIR}")
    target_compile_options(${target} PRIVATE ${VELORIN_WARNING_FLAGS})
endfunction()

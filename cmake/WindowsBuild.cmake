# The Windows x86-64 build, cross-compiled with MinGW-w64 (cmake/MinGW-w64.cmake): everything is
# linked statically, so the plug-in DLL and the programs import system DLLs only.

set(VELORIN_MINGW_IMAGE_LIBS "" CACHE PATH
    "Prefix of the static MinGW libpng and libjpeg (tools/windows/build-image-libs.sh prints it)")
if(NOT EXISTS "${VELORIN_MINGW_IMAGE_LIBS}/include/png.h" OR NOT EXISTS "${VELORIN_MINGW_IMAGE_LIBS}/include/jpeglib.h")
    message(FATAL_ERROR "VELORIN_MINGW_IMAGE_LIBS must name the prefix that tools/windows/build-image-libs.sh builds")
endif()

# libstdc++, libgcc and winpthread go into each binary.
add_link_options(-static -static-libgcc -static-libstdc++)

# GCC cannot align 32-byte stack slots on Win64; AVX values spilled to the stack must be moved
# with unaligned instructions, or the AVX2 path faults.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# JUCE's packaged modules leave zlib, libpng and libjpeg to the system. Debian's MinGW zlib is
# named by its full path: -lz would find its DLL import library.
function(velorin_link_windows_image_libraries target)
    target_include_directories(${target} SYSTEM PRIVATE "${VELORIN_MINGW_IMAGE_LIBS}/include")
    target_link_libraries(${target} PUBLIC
        "${VELORIN_MINGW_IMAGE_LIBS}/lib/libpng16.a"
        "${VELORIN_MINGW_IMAGE_LIBS}/lib/libjpeg.a"
        /usr/x86_64-w64-mingw32/lib/libz.a)
endfunction()

# The packages: tools/build-windows.sh copies the built files into this folder and runs NSIS on
# the configured installer script.
set(VELORIN_DIST "${CMAKE_SOURCE_DIR}/dist/windows")
set(VELORIN_INSTALLER_FILE "${VELORIN_DIST}/${VELORIN_PRODUCT_NAME} ${PROJECT_VERSION} Setup.exe")
configure_file("${CMAKE_SOURCE_DIR}/tools/windows/installer.nsi.in" "${CMAKE_BINARY_DIR}/installer.nsi" @ONLY)

# The window peer repaints without a vertical-blank signal too (under wine, over remote desktop).
include("${CMAKE_CURRENT_LIST_DIR}/FixedWin32Windowing.cmake")
velorin_use_fixed_win32_windowing()

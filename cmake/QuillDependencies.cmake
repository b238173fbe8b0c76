# Third-party libraries, all from Debian packages.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(EXEMPI REQUIRED IMPORTED_TARGET exempi-2.0)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)   # the checking XML reader
pkg_check_modules(MYPAINT REQUIRED IMPORTED_TARGET libmypaint)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)

find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
find_library(FREEIMAGEPLUS_LIBRARY freeimageplus REQUIRED)
find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
add_library(quill_freeimage INTERFACE)
target_include_directories(quill_freeimage INTERFACE ${FREEIMAGE_INCLUDE_DIR})
target_link_libraries(quill_freeimage INTERFACE ${FREEIMAGEPLUS_LIBRARY} ${FREEIMAGE_LIBRARY})

# JUCE's module code is compiled once, into one static library every target links.
add_library(quill_juce STATIC)
target_link_libraries(quill_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_cryptography
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::CURL PkgConfig::FREETYPE PkgConfig::FONTCONFIG
        PNG::PNG JPEG::JPEG ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS})
target_compile_definitions(quill_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_INCLUDE_PNGLIB_CODE=0
        JUCE_INCLUDE_JPEGLIB_CODE=0
    INTERFACE
        $<TARGET_PROPERTY:quill_juce,COMPILE_DEFINITIONS>)
target_include_directories(quill_juce INTERFACE $<TARGET_PROPERTY:quill_juce,INCLUDE_DIRECTORIES>)
# JUCE's own sources are not ours to warn about.
target_compile_options(quill_juce PRIVATE -w)
if(QUILL_ASAN)
    # JUCE's own code is not checked for undefined behaviour (it passes null with size 0 to memcmp and
    # memcpy, which is harmless); AddressSanitizer still covers it.
    target_compile_options(quill_juce PRIVATE -fno-sanitize=undefined)
endif()

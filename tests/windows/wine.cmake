# Cross-built for Windows, every test program runs under wine, through
# wine-run.sh as CTest's emulator: in a wine prefix of the build tree's own,
# with Qt's DLLs from the Qt it was built with, and the fonts the Linux
# tests draw with gathered in one folder (the offscreen platform on Windows
# reads fonts from one folder only, and no fontconfig).
set(huruf_wine_fonts ${CMAKE_BINARY_DIR}/wine-fonts)
file(REMOVE_RECURSE ${huruf_wine_fonts})
file(MAKE_DIRECTORY ${huruf_wine_fonts})
file(GLOB huruf_font_files
    /usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-*.ttf
    /usr/share/fonts/truetype/liberation2/*.ttf
    /usr/share/fonts/truetype/dejavu/*.ttf
    /usr/share/fonts/truetype/noto/NotoNaskhArabic-*.ttf
    /usr/share/fonts/truetype/noto/NotoSansArabic-*.ttf)
foreach(font IN LISTS huruf_font_files)
    get_filename_component(name ${font} NAME)
    file(CREATE_LINK ${font} ${huruf_wine_fonts}/${name} SYMBOLIC)
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env
    HURUF_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
    HURUF_QT_MINGW=${QT6_INSTALL_PREFIX}
    HURUF_WINE_FONTS=${huruf_wine_fonts}
    ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# Install rules (`cmake --install`) and the Debian package made from them
# (`cpack`, see README "Install"). What a desktop expects of an installed
# program: the program, a menu entry, its icon, AppStream metadata and a man
# page, under the GNU install folders.
set(KORVINTA_APP_ID com.example.Korvinta)  # follows the maker's site host (window/share_links.h)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvinta)  # named after the package

install(TARGETS korvinta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/${KORVINTA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${KORVINTA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The program's own icon, at the one size it has (resources/data/WindowIcon.ico).
install(FILES ${packaging}/icons/16x16/${KORVINTA_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps)

# Man page and changelog go compressed, without a time stamp in the gzip header.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(compressed "")
foreach(source korvinta.1 changelog)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/packaging/${source}.gz)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
                     COMMAND ${GZIP_EXECUTABLE} -9nc ${packaging}/${source} > ${output}
                     DEPENDS ${packaging}/${source} VERBATIM)
  list(APPEND compressed ${output})
endforeach()
add_custom_target(korvinta_compressed_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/korvinta.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${docdir})

# The Debian package. It installs under /usr whatever prefix this tree has,
# and a program built here knows that folder too (window/program_folders.h).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvinta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${KORVINTA_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Korvinta maintainers <korvinta@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "work and rest timer with a ringtone at each phase end")
set(CPACK_PACKAGE_DESCRIPTION
    "Korvinta times alternating work and rest phases, 52 and 17 minutes until
they are changed. One window with one big run button shows the elapsed time
and a progress bar; at each phase end the window comes to the front and a
ringtone plays, the built-in one or an MP3 file of the user's choice. The
window can hide to the notification area during work, and the monitors can
switch off when a rest starts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.com/info.asp?id=182")
# Libraries the program links come from dpkg-shlibdeps. Those it loads only
# while a sound plays cannot be seen there: SDL2_mixer and mpg123, its MP3
# decoder on Debian. Qt's X11 platform plugin is loaded at start.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, libmpg123-0, qt6-qpa-plugins")
# The window's texts are Chinese; xdg-open opens the share pages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

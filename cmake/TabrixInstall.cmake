# What "cmake --install" puts under the prefix, and the Debian package made from it:
#   <prefix>/bin/tabrix
#   <prefix>/share/tabrix/resources/        found from the program's place (frontend/resource_folder.cpp)
#   <prefix>/share/man/man1/tabrix.1        written from "tabrix --help-all" at build time
#   <prefix>/share/bash-completion/completions/tabrix
#   <prefix>/share/doc/tabrix/README.md
#   <prefix>/bin/tabrix-gui, its .desktop file and icon       when Qt 6 is there (gui/)
include(GNUInstallDirs)

install(TARGETS tabrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tabrix/resources)
install(FILES ${CMAKE_SOURCE_DIR}/app/dist/tabrix.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME tabrix)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(TARGET tabrix-gui)
  install(TARGETS tabrix-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/gui/dist/tabrix-gui.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/gui/dist/tabrix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The man page runs the program it describes; a sanitizer build is not one to install.
if(NOT TABRIX_SANITIZE AND NOT TABRIX_TSAN AND NOT TABRIX_FUZZ)
  set(man_page ${CMAKE_BINARY_DIR}/tabrix.1)
  add_custom_command(OUTPUT ${man_page}
    COMMAND ${CMAKE_COMMAND} -DTABRIX=$<TARGET_FILE:tabrix> -DTEMPLATE=${CMAKE_SOURCE_DIR}/app/dist/tabrix.1.in
      -DOUTPUT=${man_page} -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/app/dist/tabrix-man.cmake
    DEPENDS tabrix ${CMAKE_SOURCE_DIR}/app/dist/tabrix.1.in ${CMAKE_SOURCE_DIR}/app/dist/tabrix-man.cmake
    COMMENT "Writing the man page tabrix.1")
  add_custom_target(tabrix_man ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# cpack -G DEB (from the build folder) makes tabrix_<version>_<arch>.deb for /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabrix)
set(CPACK_PACKAGE_VENDOR Tabrix)
set(CPACK_PACKAGE_CONTACT "Tabrix developers <tabrix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "edit database tables in a spreadsheet workbook")
set(CPACK_PACKAGE_DESCRIPTION
  "Tabrix logs in to a database through ODBC (Oracle, IBM DB2, MySQL, SYBASE, PostgreSQL, SQL Server, Sqlite), loads a table's definition and rows into a worksheet of an .xlsx workbook, writes edited rows back in transactions, runs free SQL into result sheets and generates Japanese dummy data.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
# The libraries the program links (libodbc, libzip, libicu, libsodium, libexpat, libfreexl, libstdc++) come
# from dpkg-shlibdeps; unixodbc brings odbcinst and the driver registry, and the Sqlite driver is
# what "tabrix demo" logs in with. The other databases' drivers are recommended.
find_program(TABRIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TABRIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unixodbc, libsqliteodbc")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "odbc-postgresql, odbc-mariadb, xdg-utils, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tdsodbc, bash-completion")
include(CPack)

# The installed layout and the Debian package.
#
# The module finds its libraries, sheet list, messages, help and font settings
# only beside its executable, so all of them live in one folder of their own,
# lib/partcalc. The programs a user runs from a terminal stand there too, since
# they load the same libraries and default to the same sheet list, and reach
# the PATH as links in bin. Docs and the sample installation go under share.
include(GNUInstallDirs)

set(PARTCALC_INSTALL_DIR lib/partcalc)
set(PARTCALC_MAINTAINER "partcalc maintainers <maintainers@partcalc.invalid>")
set(PARTCALC_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/partcalc)
set(PARTCALC_SAMPLE_DIR ${CMAKE_INSTALL_DATADIR}/partcalc/sample)

# The programs on the PATH; partcalc-host and partcalc-calc exist only in some
# builds.
set(PARTCALC_COMMANDS)
foreach(command partcalc-host partcalc-check partcalc-calc)
  if(TARGET ${command})
    list(APPEND PARTCALC_COMMANDS ${command})
  endif()
endforeach()

if(TARGET partcalc)
  install(TARGETS partcalc RUNTIME DESTINATION ${PARTCALC_INSTALL_DIR})
endif()
install(TARGETS vokcomm vokcbf LIBRARY DESTINATION ${PARTCALC_INSTALL_DIR})
install(FILES ${PARTCALC_SAMPLE_PROGRAM_FILES} DESTINATION ${PARTCALC_INSTALL_DIR})
if(TARGET partcalc-host)
  # It links the protocol library beside it.
  set_target_properties(partcalc-host PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
set(link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${link_dir})
foreach(command ${PARTCALC_COMMANDS})
  install(TARGETS ${command} RUNTIME DESTINATION ${PARTCALC_INSTALL_DIR})
  file(CREATE_LINK ../${PARTCALC_INSTALL_DIR}/${command} ${link_dir}/${command} SYMBOLIC)
  install(FILES ${link_dir}/${command} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# The build tree's sample profile names the source tree's data directory.
set(PARTCALC_SAMPLE_DATA ${PROJECT_SOURCE_DIR}/sample/data)
configure_file(${PROJECT_SOURCE_DIR}/sample/profile/Tessaron.INI.in
               ${CMAKE_BINARY_DIR}/sample/profile/Tessaron.INI @ONLY)

# The sample installation, with a profile whose Tessaron.INI names the
# installed data directory, written at install time so it names the prefix
# the files really went to.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/data ${PROJECT_SOURCE_DIR}/sample/program
        DESTINATION ${PARTCALC_SAMPLE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/sample/README.md DESTINATION ${PARTCALC_SAMPLE_DIR})
install(CODE "
  set(PARTCALC_SAMPLE_DATA \"\${CMAKE_INSTALL_PREFIX}/${PARTCALC_SAMPLE_DIR}/data\")
  configure_file(\"${PROJECT_SOURCE_DIR}/sample/profile/Tessaron.INI.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PARTCALC_SAMPLE_DIR}/profile/Tessaron.INI\"
                 @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PARTCALC_SAMPLE_DIR}/profile/Tessaron.INI\")")

# Docs; the package's changelog and copyright where Debian looks for them.
file(GLOB PARTCALC_DOCS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PARTCALC_DOCS} DESTINATION ${PARTCALC_DOC_DIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog
               @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
        DESTINATION ${PARTCALC_DOC_DIR})

# Manual pages made from each program's --help at build time.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man_pages)
  set(man_summary_partcalc-host "play the CAD host for the partcalc module")
  set(man_summary_partcalc-check "report the silent mistakes of a partcalc catalogue")
  set(man_summary_partcalc-calc "calculate partcalc sheets without a window")
  foreach(command ${PARTCALC_COMMANDS})
    set(page ${CMAKE_BINARY_DIR}/man/${command}.1)
    set(include ${PROJECT_SOURCE_DIR}/cmake/man/${command}.h2m)
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      # A sanitizer build reports the toolkit's leftovers at exit otherwise.
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
              ${HELP2MAN} --no-info --no-discard-stderr --name "${man_summary_${command}}"
              --version-string ${PROJECT_VERSION}
              --include ${include} --output ${page} $<TARGET_FILE:${command}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${command} ${include}
      COMMENT "Making the manual page of ${command}")
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man missing: no manual pages")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME partcalc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PARTCALC_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculation module for a CAD host")
set(CPACK_PACKAGE_DESCRIPTION
    "A CAD host starts the module on a protocol. The user fills in the parameters
of a part type in one window, and confirming checks the entries and hands
every value back to the host. The package holds the module with the host's
protocol and data libraries, partcalc-host, which plays the host,
partcalc-check, which reports a catalogue's silent mistakes, the
documentation and a sample installation of five part types.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The host simulator links the protocol library that the package brings.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# The host simulator serves the host's objects on a session bus, which
# dbus-run-session gives where the desktop has none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS dbus)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

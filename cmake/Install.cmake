# The installed layout, which the Debian package (debian/) takes as it is.
#
# The module finds its libraries, sheet list, messages, help and font settings
# only beside its executable, so all of them live in one folder of their own,
# lib/partcalc, as read-only defaults. The programs a user runs from a terminal
# stand there too, since they load the same libraries and default to the same
# sheet list, and reach the PATH as links in bin. The site's settings go to
# /etc/partcalc, where the module reads them ($PARTCALC_SITE_CONFIG names
# another folder); docs, the sample installation and the desktop's files go
# under share.
set(PARTCALC_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/partcalc)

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

# Docs; the package adds its changelog and copyright.
file(GLOB PARTCALC_DOCS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PARTCALC_DOCS} DESTINATION ${PARTCALC_DOC_DIR})

# The site's settings: a commented calc.ini and the sheet list, which the
# package marks as conffiles. Under /etc for the prefix /usr, as GNU's
# directory rules have it, else below the prefix.
set(PARTCALC_SITE_FILES ${PROJECT_SOURCE_DIR}/data/site/calc.ini
                        ${PROJECT_SOURCE_DIR}/sample/program/partcalc.ini)
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(site_dir /etc/partcalc)
  else()
    set(site_dir \"\${CMAKE_INSTALL_PREFIX}/etc/partcalc\")
  endif()
  file(INSTALL DESTINATION \"\${site_dir}\" TYPE FILE FILES ${PARTCALC_SITE_FILES})")

# The desktop's view of the programs: hidden desktop entries (the host starts
# the module, a person starts the host from a terminal) that name the windows'
# icons, the icons, the type of calculation files, and bash completions.
install(FILES ${PROJECT_SOURCE_DIR}/data/partcalc.desktop
              ${PROJECT_SOURCE_DIR}/data/partcalc-host.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/partcalc.svg
              ${PROJECT_SOURCE_DIR}/data/icons/partcalc-host.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/partcalc-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME partcalc.xml)
set(completion_dir ${CMAKE_BINARY_DIR}/completions)
file(MAKE_DIRECTORY ${completion_dir})
foreach(command ${PARTCALC_COMMANDS})
  # One script completes all three programs.
  file(CREATE_LINK partcalc ${completion_dir}/${command} SYMBOLIC)
  install(FILES ${completion_dir}/${command}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/completions/partcalc
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Everything the installation takes, for building the package without the
# tests and benchmarks.
add_custom_target(installed_files)
add_dependencies(installed_files vokcomm vokcbf sample_program_files ${PARTCALC_COMMANDS})
if(TARGET partcalc)
  add_dependencies(installed_files partcalc)
endif()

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
  # The module has no --help (the host starts it): its page is written by hand.
  if(TARGET partcalc)
    set(page ${CMAKE_BINARY_DIR}/man/partcalc.1)
    configure_file(${PROJECT_SOURCE_DIR}/data/man/partcalc.1.in ${page} @ONLY)
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND gzip -9nc ${page} > ${page}.gz
      DEPENDS ${page}
      COMMENT "Compressing the manual page of partcalc")
    list(APPEND man_pages ${page}.gz)
  endif()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  add_dependencies(installed_files man_pages)
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man missing: no manual pages")
endif()

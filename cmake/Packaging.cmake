# The Debian package acreline_<version>_<arch>.deb (`bash scripts/package.sh`): the program and its
# helper in lib/acreline, the launcher bin/acreline, what is shipped in share/acreline, the desktop
# entry, icon, metadata, man page and the package's documents. Every path is relative to the
# prefix, and the launcher is a relative link, so an unpacked tree runs from any folder.

set(ACR_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(ACR_PACKAGE_ID org.acreline.Acreline)
set(ACR_PACKAGE_MAINTAINER "Norvale <support@norvale.example>")
set(_dist ${PROJECT_SOURCE_DIR}/dist)
set(_out ${CMAKE_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${_out})

install(TARGETS Acreline AcrParadoxReader RUNTIME DESTINATION lib/acreline)
file(CREATE_LINK ../lib/acreline/Acreline ${_out}/acreline SYMBOLIC)
install(FILES ${_out}/acreline DESTINATION bin)

# The shipped tables as the build made them (a database file's journal never ships), the ready
# reports and texts from their sources.
install(DIRECTORY ${ACR_APP_DIR}/TblDef ${ACR_APP_DIR}/TblDefCommon ${ACR_APP_DIR}/UpdateCommonTables
                  ${ACR_APP_DIR}/Common ${ACR_APP_DIR}/Local
        DESTINATION share/acreline
        PATTERN "*-journal" EXCLUDE PATTERN "*-wal" EXCLUDE PATTERN "*-shm" EXCLUDE)
install(DIRECTORY ${_dist}/Reports DESTINATION share/acreline FILES_MATCHING PATTERN "*.SRW")
install(FILES ${_dist}/License.txt ${_dist}/Readme.txt ${_dist}/CreatingReports.html DESTINATION share/acreline)

set(ACR_DESKTOP_EXEC acreline)
set(ACR_DESKTOP_ICON acreline)
configure_file(${_dist}/Acreline.desktop ${_out}/${ACR_PACKAGE_ID}.desktop @ONLY)
configure_file(${_dist}/package/acreline.metainfo.xml ${_out}/${ACR_PACKAGE_ID}.metainfo.xml @ONLY)
install(FILES ${_out}/${ACR_PACKAGE_ID}.desktop DESTINATION share/applications)
install(FILES ${_out}/${ACR_PACKAGE_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_dist}/Acreline.svg DESTINATION share/icons/hicolor/scalable/apps RENAME acreline.svg)

# The man page and the changelog compressed as Debian keeps them: gzip -9 without name or time.
foreach(_f acreline.1 changelog)
  configure_file(${_dist}/package/${_f} ${_out}/${_f} @ONLY)
  execute_process(COMMAND gzip -9nc ${_out}/${_f} OUTPUT_FILE ${_out}/${_f}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${_out}/acreline.1.gz DESTINATION share/man/man1)
install(FILES ${_out}/changelog.gz ${_dist}/package/copyright DESTINATION share/doc/acreline)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME acreline)
set(CPACK_PACKAGE_VERSION ${ACR_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT ${ACR_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "records of a farm's fields and crops")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program in which a farmer keeps the records of the farm's fields
and of the crops grown on them: seeding, machine operations, insurance,
fertilizer and chemical applications with their costs, crop checking, pests,
harvest, summer fallow, precipitation and pictures. Field databases are
created, backed up, restored, upgraded and optimized from the program, and the
farmer designs and prints reports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The View menu opens texts with the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)

# The package made from this build tree and checked (tests/package/PackageTest.sh); the two that
# start the program share one display server at a time.
if(ACR_BUILD_TESTS)
  set(_test ${PROJECT_SOURCE_DIR}/tests/package/PackageTest.sh)
  add_test(NAME Package.Build COMMAND bash ${_test} build ${CMAKE_BINARY_DIR})
  add_test(NAME Package.Contents COMMAND bash ${_test} contents ${CMAKE_BINARY_DIR})
  add_test(NAME Package.RunsUnpackedAndReadOnly COMMAND xvfb-run -a bash ${_test} run ${CMAKE_BINARY_DIR})
  add_test(NAME Package.UpgradesOlderData COMMAND xvfb-run -a bash ${_test} upgrade ${CMAKE_BINARY_DIR})
  set_tests_properties(Package.Build PROPERTIES FIXTURES_SETUP acr_package)
  set_tests_properties(Package.Contents Package.RunsUnpackedAndReadOnly Package.UpgradesOlderData
                       PROPERTIES FIXTURES_REQUIRED acr_package)
  set_tests_properties(Package.RunsUnpackedAndReadOnly Package.UpgradesOlderData PROPERTIES RESOURCE_LOCK acr_xvfb)
endif()

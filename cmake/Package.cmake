# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package: `cpack -G DEB` in the build folder.
#
# The installation tree (Bin, User, Definitions, Templates) goes to /opt/pellorin-xp as
# `cmake --install` lays it out. The desktop entries, file types, icons and launchers belong to
# the component "system", which only the package installs (into /usr), so `cmake --install`
# into a folder of one's own leaves the system alone. Writable parts are kept in the site data
# folder, which the package's maintainer scripts create for the group of the program's users.
set(PELLORIN_PACKAGE_ROOT /opt/pellorin-xp CACHE PATH "Where the package installs the tree")
set(PELLORIN_SITE_DIR /var/lib/pellorin-xp)
set(PELLORIN_GROUP pellorin)
set(PELLORIN_LAUNCHER_DIR /usr/bin)

set(pkg_src ${PROJECT_SOURCE_DIR}/packaging)
set(pkg_out ${PROJECT_BINARY_DIR}/packaging)
configure_file(${pkg_src}/pellorin-xp.desktop.in ${pkg_out}/pellorin-xp.desktop @ONLY)
configure_file(${pkg_src}/pellorin-diagnostics.desktop.in ${pkg_out}/pellorin-diagnostics.desktop @ONLY)
set(PELLORIN_ROOT ${PELLORIN_PACKAGE_ROOT})
foreach(program IN ITEMS PellorinXP Diagnostics)
  set(PELLORIN_PROGRAM ${program})
  configure_file(${pkg_src}/launcher.in ${pkg_out}/launcher-${program} @ONLY)
endforeach()
configure_file(${pkg_src}/site-installation.in ${pkg_out}/site-installation @ONLY)
configure_file(${pkg_src}/postinst.in ${pkg_out}/debian/postinst @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(${pkg_src}/postrm.in ${pkg_out}/debian/postrm @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(FILES ${pkg_out}/pellorin-xp.desktop ${pkg_out}/pellorin-diagnostics.desktop
        DESTINATION /usr/share/applications COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${pkg_src}/pellorin-xp-mime.xml DESTINATION /usr/share/mime/packages
        RENAME pellorin-xp.xml COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${pkg_src}/icons/pellorin-xp.svg ${pkg_src}/icons/pellorin-diagnostics.svg
        DESTINATION /usr/share/icons/hicolor/scalable/apps COMPONENT system EXCLUDE_FROM_ALL)
install(PROGRAMS ${pkg_out}/launcher-PellorinXP DESTINATION ${PELLORIN_LAUNCHER_DIR}
        RENAME pellorin-xp COMPONENT system EXCLUDE_FROM_ALL)
install(PROGRAMS ${pkg_out}/launcher-Diagnostics DESTINATION ${PELLORIN_LAUNCHER_DIR}
        RENAME pellorin-diagnostics COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/docs/install.md DESTINATION /usr/share/doc/pellorin-xp
        COMPONENT system EXCLUDE_FROM_ALL)
# The marker that makes the programs use the site data folder even for root, who could write the
# program folder (only the package has it; a tree of one's own keeps its files in itself).
install(FILES ${pkg_out}/site-installation DESTINATION ${PELLORIN_PACKAGE_ROOT}/Bin COMPONENT system EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellorin-xp)
set(CPACK_PACKAGE_VENDOR "The Pellorin XP developers")
set(CPACK_PACKAGE_CONTACT "The Pellorin XP developers <pellorin-xp@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PELLORIN_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${PELLORIN_PACKAGE_ROOT})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
# One package holding the tree and the system integration.
set(CPACK_COMPONENTS_ALL Unspecified system)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Run-time needs the libraries do not name: the Qt platform plugins, Arial's metric twin for the
# printed reports, and addgroup for the maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${pkg_out}/debian/postinst ${pkg_out}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

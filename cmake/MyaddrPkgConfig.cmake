# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Run by `cmake --install`: writes myaddr.pc for the prefix being installed
# into and installs it.  Its prefix is found at use time from the file's own
# place (${pcfiledir}), so the tree works from a DESTDIR stage and after a
# move; an install into a system prefix keeps the plain path instead, since
# pkg-config drops -I/usr/include and -L/usr/lib... only when written so.
# Set by the caller: MYADDR_PC_TEMPLATE, MYADDR_PC_WORK, MYADDR_PC_LIBDIR,
# MYADDR_PC_INCLUDEDIR (each as configured, relative or absolute),
# MYADDR_PC_VERSION and MYADDR_PC_LIBS_PRIVATE.

get_filename_component(install_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${MYADDR_PC_${dir}}")
    set(PC_${dir} "${MYADDR_PC_${dir}}")
    set(full_${dir} "${MYADDR_PC_${dir}}")
  else()
    set(PC_${dir} "\${prefix}/${MYADDR_PC_${dir}}")
    set(full_${dir} "${install_prefix}/${MYADDR_PC_${dir}}")
  endif()
endforeach()

# An absolute libdir leaves the pc file nothing to be relative to.
if(install_prefix MATCHES "^/usr(/local)?$" OR IS_ABSOLUTE "${MYADDR_PC_LIBDIR}")
  set(PC_PREFIX "${install_prefix}")
else()
  file(RELATIVE_PATH up "${full_LIBDIR}/pkgconfig" "${install_prefix}")
  string(REGEX REPLACE "/$" "" up "${up}")
  set(PC_PREFIX "\${pcfiledir}/${up}")
endif()
set(PROJECT_VERSION "${MYADDR_PC_VERSION}")
set(PC_LIBS_PRIVATE "${MYADDR_PC_LIBS_PRIVATE}")
file(READ "${MYADDR_PC_TEMPLATE}" pc)
string(CONFIGURE "${pc}" pc @ONLY)
string(REPLACE "Libs.private: \n" "" pc "${pc}")
file(WRITE "${MYADDR_PC_WORK}/myaddr.pc" "${pc}")
file(INSTALL DESTINATION "${full_LIBDIR}/pkgconfig" TYPE FILE FILES "${MYADDR_PC_WORK}/myaddr.pc")

# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The install rules: the libraries built (one kind, or both side by side),
# the command (when built), the header, the CMake package and myaddr.pc.
# Included by the top level when MYADDR_INSTALL is on; myaddr_libraries
# lists TARGET KIND pairs.

set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/myaddr)
# One export file per kind, so that the two kinds may also come from two
# builds installed into one prefix without either overwriting the other.
set(targets ${myaddr_libraries})
while(targets)
  list(POP_FRONT targets target kind)
  install(TARGETS ${target} EXPORT myaddr-${kind}-targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT myaddr-${kind}-targets NAMESPACE myaddr:: DESTINATION ${cmakedir})
endwhile()
if(MYADDR_BUILD_COMMAND)
  install(TARGETS myaddr_cmd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/include/myaddr.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/myaddrConfig.cmake.in myaddrConfig.cmake
  INSTALL_DESTINATION ${cmakedir})
write_basic_package_version_file(myaddrConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/myaddrConfig.cmake ${PROJECT_BINARY_DIR}/myaddrConfigVersion.cmake
  DESTINATION ${cmakedir})

# A fully static user of libmyaddr.a links the C library's thread
# functions itself where they are a library of their own (glibc before
# 2.34): pkg-config --static gives it that.
find_package(Threads)

# myaddr.pc is written when installing, for the prefix installed into:
# `cmake --install --prefix OTHER` and DESTDIR decide it only then.
install(CODE "
  set(MYADDR_PC_LIBS_PRIVATE \"${CMAKE_THREAD_LIBS_INIT}\")
  set(MYADDR_PC_TEMPLATE \"${PROJECT_SOURCE_DIR}/cmake/myaddr.pc.in\")
  set(MYADDR_PC_WORK \"${PROJECT_BINARY_DIR}/pkgconfig\")
  set(MYADDR_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(MYADDR_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(MYADDR_PC_VERSION \"${PROJECT_VERSION}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/MyaddrPkgConfig.cmake\")")

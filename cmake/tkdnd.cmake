# The drag-and-drop extension tkdnd 2.9.4, built from third_party/ as a Tcl package in
# lib/tkdnd2.9.4/ of the build folder, where the program looks for it (lib/ beside
# itself). It is third-party C: built without the project's warnings and sanitizers, like
# the system's Tcl and Tk that load it.
enable_language(C)
find_package(TclStub REQUIRED)
find_package(X11 REQUIRED)

set(TKDND_VERSION 2.9.4)
set(TKDND_SOURCE ${CMAKE_SOURCE_DIR}/third_party/tkdnd-${TKDND_VERSION})
set(TKDND_PACKAGE_DIR ${CMAKE_BINARY_DIR}/lib/tkdnd${TKDND_VERSION})

add_library(tkdnd MODULE ${TKDND_SOURCE}/unix/TkDND_XDND.c ${TKDND_SOURCE}/unix/tkUnixSelect.c
                         ${TKDND_SOURCE}/unix/Cursors.c ${TKDND_SOURCE}/generic/TkDND_Cursors.c)
set_target_properties(tkdnd PROPERTIES
    COMPILE_OPTIONS "" LINK_OPTIONS ""
    OUTPUT_NAME tkdnd${TKDND_VERSION}
    LIBRARY_OUTPUT_DIRECTORY ${TKDND_PACKAGE_DIR})
# Without Xcursor the drag cursors are tkdnd's own bitmaps; XKBlib comes with libX11.
target_compile_definitions(tkdnd PRIVATE USE_TCL_STUBS USE_TK_STUBS HAVE_LIMITS_H HAVE_X11_EXTENSIONS_XKB_H
                                         PACKAGE_NAME="tkdnd" PACKAGE_VERSION="${TKDND_VERSION}")
target_include_directories(tkdnd PRIVATE ${TKDND_SOURCE}/generic ${TKDND_SOURCE}/unix
                                         ${TCL_INCLUDE_PATH} ${TK_INCLUDE_PATH} ${X11_INCLUDE_DIR})
target_link_libraries(tkdnd PRIVATE ${TK_STUB_LIBRARY} ${TCL_STUB_LIBRARY} ${X11_X11_LIB})

# The package index names the library and its init function; the scripts do the rest.
# They are copied at build time, so that a build puts back whatever is missing.
set(PACKAGE_NAME tkdnd)
set(PACKAGE_VERSION ${TKDND_VERSION})
set(PKG_LIB_FILE ${CMAKE_SHARED_MODULE_PREFIX}tkdnd${TKDND_VERSION}${CMAKE_SHARED_MODULE_SUFFIX})
configure_file(${TKDND_SOURCE}/pkgIndex.tcl.in ${CMAKE_BINARY_DIR}/tkdnd/pkgIndex.tcl @ONLY)
set(TKDND_PACKAGE_FILES)
foreach(source ${CMAKE_BINARY_DIR}/tkdnd/pkgIndex.tcl ${TKDND_SOURCE}/library/tkdnd.tcl
               ${TKDND_SOURCE}/library/tkdnd_generic.tcl ${TKDND_SOURCE}/library/tkdnd_compat.tcl
               ${TKDND_SOURCE}/library/tkdnd_unix.tcl ${TKDND_SOURCE}/library/tkdnd_utils.tcl)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${TKDND_PACKAGE_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${TKDND_PACKAGE_DIR}
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TKDND_PACKAGE_DIR}/${name}
                     DEPENDS ${source})
  list(APPEND TKDND_PACKAGE_FILES ${TKDND_PACKAGE_DIR}/${name})
endforeach()
add_custom_target(tkdnd_scripts DEPENDS ${TKDND_PACKAGE_FILES})
add_dependencies(tkdnd tkdnd_scripts)

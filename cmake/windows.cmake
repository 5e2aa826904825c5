# The Windows build, cross-compiled with cmake/mingw-w64-x86_64.cmake (scripts/build-windows):
# ICU is linked statically with its stub data, googletest is built from Debian's sources,
# there are no benchmarks, and tests are listed when ctest runs them under wine.

find_package(ICU REQUIRED COMPONENTS uc data)
# The static library's headers must not declare DLL imports, and the stub data library
# follows icuuc on the link line.
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS U_STATIC_IMPLEMENTATION)
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::data)

# Debian's googletest package ships its sources, which build for any target.
set(WINDOWS_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "googletest sources, built for Windows")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${WINDOWS_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)  # GTest::gtest, GTest::gtest_main

# Listing a test program's tests runs it, which needs wine: leave that to ctest, which
# scripts/test-windows runs inside a wine session, rather than to the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

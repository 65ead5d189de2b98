# Project helpers: a library's CMakeLists.txt is a source list plus one call.

# Shared libraries carry the project version; the ABI may change with every
# minor version while the major version is 0.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(LUMESHOT_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
else()
  set(LUMESHOT_SOVERSION ${PROJECT_VERSION_MAJOR})
endif()

# Sets AUTOMOC on target when it asks for Qt (the QT keyword) or links a Qt
# library, directly or through one of the project's Qt libraries, so that moc
# runs only where Q_OBJECT classes can be.
function(lumeshot_set_automoc target forced)
  set(uses_qt ${forced})
  foreach(dep ${ARGN})
    if(dep MATCHES "^Qt6::")
      set(uses_qt ON)
    elseif(TARGET ${dep})
      get_target_property(dep_uses_qt ${dep} LUMESHOT_USES_QT)
      if(dep_uses_qt)
        set(uses_qt ON)
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${uses_qt} LUMESHOT_USES_QT ${uses_qt})
endfunction()

# lumeshot_add_library(NAME SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [QT])
# A shared library whose public headers live in NAME's folder under include/.
# QT runs moc although no Qt library is linked directly.
function(lumeshot_add_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${LUMESHOT_SOVERSION})
  lumeshot_set_automoc(${name} ${ARG_QT} ${ARG_PUBLIC_DEPS} ${ARG_PRIVATE_DEPS})
  # Only the programs link the libraries, so no development link or header
  # is installed; a library finds the others beside itself.
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${name} LIBRARY DESTINATION ${LUMESHOT_INSTALL_LIBDIR} NAMELINK_SKIP)
endfunction()

# lumeshot_add_module(NAME FILE SOURCES ... [DEPS ...])
# A module: a shared library that a program loads only when it needs it
# (common/PrivateModule.h), named FILE.so and kept beside the suite's
# libraries, whose names it finds beside itself.
function(lumeshot_add_module name file)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${file} INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${name} LIBRARY DESTINATION ${LUMESHOT_INSTALL_LIBDIR})
endfunction()

# lumeshot_add_test(NAME SOURCES ... [DEPS ...] [QT])
# One GoogleTest program per library; every test case runs as its own CTest
# test under the offscreen Qt platform, so no display is needed. Each test
# carries the program's name as its label, so that a preset can pick suites.
function(lumeshot_add_test name)
  if(NOT LUMESHOT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  # Every test program carries the sanitizers' suppressions (sanitizer builds)
  # and enters a network namespace of its own where it can (PrivateNetwork.cpp).
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/src/SanitizerSuppressions.cpp
                         ${PROJECT_SOURCE_DIR}/testsupport/src/PrivateNetwork.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} lumeshot_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  lumeshot_set_automoc(${name} ${ARG_QT} ${ARG_DEPS})
  # Tests that run the built programs find them here, and the texts they
  # check come from the built catalogs.
  target_compile_definitions(${name} PRIVATE LUMESHOT_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_dependencies(${name} lumeshot_catalog)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
               LABELS ${name}
               TIMEOUT 300)
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt.
function(lumeshot_add_subfolders)
  file(GLOB folders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(folder ${folders})
    if(EXISTS ${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()

# Adds the listed folders in order. A listed folder without a CMakeLists.txt
# is an error, and so is a folder with one that the list forgets (at the top
# or in app/), so that a new library is never silently left out of the build.
function(lumeshot_add_folders)
  foreach(folder ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      message(FATAL_ERROR "The folder list names ${folder}, which has no CMakeLists.txt")
    endif()
  endforeach()
  file(GLOB present RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt ${CMAKE_CURRENT_SOURCE_DIR}/app/*/CMakeLists.txt)
  foreach(file ${present})
    get_filename_component(folder ${file} DIRECTORY)
    if(NOT folder IN_LIST ARGN)
      message(FATAL_ERROR "${folder} has a CMakeLists.txt but is missing from the folder list in CMakeLists.txt")
    endif()
  endforeach()
  foreach(folder ${ARGN})
    add_subdirectory(${folder})
  endforeach()
endfunction()

# cmake -DBUILD_DIR=<build> -DPREFIX=<empty prefix> -P CheckInstall.cmake
# Installs the build into PREFIX and fails unless the program, its desktop
# entry and its icon are there, and nothing else.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(expected bin/sentova share/applications/sentova.desktop
             share/icons/hicolor/32x32/apps/sentova.png)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()
file(STRINGS ${PREFIX}/share/applications/sentova.desktop entry)
foreach(line "Exec=sentova" "Icon=sentova" "Name=Sentova Alarm System")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "sentova.desktop lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})

# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (the
# posix thread model, which std::thread and std::mutex need). The program
# builds through Qt's own toolchain file, which loads this one
# (scripts/test-windows):
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=<Qt for Windows>/lib/cmake/Qt6/qt.toolchain.cmake \
#     -DQT_CHAINLOAD_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DSENTOVA_BENCH=OFF -DSENTOVA_GTEST_FROM_SOURCE=/usr/src/googletest
# The configuration store alone needs no Qt:
#   cmake -S . -B build-windows-store -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DSENTOVA_CONFIG_ONLY=ON -DSENTOVA_BENCH=OFF -DSENTOVA_GTEST_FROM_SOURCE=/usr/src/googletest
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

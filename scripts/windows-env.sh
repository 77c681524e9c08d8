# Sourced by the Windows scripts (test-windows, package-windows,
# screenshot-windows): Qt for Windows, the cross build's configuration and a
# Wine that runs what it builds. Expects the project root as the working
# directory and the packages of scripts/install-deps.
#
# Sets:
#   qt_prefix        Qt for Windows (scripts/build-windows-qt; built once)
#   qt_plugins       its plug-in folder as a Windows path
#   windows_cmake    the CMake arguments of a cross build with that Qt
#   wine             the Wine program
# and exports WINEPREFIX (given as its first argument), WINEPATH (Qt's and
# the C++ runtime's DLLs) and Wine's quiet settings.
#
# Wine hands a Windows program none of the Unix environment's QT_* variables;
# it passes each WINEQT_* variable on as the QT_* variable of that name. So a
# script that wants a Windows program to see QT_QPA_PLATFORM or
# QT_PLUGIN_PATH sets WINEQT_QPA_PLATFORM or WINEQT_PLUGIN_PATH, for that
# program alone (the installer's check runs the installed program without
# any of them).

qt_prefix=$(scripts/build-windows-qt | tail -n1)

windows_cmake=(
  -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
  -DSENTOVA_BENCH=OFF
  -DSENTOVA_GTEST_FROM_SOURCE=/usr/src/googletest
)

# The folders of the C++ runtime DLLs that Qt's DLLs and the programs use.
windows_runtime_dirs=()
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  windows_runtime_dirs+=("$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")")
done

wine=$(command -v wine64 || command -v wine || true)
if [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; fi
if [ -z "$wine" ]; then
  echo "Wine is not installed (scripts/install-deps)" >&2
  exit 1
fi

# Wine sees the build machine's root as drive Z:.
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }

export WINEPREFIX="$1"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEPATH=$(windows_path "$qt_prefix/bin")
for dir in $(printf '%s\n' "${windows_runtime_dirs[@]}" | sort -u); do
  WINEPATH="$WINEPATH;$(windows_path "$dir")"
done
export WINEPATH
qt_plugins=$(windows_path "$qt_prefix/plugins")

wineserver_command() {
  wineserver "$@" 2>/dev/null || /usr/lib/wine/wineserver "$@" 2>/dev/null || true
}

# A new prefix is made once, without a window. Its user folders (Documents,
# Desktop, ...) are folders of its own, not links to the user's home.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX/home"
  HOME="$WINEPREFIX/home" DISPLAY='' "$wine" wineboot --init >/dev/null 2>&1 || true
  # The window's fonts as on Windows: Wine's own MS Sans Serif and Tahoma
  # (fonts-wine) in the prefix's font folder, where Qt finds them, and Arial
  # and Arial Black, which Wine lacks, drawn by fonts of the build machine
  # (Liberation Sans has Arial's metrics). Without them Qt falls back to the
  # first font it knows, whatever it looks like.
  cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  for replacement in "Arial=Liberation Sans" "Arial Black=DejaVu Sans"; do
    DISPLAY='' "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /f \
      /v "${replacement%%=*}" /d "${replacement#*=}" >/dev/null 2>&1 || true
  done
  wineserver_command -w
fi

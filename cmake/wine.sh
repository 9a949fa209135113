# Sourced by everything that runs a Windows program: the project's Wine settings, and the
# functions that start and stop its server and its display.

wine_scripts=$(realpath "${BASH_SOURCE[0]%/*}")

# ORVIK_WINEPREFIX moves the prefix; the user's own WINEPREFIX is never touched.
WINEPREFIX=$(realpath -m "${ORVIK_WINEPREFIX:-$wine_scripts/../build/wine}")
export WINEPREFIX ORVIK_WINEPREFIX=$WINEPREFIX
export WINEDEBUG=-all
# No add-on installers, no entries in the user's menus, and no debugger waiting after a crash.
export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
export LC_ALL=C.UTF-8
unset WINEARCH WINELOADER

# What starts a program. /usr/bin/wine is a script that costs more than a short program does.
export ORVIK_WINE=$WINEPREFIX/loader/lib/wine/wine64

wineserver=/usr/lib/wine/wineserver64

wine_prefix_exists() { [[ -f $WINEPREFIX/.ready ]]; }

# Some kernels, those of many virtual machines among them, run no 32-bit code. Wine looks for its
# 32-bit loader beside the 64-bit one, so there it gets a copy of both, the first behind QEMU.
lay_out_loader() {
  local top=$WINEPREFIX/loader folder=${ORVIK_WINE%/*}
  rm -rf "$top"
  mkdir -p "$folder"
  if /usr/lib/wine/wine --version &>/dev/null; then
    ln -s /usr/lib/wine/wine64 "$folder"
    return
  fi
  [[ -f $WINEPREFIX/qemu-i386 ]] ||
    "$wine_scripts/third-party/fetch-qemu" "$WINEPREFIX/qemu-i386" || return
  cp /usr/lib/wine/{wine64,wineserver} "$folder"
  cp /usr/lib/wine/wine "$folder/wine32"
  printf '#!/bin/sh\nexec "$WINEPREFIX/qemu-i386" -0 "$0" "$0"32 "$@"\n' >"$folder/wine"
  chmod +x "$folder/wine"
  ln -s /usr/lib/{x86_64,i386}-linux-gnu "$top/lib"
  ln -s /usr/share "$top"
}

# Booting Wine takes seconds, so its server stays for five minutes after the last program. The
# services that boot with it must not inherit a pipe, or its reader would wait for them.
boot_wine() {
  lay_out_loader || return
  "$wineserver" -p300 </dev/null &>/dev/null || true
  env -u DISPLAY "$ORVIK_WINE" cmd /c exit </dev/null &>/dev/null ||
    { echo "Wine does not start in $WINEPREFIX" >&2; return 1; }
  touch "$WINEPREFIX/.ready"
}

# Tests start side by side, so the first one boots while the others wait on the lock.
start_wine() {
  [[ -d $WINEPREFIX ]] || mkdir -p "$WINEPREFIX"
  {
    flock 9
    { wine_prefix_exists && "$wineserver" -k0 2>/dev/null; } || boot_wine 9<&-
  } 9<"$WINEPREFIX"
}

# The first program that needs Wine's desktop starts it and hands it its error stream, whose reader
# then waits until no other program is left. So start it here, and keep it until stop_wine.
hold_desktop() {
  "$ORVIK_WINE" cmd /c pause <> <(:) &>/dev/null &
  "$ORVIK_WINE" rundll32 </dev/null &>/dev/null
}

stop_wine() {
  "$wineserver" -k 2>/dev/null || return 0
  "$wineserver" -w
}

start_display() {
  local number
  read -r number < <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset \
    </dev/null 2>/dev/null)
  display_pid=$!
  export DISPLAY=:$number
}

stop_display() {
  kill "$display_pid"
  wait "$display_pid" || true
}

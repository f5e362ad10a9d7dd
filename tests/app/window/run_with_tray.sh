#!/usr/bin/env bash
# Runs a test program on a virtual X server with a small notification-area
# host (trayer), so that the program can put an icon in a system tray.
#   run_with_tray.sh PROGRAM [ARGS...]
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  trayer --edge top --align right --widthtype pixel --width 120 --height 24 \
         --transparent false &
  host=$!
  trap "kill $host 2>/dev/null || true" EXIT
  QT_QPA_PLATFORM=xcb "$@"
' run_with_tray "$@"

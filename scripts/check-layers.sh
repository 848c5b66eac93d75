#!/usr/bin/env bash
# The folders tell the truth: the window (src/ui) stands above the core and no
# core room includes it; only the window hands work to the main-thread queue,
# besides the run core's loop that pumps it for a run without a window; the
# task engine stands on its own, site access knows nothing of downloading or
# control, and the command line (src/cli) runs without a window.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
complain() {
  echo "layers: $1" >&2
  failed=1
}

# Project includes of a file: the "layer/File.h" it names.
includes() { grep -hoE '^#include "[^"]+"' "$1" | sed -E 's/^#include "([^"]+)"/\1/'; }

while IFS= read -r file; do
  case "$file" in src/ui/*) window=1 ;; *) window=0 ;; esac
  while IFS= read -r inc; do
    if [[ $file == src/cli/* ]] && [[ $inc == ui/* ]]; then complain "$file includes $inc: the command line runs without a window"
    elif [ $window = 0 ] && [[ $inc == ui/* ]]; then complain "$file includes $inc: the core never sees the window"; fi
    if [ $window = 0 ] && [[ $file != src/task/* && $file != src/control/RunCore.cpp ]] && [ "$inc" = task/MainThread.h ]; then
      complain "$file includes $inc, the main-thread queue, outside the window and the run core's loop"
    fi
    if [[ $file == src/task/* ]] && [[ $inc != task/* ]]; then complain "$file includes $inc: the task engine depends on nothing else"; fi
    if [[ $file == src/site/* ]] && [[ $inc == download/* || $inc == control/* ]]; then
      complain "$file includes $inc: site access knows nothing of downloading or control"
    fi
    if [[ $inc != */* ]]; then complain "$file includes \"$inc\": write project includes as \"layer/File.h\""; fi
  done < <(includes "$file")
done < <(git ls-files --cached --others --exclude-standard 'src/*.h' 'src/*.cpp')

[ $failed = 0 ] && echo "layers: every include keeps to its layer"
exit $failed

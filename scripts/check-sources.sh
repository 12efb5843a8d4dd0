#!/usr/bin/env bash
# Source rules that the compiler does not check.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
# SDL is used only by the window backend.
if git ls-files 'src/*' | grep -v '^src/platform/backends/sdl/' | xargs grep -l -E '#include *<SDL' 2>/dev/null; then
  echo "check-sources: SDL included outside src/platform/backends/sdl/" >&2
  status=1
fi
# Formatting.
files=$(git ls-files '*.cpp' '*.h')
if [ -n "$files" ] && ! clang-format --dry-run --Werror $files >/dev/null 2>&1; then
  echo "check-sources: files need clang-format (make format):" >&2
  clang-format --dry-run $files 2>&1 | grep -o '^[^:]*:' | sort -u >&2
  status=1
fi
exit $status

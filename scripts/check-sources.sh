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
# Includes between libraries, against the CMake links; the include graph. CMake configures
# the project into a scratch directory of its own (no tests, no benchmarks: only src/).
scratch=build/srccheck
if ! scripts/check-includes.py --build-dir "$scratch" --exceptions scripts/include-exceptions.txt \
  -- -DVORTAN_BUILD_TESTS=OFF -DVORTAN_BUILD_BENCH=OFF; then
  echo "check-sources: includes cross the library links (scripts/include-exceptions.txt)" >&2
  status=1
fi
# Function length, by clang-tidy over that configure's compile_commands.json.
if ! scripts/check-function-length.py --build-dir "$scratch" -j "${JOBS:-$(nproc)}" \
  --exceptions scripts/function-length-exceptions.txt; then
  echo "check-sources: functions over 60 lines (scripts/function-length-exceptions.txt)" >&2
  status=1
fi
exit $status

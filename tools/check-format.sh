#!/usr/bin/env bash
# Fails when clang-format would change any tracked C++ file (the repository's
# .clang-format decides). Generated data rows are fenced with
# "clang-format off/on" inside their files.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.h' '*.cpp' '*.c')
if ! clang-format --dry-run -Werror $files; then
  echo "check-format: run 'clang-format -i' on the files above" >&2
  exit 1
fi
echo "check-format: $(echo "$files" | wc -w) files formatted"

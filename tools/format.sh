#!/usr/bin/env bash
# Formats the tree's C++ sources by the root .clang-format: tools/format.sh rewrites the files
# that differ; tools/format.sh --check only lists them and exits 1 if there are any.
# Limit it to some files or folders by naming them: tools/format.sh [--check] [PATH...]
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed" >&2; exit 1; }

# Only the files git knows: nothing under build/, nothing generated.
mapfile -t files < <(git ls-files -- "${@:-.}" | grep -E '\.(cpp|h)$' || true)
[ ${#files[@]} -gt 0 ] || exit 0

differing=()
for f in "${files[@]}"; do
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then
    differing+=("$f")
  fi
done

if [ $check -eq 1 ]; then
  if [ ${#differing[@]} -gt 0 ]; then
    printf '%s\n' "${differing[@]}"
    echo "format.sh: ${#differing[@]} of ${#files[@]} files differ from .clang-format" >&2
    exit 1
  fi
  exit 0
fi
for f in "${differing[@]}"; do
  clang-format --style=file -i "$f"
done
echo "format.sh: formatted ${#differing[@]} of ${#files[@]} files" >&2

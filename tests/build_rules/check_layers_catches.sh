#!/usr/bin/env bash
# The layer check itself: on a tree with planted faults it must fail and name
# each of them, and nothing that is allowed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
found=$(bash "$here/check_layers.sh" "$here/planted")
status=$?
if ((status == 0)); then
  echo "the layer check passed a tree with planted faults"
  exit 1
fi
diff <(sort <<<"$found") "$here/planted/expected.txt"

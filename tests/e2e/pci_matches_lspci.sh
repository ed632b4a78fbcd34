#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# sorvactl pci on this machine lists the functions of PCI domain 0 that
# lspci lists, at the same positions, with the same ids, in the same order.
set -euo pipefail
sorvactl=$1
ours=$("$sorvactl" pci | awk '{print $1, $2}')
theirs=$(lspci -n -D | awk '$1 ~ /^0000:/ {sub(/^0000:/, "", $1); print $1, $3}')
if [ "$ours" != "$theirs" ]; then
  diff <(echo "$theirs") <(echo "$ours") || true
  exit 1
fi
echo "$(echo "$ours" | wc -l) functions, as lspci lists them"

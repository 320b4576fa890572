#!/usr/bin/env bash
# Installs pdf.js and its canvas, at the versions package.json pins, into FOLDER (in the
# build tree), unless they are there already.
#
#   install-pdfjs.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$1
mkdir -p "$folder"
if cmp -s "$here/package.json" "$folder/package.json" && [ -f "$folder/node_modules/.installed" ]; then
  exit 0
fi
cp "$here/package.json" "$folder/package.json"
rm -rf "$folder/node_modules" "$folder/.installed"
(cd "$folder" && npm install --no-audit --no-fund --no-package-lock --omit=dev --loglevel=error)
touch "$folder/node_modules/.installed"

#!/usr/bin/env bash
# Makes docs/export-sample.png, the picture of an exported query sheet in the
# README: a demo database of 40 instruments exported by `tarvex-cli export`
# (the query window's list sheet), printed to PDF by LibreOffice with the whole
# sheet on one page, and columns A to K of it (of 28) rendered at 80 dpi.
# Needs soffice and pdftoppm (scripts/bench.sh installs both) and a built tarvex-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
CLI=$ROOT/build/bin/tarvex-cli
WORK=$(mktemp -d /tmp/tarvex-sample-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

"$CLI" demo --sqlite "$WORK/demo.db" --instruments 40 >/dev/null
"$CLI" export --sqlite "$WORK/demo.db" --account Admin --out "$WORK/query.xlsx"
soffice "-env:UserInstallation=file://$WORK/lo-profile" --headless \
    --convert-to 'pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}' \
    --outdir "$WORK" "$WORK/query.xlsx" >/dev/null
# Columns A to K: up to where the caption of L ("生产厂家") begins (widths follow the contents).
pdftotext -bbox "$WORK/query.pdf" "$WORK/words.html"
read -r width height < <(awk -F'"' '
    /<page / { h = $4 }
    />生产厂家</ { x = $2; exit }
    END { if (!x) exit 1; printf "%d %d\n", x * 80 / 72, h * 80 / 72 + 1 }' "$WORK/words.html")
pdftoppm -png -r 80 -x 0 -y 0 -W "$width" -H "$height" -singlefile "$WORK/query.pdf" "$WORK/sample"
cp "$WORK/sample.png" docs/export-sample.png
echo "docs/export-sample.png written"

#!/bin/sh
# Pictures of the report explorer, designer and preview for docs/, taken from real windows under Xvfb.
set -e
cd "$(dirname "$0")/.."
cmake --build build --target voduda_report_screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    build/tools/report-screenshots/voduda_report_screenshots docs packaging/relatorios/recibo-venda.json

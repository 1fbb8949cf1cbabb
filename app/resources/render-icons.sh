#!/bin/sh
# Renders the application icon to the PNG sizes the window and the desktop use (needs rsvg-convert,
# Debian package librsvg2-bin). The PNGs are kept in the tree so that building needs no renderer.
set -eu
cd "$(dirname "$0")"
for size in 256 128 64 48 32 16; do
  rsvg-convert -w "$size" -h "$size" quernel.svg -o "quernel-$size.png"
done

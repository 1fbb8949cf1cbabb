#!/bin/sh
# Renders the application icon to the PNG sizes the window and the desktop use (needs rsvg-convert,
# Debian package librsvg2-bin), and gathers them into the icon of the Windows programs (needs
# ImageMagick's convert, Debian package imagemagick). They are kept in the tree so that building
# needs neither.
set -eu
cd "$(dirname "$0")"
for size in 256 128 64 48 32 16; do
  rsvg-convert -w "$size" -h "$size" quernel.svg -o "quernel-$size.png"
done
convert quernel-16.png quernel-32.png quernel-48.png quernel-64.png quernel-128.png quernel-256.png \
  quernel.ico

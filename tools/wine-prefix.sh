#!/bin/sh
# Creates the project's own Wine prefix (once) with a Korean font for the dialog fonts.
# Usage: wine-prefix.sh PREFIX
set -eu
prefix=$(realpath -m "$1")
export WINEPREFIX="$prefix" WINEDEBUG=-all

# The caption buttons and menu marks are glyphs of Wine's symbol font "Marlett"; this Wine only
# looks for it in the prefix's Fonts folder, so without a copy there they show as "0 1 r".
# Checked on every run, so a prefix made before keeps up.
install_wine_fonts() {
  fonts="$prefix/drive_c/windows/Fonts"
  [ -d "$fonts" ] || return 0
  for dir in /usr/share/wine/fonts /usr/lib/wine/fonts /usr/local/share/wine/fonts /opt/wine*/share/wine/fonts; do
    if [ -f "$dir/marlett.ttf" ]; then
      [ -f "$fonts/marlett.ttf" ] || cp "$dir/marlett.ttf" "$fonts/"
      return 0
    fi
  done
  echo "wine-prefix: Wine's marlett.ttf was not found (package fonts-wine): caption buttons show letters" >&2
}

if [ -f "$prefix/.sonarix-ready" ]; then
  install_wine_fonts
  exit 0
fi
mkdir -p "$prefix"
echo "Wine prefix: $prefix (first start takes about 20 s)"
WINEDLLOVERRIDES="mscoree=;mshtml=" wineboot -i >/dev/null 2>&1 || true
wineserver -w
reg=$(mktemp --suffix=.reg)
cat > "$reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="NanumGothic"
"MS Shell Dlg 2"="NanumGothic"
"Tahoma"="NanumGothic"
"System"="NanumGothic"
"MS Sans Serif"="NanumGothic"
REG
wine regedit "$reg" >/dev/null 2>&1
wineserver -w
rm -f "$reg"
install_wine_fonts
touch "$prefix/.sonarix-ready"

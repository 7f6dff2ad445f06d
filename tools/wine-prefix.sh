#!/bin/sh
# Creates the project's own Wine prefix (once) with a Korean font for the dialog fonts.
# Usage: wine-prefix.sh PREFIX
set -eu
prefix=$(realpath -m "$1")
export WINEPREFIX="$prefix" WINEDEBUG=-all
if [ -f "$prefix/.sonarix-ready" ]; then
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
touch "$prefix/.sonarix-ready"

#!/usr/bin/env bash
# Installs the Debian packages VarnokExt needs when they are missing.
#   scripts/install-deps.sh          everything for the native build, host and tool
#   scripts/install-deps.sh windows  the same plus the Windows cross build and Wine
# Needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3 python3
          nlohmann-json3-dev libexpat1-dev libcli11-dev libicu-dev pkgconf clang libclang-rt-14-dev time
          chromium poppler-utils fonts-dejavu-core  # the report's browser test: headless page, PDF text
          bash zsh fish man-db groff-base)          # varnok's completion and manual page tests
if [[ "${1:-}" == "windows" ]]; then
  packages+=(mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest wine64 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "error: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

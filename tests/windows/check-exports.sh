#!/usr/bin/env bash
# The export table of VarnokExt.dll, read with the cross objdump:
#   - every export demangles to a name of ours (the library's classes and
#     records, the class-library stand-ins, the Ets.../Log... functions, the
#     platform layer's hooks and message window); nothing of the C++ runtime
#     or of the Win32 stand-ins leaks out;
#   - the names listed in required-exports.txt are there, and each class
#     listed is exported as a whole;
#   - the import library exists and the DLL needs no MinGW runtime DLL.
# Usage: check-exports.sh DLL IMPORT_LIBRARY OBJDUMP CXXFILT SOURCE_DIR
set -euo pipefail
shopt -s extglob
dll=$1 import_library=$2 objdump=$3 cxxfilt=$4 source_dir=$5
here=$(dirname "$0")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[[ -f "$import_library" ]] || fail "no import library $import_library"

dump=$("$objdump" -p "$dll")
# Rows "\t[   3] name" of the name pointer table.
mapfile -t mangled < <(awk '/\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
                            table && NF == 0 { table = 0 }
                            table { print $NF }' <<<"$dump")
[[ ${#mangled[@]} -gt 0 ]] || fail "the DLL exports nothing"
mapfile -t demangled < <(printf '%s\n' "${mangled[@]}" | "$cxxfilt" --no-strip-underscore)

# The entity an export belongs to: without "vtable for " and the like, and
# without the parameter list ("TApplication::MessageBox", "wLogLevel").
entity() {
  local name=$1
  name=${name#vtable for }
  name=${name#typeinfo for }
  name=${name#typeinfo name for }
  name=${name#non-virtual thunk to }
  name=${name#virtual thunk to }
  name=${name#guard variable for }
  name=${name%%(*}
  printf '%s\n' "${name//\[abi:*([^]])\]/}"
}

ours='^(T[A-Z][A-Za-z0-9_]*|tag[A-Z][A-Z0-9_]*|DAL_[A-Z0-9_]+|Exception|EConvertError|Application'
ours+='|Ets[A-Za-z0-9_]*|ETS_[A-Z0-9_]+|LogInit|LogNew|LogWrite|wLogLevel'
ours+='|Set[A-Za-z0-9]*(Hook|Source)|CreateMessageWindow|DestroyMessageWindow)(::|<|$)'
entities=()
for name in "${demangled[@]}"; do
  e=$(entity "$name")
  entities+=("$e")
  [[ "$e" =~ $ours ]] || fail "exported but not ours: $name"
done

exported() { # entity ("wLogLevel"), class prefix ("TEtsWait::") or whole name ("typeinfo for Exception")
  local wanted=$1 i
  for i in "${!entities[@]}"; do
    [[ "${entities[i]}" == "$wanted" || "${demangled[i]}" == "$wanted" ]] && return 0
    [[ "$wanted" == *:: && "${entities[i]}" == "$wanted"* ]] && return 0
  done
  return 1
}

# Lines "name", or "TClass:: in Source/File.h" for a class that must be
# exported whole (so every public operation is, inline ones too).
while IFS= read -r wanted; do
  [[ -z "$wanted" || "$wanted" == \#* ]] && continue
  if [[ "$wanted" == *" in "* ]]; then
    header=${wanted##* in } wanted=${wanted%% in *}
    grep -s -q -E "^(class|struct)[[:space:]]+VARNOKEXT_API[[:space:]]+${wanted%::}\b" "$source_dir/$header" ||
      fail "$header does not declare class VARNOKEXT_API ${wanted%::}"
  fi
  exported "$wanted" || fail "not exported: $wanted"
done <"$here/required-exports.txt"

while read -r _ _ needed; do
  [[ "$needed" =~ ^lib ]] && fail "needs the MinGW runtime DLL $needed (link it statically)"
done < <(grep 'DLL Name:' <<<"$dump")

if [[ $failures -gt 0 ]]; then
  echo "$failures export problem(s) in $dll; its exports:" >&2
  printf '  %s\n' "${demangled[@]}" >&2
  exit 1
fi
echo "${#mangled[@]} exports, all ours; required ones present"

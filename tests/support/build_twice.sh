#!/bin/sh
# Builds the project twice from its current files, in two folders of
# different names, the second time with the clock 400 days on, and compares
# what the builds ship byte for byte. On a difference it names the file and
# shows what diffoscope makes of it.
#
#   build_twice.sh SOURCE WORK linux
#   build_twice.sh SOURCE WORK windows WINDOWS_BUILD
# (the Windows program is built against the wxMSW that WINDOWS_BUILD was)
set -eu

# One build: the folder, where its shipped files go, the kind, the wxMSW prefix.
if [ "$1" = --one ]; then
    folder=$2 out=$3 kind=$4 wxmsw=${5:-}
    mkdir -p "$out"
    if [ "$kind" = linux ]; then
        cmake -S "$folder" -B "$folder/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        cmake --build "$folder/build" --parallel "$(nproc)"
        (cd "$folder/build" && cpack -G DEB -B "$folder/package")
        cp "$folder"/package/*.deb "$out/"
    else
        cmake -S "$folder" -B "$folder/build-windows" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$folder/cmake/mingw-w64-x86_64.cmake" -DQUILLBRAE_WXMSW_PREFIX="$wxmsw"
        cmake --build "$folder/build-windows" --parallel "$(nproc)" --target quillbrae-launcher
        cp "$folder/build-windows/quillbrae-launcher.exe" "$folder/build-windows/quillbrae-launcher-licences.txt" \
            "$out/"
    fi
    exit 0
fi

source=$1 work=$2 kind=$3 wxmsw=""
if [ "$kind" = windows ]; then
    wxmsw=$(sed -n 's/^QUILLBRAE_WXMSW_PREFIX:PATH=//p' "$4/CMakeCache.txt")
    if [ ! -f "$wxmsw/.complete" ]; then
        echo "skipped: the wxMSW that $4 was built against ($wxmsw) is not on this machine"
        exit 77
    fi
fi
rm -rf "$work"
mkdir -p "$work"
# Each a clone of the commit, with any change not committed yet laid over it
# and new files not yet added; outside a git checkout, a copy of the files
# but the builds.
for folder in first second-folder; do
    if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
        git -c advice.detachedHead=false clone --quiet "$source" "$work/$folder"
        git -C "$source" diff HEAD --binary | git -C "$work/$folder" apply --allow-empty
        git -C "$source" ls-files -z --others --exclude-standard |
            (cd "$source" && tar --null -T - -cf -) | tar -C "$work/$folder" -xf -
    else
        mkdir "$work/$folder"
        tar -C "$source" --exclude='./build*' -cf - . | tar -C "$work/$folder" -xf -
    fi
done

later=""
if command -v faketime >/dev/null; then
    later="faketime -f +400d"
fi
for folder in first second-folder; do
    clock=""
    [ "$folder" = first ] || clock=$later
    echo "building in $work/$folder${clock:+ (the clock 400 days on)}"
    # shellcheck disable=SC2086 # the command and its option
    if ! $clock "$0" --one "$work/$folder" "$work/$folder-shipped" "$kind" "$wxmsw" >"$work/$folder.log" 2>&1; then
        tail -n 40 "$work/$folder.log"
        echo "the build in $work/$folder failed"
        exit 1
    fi
done

status=0
for file in "$work"/first-shipped/*; do
    name=$(basename "$file")
    if cmp "$file" "$work/second-folder-shipped/$name"; then
        echo "$name: the same in both builds"
        continue
    fi
    status=1
    echo "$name differs between the builds"
    if command -v diffoscope >/dev/null; then
        diffoscope --text - --max-report-size 60000 "$file" "$work/second-folder-shipped/$name" || true
    fi
done
[ "$status" -ne 0 ] || rm -rf "$work"
exit "$status"

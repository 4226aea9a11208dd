#!/bin/sh
# Makes the .idata section of a linked PE image writable again, where the linker made it
# read-only: the delay-loading helper writes each function's address into that section's
# import address table on the function's first call, and faults on a read-only page. GNU ld
# 2.44 (Debian 13's mingw-w64) marks .idata read-only, earlier and later ones keep it
# writable; an image that has it writable is left as it is.
#   cmake/WritableImports.sh <image>
set -eu
image=$1
# Little-endian numbers of the image at a byte offset.
u16() { od -An -tu2 -j "$1" -N2 "$image" | tr -d ' '; }
u32() { od -An -tu4 -j "$1" -N4 "$image" | tr -d ' '; }

pe=$(u32 60)
sections=$(u16 $((pe + 6)))
table=$((pe + 24 + $(u16 $((pe + 20)))))
i=0
while [ "$i" -lt "$sections" ]; do
    header=$((table + 40 * i))
    name=$(dd if="$image" bs=1 skip="$header" count=8 2>/dev/null | tr -d '\000')
    if [ "$name" = .idata ]; then
        characteristics=$(u32 $((header + 36)))
        # IMAGE_SCN_MEM_WRITE is the top bit of the section's characteristics.
        if [ $((characteristics & 0x80000000)) -eq 0 ]; then
            top=$(((characteristics >> 24) | 0x80))
            printf '%b' "\\0$(printf %o "$top")" |
                dd of="$image" bs=1 seek=$((header + 39)) conv=notrunc 2>/dev/null
        fi
        exit 0
    fi
    i=$((i + 1))
done
echo "$image has no .idata section" >&2
exit 1

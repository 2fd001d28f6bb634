#!/usr/bin/env bash
# install_checks.sh CASE: one check of what `cmake --install` and the Debian
# package lay out. Needs BUILD_DIR (a built tree), SOURCE_DIR and VERSION.
set -euo pipefail
case_name=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# Everything installed, below the prefix: type and mode, path, link target.
# Nothing else may be installed (no tests, benchmarks, probes, generator).
expected_tree() {
    cat <<'LIST'
d755 bin
f755 bin/lumivortex
f755 bin/lumivortex-render
d755 libexec
d755 libexec/xscreensaver
l777 libexec/xscreensaver/lumivortex -> ../../bin/lumivortex
d755 share
d755 share/applications
f644 share/applications/lumivortex.desktop
d755 share/applications/screensavers
f644 share/applications/screensavers/lumivortex.desktop
d755 share/doc
d755 share/doc/lumivortex
f644 share/doc/lumivortex/changelog.gz
f644 share/doc/lumivortex/copyright
d755 share/icons
d755 share/icons/hicolor
d755 share/man
d755 share/man/man1
f644 share/man/man1/lumivortex-render.1.gz
d755 share/man/man6
f644 share/man/man6/lumivortex.6.gz
d755 share/xscreensaver
d755 share/xscreensaver/config
f644 share/xscreensaver/config/lumivortex.xml
LIST
    local size dir
    for size in 16 32 48 64 128 256; do
        dir=share/icons/hicolor/${size}x$size
        printf 'd755 %s\nd755 %s/apps\nf644 %s/apps/lumivortex.png\n' "$dir" "$dir" "$dir"
    done
}

# same_lines WHAT EXPECTED ACTUAL: the two listings are equal, or a diff.
same_lines() {
    diff -u <(echo "$2") <(echo "$3") >&2 || fail "$1 differs from the expected listing"
}

installed_tree() {
    umask 002  # a group-writable umask must not make group-writable directories
    cmake --install "$BUILD_DIR" --prefix "$work/prefix" > "$work/install.log" || fail "$(cat "$work/install.log")"
    local listing
    listing=$(cd "$work/prefix" && find . -mindepth 1 -printf '%y%m %P\n' \
        | while read -r kind path; do
              if [[ -L $path ]]; then echo "l777 $path -> $(readlink "$path")"; else echo "$kind $path"; fi
          done | LC_ALL=C sort -k2)
    same_lines "the install tree" "$(expected_tree | LC_ALL=C sort -k2)" "$listing"

    # The hack link is relative: it still names the program after the whole
    # tree moves (the package installs it under /usr).
    mv "$work/prefix" "$work/moved"
    [[ $(realpath "$work/moved/libexec/xscreensaver/lumivortex") == "$work/moved/bin/lumivortex" ]] \
        || fail "the hack link does not resolve to bin/lumivortex"
    [[ $("$work/moved/bin/lumivortex-render" --version) == "lumivortex-render $VERSION" ]] \
        || fail "the installed lumivortex-render does not run"
}

# owner_of PATH: the installed package holding the file, with or without
# the /usr prefix (/lib is a link to /usr/lib).
owner_of() {
    local path
    for path in "$1" "/usr$1" "${1#/usr}"; do
        dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1 && return 0
    done
    return 0
}

# build_package: makes the Debian package in $work, under a group-writable
# umask, and sets `deb` to it.
build_package() {
    umask 002
    cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || fail "$(cat "$work/cpack.log")"
    deb="$work/lumivortex_${VERSION}_$(dpkg --print-architecture).deb"
    [[ -f $deb ]] || fail "no package $deb: $(ls "$work")"
}

package() {
    local deb
    build_package

    field() { dpkg-deb -f "$deb" "$1"; }
    [[ $(field Package) == lumivortex && $(field Version) == "$VERSION" ]] || fail "name or version: $(field Package) $(field Version)"
    [[ $(field Architecture) == $(dpkg --print-architecture) ]] || fail "architecture $(field Architecture)"
    [[ $(field Section) == x11 && $(field Suggests) == *xscreensaver* ]] || fail "section or suggestions"
    [[ $(field Maintainer) =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]] || fail "maintainer '$(field Maintainer)'"
    local description
    description=$(field Description)
    [[ $(head -1 <<< "$description") == "software-rendered particle animation and screen saver" ]] \
        || fail "short description: $(head -1 <<< "$description")"
    (($(wc -l <<< "$description") > 3)) || fail "no long description"

    # Dependencies come from the programs: every shared library they need
    # belongs to a package named in Depends, and nothing for building is.
    local depends
    depends=$(field Depends)
    dpkg-deb -x "$deb" "$work/root"
    local program library package_name
    for program in "$work"/root/usr/bin/*; do
        readelf -S "$program" | grep -q -E '\.symtab|\.debug_info' && fail "$program is not stripped"
        for library in $(readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
            package_name=$(owner_of "$(ldconfig -p | awk -v lib="$library" '$1 == lib { print $NF; exit }')")
            [[ -n $package_name ]] || fail "no package holds $library"
            [[ ", $depends," == *", $package_name "* || ", $depends," == *", $package_name,"* ]] \
                || fail "$library ($package_name) is missing from Depends: $depends"
        done
    done
    [[ $depends == *libsdl2-2.0-0* && $depends != *-dev* ]] || fail "Depends: $depends"

    # "-rwxr-xr-x root/root SIZE DATE TIME ./usr/bin/x [-> target]" as
    # "-rwxr-xr-x usr/bin/x [-> target]"; every entry belongs to root.
    local contents
    contents=$(dpkg-deb -c "$deb" | awk '{ $3 = $4 = $5 = ""; print }' | tr -s ' ')
    grep -v -q '^[^ ]* root/root ' <<< "$contents" && fail "entries not owned by root: $contents"
    contents=$(sed 's| root/root \./| |' <<< "$contents" | LC_ALL=C sort -k2)
    local expected
    expected=$(expected_tree | while read -r kind path rest; do
        case $kind in
            d755) echo "drwxr-xr-x usr/$path/" ;;
            f755) echo "-rwxr-xr-x usr/$path" ;;
            f644) echo "-rw-r--r-- usr/$path" ;;
            l777) echo "lrwxrwxrwx usr/$path $rest" ;;
        esac
    done)
    expected=$(LC_ALL=C sort -k2 <<< "drwxr-xr-x usr/"$'\n'"$expected")
    same_lines "the package's contents" "$expected" "$contents"
}

# Debian's policy checker finds no error and no warning in the package.
# Skipped (exit code 77) where lintian is not installed.
lintian_is_clean() {
    command -v lintian > /dev/null || { echo "lintian is not installed" >&2; exit 77; }
    local deb
    build_package
    lintian --fail-on error,warning --display-info "$deb" > "$work/lintian.log" 2>&1 \
        || fail "lintian: $(cat "$work/lintian.log")"
}

xscreensaver_entry() {
    local xml="$SOURCE_DIR/packaging/lumivortex.xml"
    xmllint --noout "$xml" || fail "$xml is not well-formed"
    # The settings tool runs the entry's name followed by its command's
    # arguments; the name is also the program in the hack directory.
    local command
    command=$(xmllint --xpath 'concat(/screensaver/@name, " ", /screensaver/command/@arg)' "$xml")
    [[ $command == "lumivortex --root" ]] || fail "command line '$command'"
    [[ $(xmllint --xpath 'count(/screensaver/command)' "$xml") == 1 ]] || fail "more than one command element"
    [[ -n $(xmllint --xpath 'normalize-space(/screensaver/@_label)' "$xml") ]] || fail "no label"
    [[ -n $(xmllint --xpath 'normalize-space(/screensaver/_description)' "$xml") ]] || fail "no description"
    # Each choice has one default (an option without arguments), and the
    # program takes every option's arguments without a complaint.
    local select args
    for select in $(xmllint --xpath '/screensaver/select/@id' "$xml" | sed 's/ id="\([^"]*\)"/\1 /g'); do
        [[ $(xmllint --xpath "count(/screensaver/select[@id='$select']/option[not(@arg-set)])" "$xml") == 1 ]] \
            || fail "select $select has no single default"
    done
    while IFS= read -r args; do
        [[ -n $args ]] || continue
        # shellcheck disable=SC2086  # the settings tool splits them too
        "$BUILD_DIR/src/lumivortex" $args --help >/dev/null 2> "$work/args.log" || fail "'$args': exit code $?"
        [[ ! -s $work/args.log ]] || fail "'$args': $(cat "$work/args.log")"
    done <<< "$(xmllint --xpath '/screensaver/select/option/@arg-set' "$xml" | sed 's/ arg-set="\([^"]*\)"/\1\n/g')"
}

desktop_entry() {
    local entry="$SOURCE_DIR/packaging/lumivortex.desktop"
    desktop-file-validate "$entry" > "$work/validate.log" 2>&1 || true
    [[ ! -s $work/validate.log ]] || fail "desktop-file-validate: $(cat "$work/validate.log")"
    # The menu starts the demonstration: the program without arguments.
    [[ $(sed -n 's/^Exec=//p' "$entry") == lumivortex ]] || fail "Exec is not the plain program"
    # Its icon is drawn for every size of the icon theme, each PNG as large
    # as its directory says (width and height: bytes 16..23, big-endian).
    [[ $(sed -n 's/^Icon=//p' "$entry") == lumivortex ]] || fail "Icon is not lumivortex"
    local icon size
    for icon in "$BUILD_DIR"/packaging/icons/*/apps/lumivortex.png; do
        size=$(basename "$(dirname "$(dirname "$icon")")")
        [[ $(od -An -tx1 -N8 "$icon" | tr -d ' ') == 89504e470d0a1a0a ]] || fail "$size: not a PNG"
        [[ $(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ') == " ${size%x*} ${size#*x}" ]] \
            || fail "$size: the picture is $(od -An -tu4 --endian=big -j16 -N8 "$icon")"
    done
}

# The theme that MATE's and Xfce's savers list from applications/screensavers.
# They start only programs of their own folders and of the hack directory,
# by name: Exec names the program as its hack link does, in the host-window
# mode. The Screensaver category alone (a hint says it is no main category)
# and OnlyShowIn keep the theme out of the application menus.
screensaver_theme() {
    local theme="$SOURCE_DIR/packaging/screensavers/lumivortex.desktop"
    desktop-file-validate --no-hints "$theme" > "$work/validate.log" 2>&1 || true
    [[ ! -s $work/validate.log ]] || fail "desktop-file-validate: $(cat "$work/validate.log")"
    [[ $(sed -n 's/^Exec=//p' "$theme") == "lumivortex -root" ]] || fail "Exec is not 'lumivortex -root'"
    [[ $(sed -n 's/^TryExec=//p' "$theme") == lumivortex ]] || fail "TryExec is not the program"
    [[ $(sed -n 's/^Categories=//p' "$theme") == "Screensaver;" ]] || fail "Categories is not Screensaver alone"
    [[ $(sed -n 's/^OnlyShowIn=//p' "$theme") == *MATE\;* ]] || fail "OnlyShowIn leaves MATE out"
}

manual_pages() {
    local page name
    for page in "$BUILD_DIR"/packaging/man/*.gz; do
        name=$(basename "$page" .gz)
        gzip -t "$page" || fail "$name: not gzip"
        # gzip -n: no stored name and a zero time stamp (bytes 4..7), so
        # the package is reproducible.
        [[ $(od -An -tu1 -j3 -N5 "$page" | tr -s ' ') == " 0 0 0 0 0" ]] || fail "$name: stored name or time stamp"
        zcat "$page" | groff -ww -man -z > "$work/groff.log" 2>&1 || true
        [[ ! -s $work/groff.log ]] || fail "$name: groff warnings: $(cat "$work/groff.log")"
        MANWIDTH=80 man --warnings -l "$page" > "$work/page.txt" 2> "$work/man.log" || fail "$name: man failed"
        [[ ! -s $work/man.log ]] || fail "$name: man warnings: $(cat "$work/man.log")"
        lexgrog "$page" > "$work/lexgrog.log" 2>&1 || fail "$name: lexgrog finds no NAME section: $(cat "$work/lexgrog.log")"
        grep -q -E ": \"${name%.*} - .+\"$" "$work/lexgrog.log" || fail "$name: NAME line: $(cat "$work/lexgrog.log")"
    done
    # The page of lumivortex-render has an entry (a tag 7 columns in, not a
    # mere mention in an example) for every option its --help lists.
    local option
    MANWIDTH=200 man -l "$BUILD_DIR/packaging/man/lumivortex-render.1.gz" 2>/dev/null > "$work/render.txt"
    for option in $("$BUILD_DIR/tools/render/lumivortex-render" --help | grep -o -E '^ +--[a-z-]+' | tr -d ' '); do
        grep -q -E "^ {7}$option( |$)" "$work/render.txt" || fail "lumivortex-render.1 lacks $option"
    done
}

"$case_name"

#!/bin/sh
# The game as a packager installs it: `cmake --install` into a fresh prefix, then each installed
# file used the way a desktop uses it. One check a run, so that each is a test of its own:
#   install         installs the build into PREFIX (the other checks need it first)
#   play            the installed binary plays a doodle and saves it, run from another folder
#   contents        only the game's files are installed, each where a desktop looks for it (the
#                   images' twins at twice the size too)
#   desktop-entry   desktop-file-validate passes without a hint; its command and icon are installed
#   window-class    the installed game's window, under Xvfb, has the class the entry's
#                   StartupWMClass names
#   metainfo        appstreamcli passes on the metainfo and on the whole tree
#   man-page        the man page renders without a warning and names every option of --help
#                   (and nothing --help does not know), the data folder and its files
#   package         (no install needed) cpack makes ROOT/crayonbox_<version>-<revision>_<arch>.deb,
#                   whose Depends name the libraries and the fonts the game needs, with a
#                   maintainer to write to, the binary hardened in /usr/games and playing from
#                   there, and the package's changelog
#   lintian         lintian has no error and no warning for the .deb that package made in ROOT
# Usage: installed_game_test.sh CHECK BUILD_DIR ROOT APP_ID, where the prefix is ROOT/usr.
# Exits 77 (skipped) when a validator is not installed.
set -eu
check=$1 build=$2 root=$3 id=$4
prefix=$root/usr
game=$prefix/bin/crayonbox
game_in_build=$build/crayonbox

fail() { echo "FAIL: $*" >&2; exit 1; }
need() {
    command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $1 is not installed (scripts/setup-packages.sh test installs it)"; exit 77; }
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }

case $check in
install)
    rm -rf "$root"
    "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
    ;;

play)
    # A folder that is neither the build nor the install tree, and no --assets: the binary must
    # find its images and sounds under its own prefix.
    cd "$work"
    cat >play.txt <<'EOF'
frames 30
tap 500 258
wait 1
tap 212 288
wait 1.6
drag 200 300 600 400 20
frames 5
tap 955 50
wait 1
screenshot doodle.png
EOF
    status=0
    "$game" --headless --script play.txt --data-dir data --trace trace.jsonl --verbose 2>err.txt || status=$?
    [ "$status" -eq 0 ] || fail "the installed game did not play its script (status $status): $(cat err.txt)"
    grep -q '"name":"Ctuya"' trace.jsonl || fail "the doodle never opened: $(cat trace.jsonl)"
    grep -q "assets $prefix/share/crayonbox/assets/" trace.jsonl ||
        fail "the assets did not come from $prefix/share/crayonbox/assets: $(grep assets trace.jsonl)"
    grep -q '"op":"write","name":"1.jpg","ok":true' trace.jsonl || fail "the doodle was not saved as 1.jpg"
    [ -s data/1.jpg ] || fail "no data/1.jpg"
    [ "$(png_size doodle.png)" = 1024x576 ] || fail "the screenshot is $(png_size doodle.png), not 1024x576"
    ;;

contents)
    # Everything installed, as paths under the prefix, against what may be there.
    (cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >installed.txt
    sizes="48 64 128 256 512"
    {
        echo bin/crayonbox
        echo "share/applications/$id.desktop"
        echo "share/metainfo/$id.metainfo.xml"
        echo share/man/man6/crayonbox.6.gz
        echo share/doc/crayonbox/copyright
        echo "share/icons/hicolor/scalable/apps/$id.svg"
        for s in $sizes; do echo "share/icons/hicolor/${s}x$s/apps/$id.png"; done
        # The asset folder of the build holds the files the game loads (and, in a build tree made
        # before the art's build files moved out of it, CMake's files: not the game's), the images
        # with words in a folder for each language, and each image's twin at twice the size in a
        # folder 2x beside it.
        (cd "$build/assets" && { find . -maxdepth 1 -type f ! -name '*.cmake' ! -name Makefile;
            find ./zh ./en ./2x ./zh/2x ./en/2x -maxdepth 1 -type f; } | sed 's|^\./|share/crayonbox/assets/|')
    } | sort >expected.txt
    diff -u expected.txt installed.txt >diff.txt || fail "installed files differ from the game's ($(wc -l <diff.txt) lines):
$(cat diff.txt)"
    for lang in zh en; do
        grep -q "^share/crayonbox/assets/$lang/mainbg.png\$" installed.txt || fail "no title background in $lang"
        [ "$(png_size "$prefix/share/crayonbox/assets/$lang/2x/mainbg.png")" = 2048x1152 ] ||
            fail "the title background's twin in $lang is not 2048x1152"
    done
    for twin in 2x/zhi.png 2x/niukuang.png; do
        [ -s "$prefix/share/crayonbox/assets/$twin" ] || fail "no $twin"
    done
    [ -x "$game" ] || fail "$game is not executable"
    for s in $sizes; do
        got=$(png_size "$prefix/share/icons/hicolor/${s}x$s/apps/$id.png")
        [ "$got" = "${s}x$s" ] || fail "the ${s}x$s icon is $got"
    done
    grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"
    if grep -q '{{\|\${' "$prefix/share/icons/hicolor/scalable/apps/$id.svg"; then
        fail "the scalable icon is an unexpanded source"
    fi
    ;;

desktop-entry)
    need desktop-file-validate
    entry=$prefix/share/applications/$id.desktop
    desktop-file-validate "$entry" >out.txt 2>&1 || fail "desktop-file-validate: $(cat out.txt)"
    # Not even a hint: a hint is what a software centre shows as a flaw of the entry.
    [ ! -s out.txt ] || fail "desktop-file-validate has something to say: $(cat out.txt)"
    grep -q '^Categories=\(.*;\)\?Game;' "$entry" && grep -q '^Categories=.*KidsGame;' "$entry" ||
        fail "categories: $(grep '^Categories' "$entry")"
    grep -q '^StartupWMClass=..*' "$entry" || fail "no StartupWMClass: a desktop cannot tie the window to the entry"
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not installed in $prefix/bin"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon has no scalable icon"
    ;;

window-class)
    # The window of the installed game, on a virtual display, has the class the desktop entry
    # names, so that a desktop shows the entry's name and icon for it. Run under another name, as
    # a copy: the class must not come from the binary's name.
    need Xvfb
    need xdotool
    entry=$prefix/share/applications/$id.desktop
    class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [ -n "$class" ] || fail "the desktop entry has no StartupWMClass"
    cp "$game" "$work/painting-game"
    xvfb_pid= game_pid=
    trap '[ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null; [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
    # Xvfb picks a free display and writes its number once it takes clients.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.txt" 2>&1 &
    xvfb_pid=$!
    tries=0
    until [ -s "$work/display" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
        sleep 0.1
    done
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    "$work/painting-game" --window 640x360 --mute --assets "$prefix/share/crayonbox/assets" \
        --data-dir "$work/data" 2>"$work/err.txt" &
    game_pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1) ||
        fail "no window of the game: $(cat "$work/err.txt")"
    [ -n "$window" ] || fail "no window of the game: $(cat "$work/err.txt")"
    # Both halves of WM_CLASS, each matched whole; the class is a plain word, safe in a pattern.
    echo "$class" | grep -q '^[A-Za-z0-9._-]*$' || fail "StartupWMClass=$class is not a plain word"
    for half in --classname --class; do
        xdotool search --all --onlyvisible --pid "$game_pid" "$half" "^$class\$" 2>/dev/null | grep -qx "$window" ||
            fail "the window's WM_CLASS (${half#--}) is not \"$class\" as the desktop entry's StartupWMClass says"
    done
    ;;

metainfo)
    need appstreamcli
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >out.txt 2>&1 ||
        fail "appstreamcli validate: $(cat out.txt)"
    # The tree as a whole: the metainfo's launchable, the desktop entry and the icon fit together.
    appstreamcli validate-tree --no-net "$root" >tree.txt 2>&1 || fail "appstreamcli validate-tree: $(cat tree.txt)"
    grep -q '<content_rating type="oars-1.1">' "$prefix/share/metainfo/$id.metainfo.xml" || fail "no OARS rating"
    ;;

man-page)
    need groff
    gzip -dc "$prefix/share/man/man6/crayonbox.6.gz" >crayonbox.6
    # Plain text: no bold or underline by overstriking, no escape sequences; one long line per
    # paragraph, so that no name is broken across lines.
    groff -man -Tascii -ww -rLL=400n -P-cbou crayonbox.6 >page.txt 2>warnings.txt || fail "groff failed: $(cat warnings.txt)"
    [ ! -s warnings.txt ] || fail "groff warns: $(cat warnings.txt)"
    "$game" --help >help.txt || fail "crayonbox --help failed"
    # The options --help lists, and those of the man page's OPTIONS section.
    options() { grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | sed 's/^[ ,]*//' | sort -u; }
    sed -n '/^Options:/,$p' help.txt | options >help-options.txt
    [ -s help-options.txt ] || fail "no options in --help: $(cat help.txt)"
    awk '/^[A-Z]/ { section = $0 } section == "OPTIONS"' page.txt | options >man-options.txt
    diff -u help-options.txt man-options.txt >diff.txt ||
        fail "the man page's options differ from --help (- only in --help, + only in the man page):
$(cat diff.txt)"
    for name in NAME SYNOPSIS DESCRIPTION OPTIONS FILES; do
        grep -q "^$name\$" page.txt || fail "no $name section"
    done
    for file in '~/.local/share/crayonbox/' count.txt score.txt preferences.txt 1.jpg; do
        awk '/^[A-Z]/ { section = $0 } section == "FILES"' page.txt | grep -qF -- "$file" ||
            fail "FILES does not name $file"
    done
    ;;

package)
    # Not an install: the .deb that scripts/package makes, from this build, into ROOT.
    need dpkg-shlibdeps
    need file
    rm -rf "$root"
    (cd "$build" && "${CPACK:-cpack}" -G DEB -B "$root" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
    version=$("$game_in_build" --version | sed 's/^crayonbox //')
    deb=$(find "$root" -maxdepth 1 -name "crayonbox_${version}-*_$(dpkg --print-architecture).deb")
    [ -n "$deb" ] && [ -f "$deb" ] || fail "no crayonbox_${version}-<revision>_<arch>.deb among: $(ls "$root")"
    dpkg-deb -f "$deb" Maintainer | grep -q '^[^<]* <[^@>]*@[^>]*>$' ||
        fail "the maintainer has no e-mail address: $(dpkg-deb -f "$deb" Maintainer)"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libturbojpeg0 \
        libfontconfig1 fontconfig fonts-wqy-microhei; do
        echo "$depends" | tr ',' '\n' | grep -q "^ *$lib\( \|$\)" || fail "Depends does not name $lib: $depends"
    done
    dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' | grep -v '/$' | sort >packaged.txt
    grep -v '^usr/' packaged.txt && fail "the package holds files outside /usr"
    # Debian keeps games in /usr/games, and nothing of the game in /usr/bin.
    grep -q '^usr/bin/' packaged.txt && fail "the package puts files in /usr/bin: $(grep '^usr/bin/' packaged.txt)"
    for file in usr/games/crayonbox usr/share/doc/crayonbox/copyright usr/share/doc/crayonbox/changelog.Debian.gz \
        "usr/share/applications/$id.desktop" \
        usr/share/crayonbox/assets/zh/mainbg.png usr/share/crayonbox/assets/en/mainbg.png \
        usr/share/crayonbox/assets/zh/2x/mainbg.png usr/share/crayonbox/assets/2x/selectbg.jpg \
        usr/share/crayonbox/assets/2x/niukuang.png; do
        grep -qx "$file" packaged.txt || fail "the package holds no $file"
    done
    dpkg-deb -x "$deb" "$work/unpacked"
    gzip -dc "$work/unpacked/usr/share/doc/crayonbox/changelog.Debian.gz" | head -n 1 |
        grep -q "^crayonbox ($(dpkg-deb -f "$deb" Version)) " || fail "the changelog's first entry is not for this version"
    # Hardened: a position-independent executable, relocations read-only after loading (RELRO,
    # with every symbol bound at start), and the C library's checked calls.
    binary=$work/unpacked/usr/games/crayonbox
    readelf -h "$binary" | grep -q 'Type:[[:space:]]*DYN' || fail "the binary is not position-independent"
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "the binary has no RELRO segment"
    readelf -dW "$binary" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' || fail "the binary is not linked with -z now"
    readelf --dyn-syms -W "$binary" | grep -q '__[a-z]*_chk' || fail "the binary calls no checked (fortified) function"
    # The binary plays from /usr/games with the assets of the package: the path it knows them by
    # is relative to its own folder.
    cd "$work"
    printf 'frames 30\ntap 500 258\nwait 1\n' >play.txt
    status=0
    "$binary" --headless --script play.txt --data-dir data --trace trace.jsonl --verbose 2>err.txt || status=$?
    [ "$status" -eq 0 ] || fail "the packaged game did not play from usr/games (status $status): $(cat err.txt)"
    grep -q "assets $work/unpacked/usr/share/crayonbox/assets/" trace.jsonl ||
        fail "the packaged game's assets did not come from usr/share/crayonbox/assets: $(grep assets trace.jsonl)"
    ;;

lintian)
    need lintian
    deb=$(find "$root" -maxdepth 1 -name 'crayonbox_*.deb')
    [ -n "$deb" ] || fail "no .deb in $root: the package test makes it"
    # Errors and warnings fail; what lintian merely notes (I:, P:, X:) does not. lintian exits
    # non-zero both for a tag it was told to fail on and when it could not check the package.
    status=0
    lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || status=$?
    if grep -q '^[EW]: ' "$work/lintian.txt"; then
        fail "lintian:
$(grep '^[EW]: ' "$work/lintian.txt")"
    fi
    [ "$status" -eq 0 ] || fail "lintian could not check $deb (status $status): $(cat "$work/lintian.txt")"
    ;;

*)
    fail "unknown check '$check'"
    ;;
esac

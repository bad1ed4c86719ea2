#!/usr/bin/env bash
# Checks the Debian package as a user meets it. Run by scripts/test.sh after
# the plain suite, on the build folder given as $1 (default: build), which it
# reuses (scripts/package.sh builds only what is missing).
#
#  1. builds the package; checks its metadata and file list (dpkg-deb -I/-c),
#     runs lintian (no error; every warning must be explained in the README's
#     list), appstreamcli validate and desktop-file-validate;
#  2. unpacks it into a temporary root (dpkg-deb -x) and starts the unpacked
#     program as the unprivileged user nobody, with a home and XDG folders of
#     its own, under a private X server; registers a student through the
#     registration dialog with the keyboard (xdotool); the student file must
#     appear in nobody's data folder and the unpacked tree must be unchanged
#     (checksums of every file, link and mode);
#  3. makes version N+1 of the package (one book changed, a newer catalogue
#     version, another starting copy of the custom library) and, in a throw-away
#     root (a copy-on-write overlay of this system, in a mount namespace of its
#     own), installs N with dpkg -i, registers a student and makes the
#     dictionary, upgrades to N+1 with dpkg -i, and checks that the student and
#     the custom library are unchanged, the book is the new one, and the
#     dictionary is made again when it is next opened; then removes the package
#     and checks that nothing is left in the system folder. Where no such root
#     can be made, it says so and runs the same upgrade on unpacked trees
#     sharing nobody's data folder instead.
#
# Screenshots of each step are kept in <build folder>/package-test/.
# Exits non-zero on any failure; prints what it checked.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
# In a mount namespace of its own where one can be made: step 3 mounts its
# throw-away root there, and every mount goes with the script.
if [ -z "${QB_PACKAGE_NS:-}" ] && unshare --mount --fork true 2>/dev/null; then
    QB_PACKAGE_NS=1 exec unshare --mount --fork bash "$0" "$@"
fi
[ -z "${QB_PACKAGE_NS:-}" ] || mount --make-rprivate /
fail() { echo "test-package: FAILED: $*" >&2; exit 1; }
step() { echo "-- $*"; }

deb="$(scripts/package.sh "$build_dir" 2>"$build_dir/package.log")" || {
    tail -30 "$build_dir/package.log" >&2
    fail "scripts/package.sh"
}
shots="$build_dir/package-test"
rm -rf "$shots"
mkdir -p "$shots"
work="$(mktemp -d /tmp/quillbay-package.XXXXXX)"
chmod 755 "$work" # nobody runs the unpacked program from here
xvfb_pid=""
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    umount -R "$work/ov/root" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

version="$(dpkg-deb -f "$deb" Version)"
step "package $deb ($(du -k "$deb" | cut -f1) KiB)"

# --- 1. Metadata, file list, lintian, AppStream, desktop entry -------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillbay ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = education ] || fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"
depends="$(field Depends)"
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libpulse0 libsqlite3-0 libfontconfig1; do
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib (computed by dpkg-shlibdeps): $depends"
done
dpkg-deb -I "$deb" >"$work/info.txt"
step "metadata: Package quillbay $version, Section education, Depends computed: $depends"

dpkg-deb -c "$deb" | awk '{print $6 ($7 == "->" ? " -> " $8 : "")}' | sed 's|^\./|/|' >"$work/files.txt"
expected=(
    /usr/bin/quillbay\ -\>\ ../lib/quillbay/quillbay
    /usr/lib/quillbay/quillbay /usr/lib/quillbay/libqbaudio.so
    /usr/share/quillbay/e00.lib /usr/share/quillbay/e01.lib /usr/share/quillbay/e14.lib
    /usr/share/quillbay/e99.lib /usr/share/quillbay/qbsk.lib /usr/share/quillbay/quillbay.chm
    /usr/share/quillbay/s00.lib /usr/share/quillbay/snone.lib
    /usr/share/applications/cn.quillbay.quillbay.desktop
    /usr/share/metainfo/cn.quillbay.quillbay.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/cn.quillbay.quillbay.svg
    /usr/share/doc/quillbay/copyright /usr/share/doc/quillbay/changelog.gz
    /usr/share/doc/quillbay/word-lists.md /usr/share/man/man1/quillbay.1.gz
)
for size in 16 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/cn.quillbay.quillbay.png")
done
for f in "${expected[@]}"; do
    grep -qxF "$f" "$work/files.txt" || fail "the package lacks $f"
done
if grep -E '/(u00\.lib|dict\.lib|study\.db)$' "$work/files.txt"; then fail "the package holds a user's file"; fi
step "file list: $(grep -vc '/$' "$work/files.txt") files and links, the ${#expected[@]} expected among them, no user's file"

lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
errors="$(grep -c '^E: ' "$work/lintian.txt" || true)"
[ "$errors" -eq 0 ] || { cat "$work/lintian.txt" >&2; fail "lintian reports $errors error(s)"; }
# Every warning must be one the README explains (its list of lintian warnings).
unexplained=""
for tag in $(awk '/^W: / {print $3}' "$work/lintian.txt" | sort -u); do
    grep -q -- "^- \`$tag\`" README.md || unexplained+=" $tag"
done
[ -z "$unexplained" ] || { cat "$work/lintian.txt" >&2; fail "lintian warnings the README does not explain:$unexplained"; }
step "lintian: 0 errors, $(grep -c '^W: ' "$work/lintian.txt" || true) warning(s), each explained in the README$(
    awk '/^W: / {printf " %s", $3}' "$work/lintian.txt")"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# The program loads only the audio module whose digest its build recorded:
# the packaged module must be that one, byte for byte (stripping included).
cmp -s "$build_dir/quillbay/libqbaudio.so" "$root/usr/lib/quillbay/libqbaudio.so" ||
    fail "the packaged audio module is not the one the program was built to load"
step "the packaged audio module is the one the program loads"
appstreamcli validate --no-net "$root/usr/share/metainfo/cn.quillbay.quillbay.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt" >&2; fail "appstreamcli validate"; }
desktop-file-validate "$root/usr/share/applications/cn.quillbay.quillbay.desktop" ||
    fail "desktop-file-validate"
step "appstreamcli validate: $(tail -1 "$work/appstream.txt"); desktop-file-validate: no finding"

# --- 2. The unpacked program, run by an unprivileged user -----------------
# Checksums of every file, link and mode of a tree.
tree_sums() {
    (cd "$1" && find . -printf '%y %m %p %l\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum)
}
tree_sums "$root" >"$work/before.sums"

# A private X server on a free display (it picks the number itself).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
step "private X server on $DISPLAY"

# A home of nobody's own under $1 (a folder nobody may enter).
make_home() {
    mkdir -p "$1/home/.local/share" "$1/home/.config" "$1/home/.cache" "$1/home/runtime"
    chmod 700 "$1/home/runtime"
    chown -R nobody:nogroup "$1/home"
}
# Starts the program $2 as nobody with the home under $1 (prefix: $3, a
# command that runs it in another root, and $4 that root's path); prints its pid.
start_as_nobody() {
    local home="$1/home" program="$2"
    ${3:-} setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all \
        env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share" \
        XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" \
        DISPLAY="$DISPLAY" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$program" >>"$work/program.log" 2>&1 &
    echo $!
}
# The first visible window of the process with pid $1 named $2.
window_of() {
    timeout 30 xdotool search --all --sync --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1
}
keys() {
    for k in "$@"; do
        case "$k" in
        sleep:*) sleep "${k#sleep:}" ;;
        type:*) xdotool type --delay 40 "${k#type:}" ;;
        *) xdotool key --clearmodifiers "$k"; sleep 0.3 ;;
        esac
    done
}
stop_program() {
    kill "$1" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
}
# Waits until the file $1 exists and holds the text $2.
wait_for() {
    for _ in $(seq 100); do
        [ -f "$1" ] && grep -qa -- "$2" "$1" && return 0
        sleep 0.1
    done
    return 1
}
# Registers the student $3 in the program with pid $1 (main window $2):
# 学员登记 → 新学员课程登记..., the name, Enter (the first book).
register() {
    xdotool windowfocus --sync "$2" 2>/dev/null || xdotool windowfocus "$2"
    keys alt Down Return
    local dialog
    dialog="$(window_of "$1" 新学员登记)"
    [ -n "$dialog" ] || fail "the registration dialog did not open"
    keys "type:$3" Return
}
# Loads the first student, then opens 辅助工具 → 晓英堂词汇字典; when the
# dictionary must be made first, presses 生成晓英堂字典文件 and says "made".
open_dictionary() {
    xdotool windowfocus --sync "$2" 2>/dev/null || xdotool windowfocus "$2"
    keys alt Down Down Return sleep:1 Return sleep:1
    xdotool windowfocus --sync "$2" 2>/dev/null || xdotool windowfocus "$2"
    keys alt Right Right Right Right Right Down Down Return
    if [ -n "$(window_of "$1" 生成字典)" ]; then
        keys Return
        echo made
    fi
}
# The catalogue version a dictionary file was made for (its bytes 21-24).
dict_version() { od -An -tf4 -j20 -N4 "$1" | tr -d ' '; }

make_home "$work/nobody"
pid="$(start_as_nobody "$work/nobody" "$root/usr/bin/quillbay")"
win="$(window_of "$pid" 稳拿下晓英堂)"
[ -n "$win" ] || fail "the unpacked program showed no window: $(cat "$work/program.log")"
import -window root "$shots/unpacked-start.png" 2>/dev/null || true
register "$pid" "$win" Nobody
data="$work/nobody/home/.local/share/quillbay"
wait_for "$data/u00.lib" Nobody || fail "no student file with the student in nobody's data folder $data"
import -window root "$shots/unpacked-registered.png" 2>/dev/null || true
stop_program "$pid"
tree_sums "$root" >"$work/after.sums"
diff "$work/before.sums" "$work/after.sums" >&2 || fail "the unpacked tree changed"
cmp -s "$data/e99.lib" "$root/usr/share/quillbay/e99.lib" || fail "the user's custom library is not the starting copy"
step "unpacked program run as nobody: window shown, student registered through the dialog," \
    "$(ls "$data" | tr '\n' ' ')in $data; unpacked tree unchanged ($(wc -l <"$work/before.sums") checksummed entries)"

# --- 3. Version N+1, dpkg -i and the upgrade --------------------------------
# N+1: the primary-school book without its last word, the catalogue version
# raised by 0.1, a starting custom library with another title.
next="$work/next"
dpkg-deb -R "$deb" "$next"
qblib="$build_dir/tools/qblib/qblib"
variant="$(sed -n 's/^set(QB_BOOKS_SCRAMBLE_VARIANT \([0-9-]*\).*/\1/p' resources/books.cmake)"
books_version="$(sed -n 's/^set(QB_BOOKS_VERSION \([0-9.]*\).*/\1/p' resources/books.cmake)"
next_books_version="$(awk -v v="$books_version" 'BEGIN {printf "%.1f", v + 0.1}')"
head -n -1 resources/books/primary.tsv >"$work/primary.tsv"
"$qblib" build "$work/primary.tsv" -o "$next/usr/share/quillbay/e01.lib" --title 小学英语词汇 \
    --variant "$variant" --version "$next_books_version" >"$work/qblib.log" 2>&1 || fail "qblib build: $(cat "$work/qblib.log")"
qblib="$(realpath "$qblib")"
(cd "$next/usr/share/quillbay" && "$qblib" catalog -o e00.lib --variant "$variant" --version "$next_books_version" \
    $(ls e[0-9][0-9].lib | grep -vx -e e00.lib -e e99.lib) >>"$work/qblib.log" 2>&1) || fail "qblib catalog"
mkdir "$work/start" && "$qblib" custom "$work/start" --title 新版疑难词库 >>"$work/qblib.log" 2>&1
cp "$work/start/e99.lib" "$next/usr/share/quillbay/e99.lib"
next_version="$version+1"
sed -i "s/^Version: .*/Version: $next_version/" "$next/DEBIAN/control"
(cd "$next" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
dpkg-deb --root-owner-group -Zxz --build "$next" "$work/quillbay_next.deb" >/dev/null
cmp -s "$root/usr/share/quillbay/e01.lib" "$next/usr/share/quillbay/e01.lib" && fail "N+1's book is not changed"

# The upgrade: $1 installs a package file; the program is $2, run through the
# prefix $3; nobody's home is $4 as the program sees it, $5 as seen from here;
# the system folders are under $6 as seen from here.
upgrade() {
    local install="$1" program="$2" prefix="$3" home="$4" home_here="$5" sysroot="$6"
    local data="$home_here/home/.local/share/quillbay"
    $install "$work/quillbay_this.deb" || fail "installing version $version"
    make_home "$home_here"
    pid="$(start_as_nobody "$home" "$program" "$prefix")"
    win="$(window_of "$pid" 稳拿下晓英堂)" && [ -n "$win" ] || fail "version $version showed no window"
    register "$pid" "$win" Upgrader
    wait_for "$data/u00.lib" Upgrader || fail "version $version: no student file in $data"
    [ "$(open_dictionary "$pid" "$win")" = made ] || fail "version $version: the dictionary was not offered to be made"
    wait_for "$data/dict.lib" "Quillbay Dict" || fail "version $version: no dictionary in $data"
    import -window root "$shots/upgrade-before.png" 2>/dev/null || true
    stop_program "$pid"
    local students custom dictionary
    students="$(sha256sum <"$data/u00.lib")"
    custom="$(sha256sum <"$data/e99.lib")"
    dictionary="$(dict_version "$data/dict.lib")"

    $install "$work/quillbay_next.deb" || fail "upgrading to $next_version"
    cmp -s "$sysroot/usr/share/quillbay/e01.lib" "$next/usr/share/quillbay/e01.lib" || fail "the book was not upgraded"
    pid="$(start_as_nobody "$home" "$program" "$prefix")"
    win="$(window_of "$pid" 稳拿下晓英堂)" && [ -n "$win" ] || fail "version $next_version showed no window"
    [ "$(open_dictionary "$pid" "$win")" = made ] || fail "after the upgrade the dictionary was not made again"
    for _ in $(seq 100); do
        [ "$(dict_version "$data/dict.lib")" = "$next_books_version" ] && break
        sleep 0.1
    done
    import -window root "$shots/upgrade-after.png" 2>/dev/null || true
    stop_program "$pid"
    [ "$(sha256sum <"$data/u00.lib")" = "$students" ] || fail "the upgrade changed the student file"
    [ "$(sha256sum <"$data/e99.lib")" = "$custom" ] || fail "the upgrade changed the custom library"
    [ "$(dict_version "$data/dict.lib")" = "$next_books_version" ] ||
        fail "the dictionary was made for $(dict_version "$data/dict.lib"), not the new catalogue $next_books_version"
    step "upgrade $version -> $next_version: student file and custom library unchanged;" \
        "dictionary made again on first use (catalogue $dictionary -> $next_books_version)"
}
cp "$deb" "$work/quillbay_this.deb"

# A throw-away root: this system seen through a copy-on-write overlay mounted
# in this script's own mount namespace, so dpkg -i installs for real and
# nothing of it reaches the machine.
sys="$work/ov/root"
mkdir -p "$work/ov/upper" "$work/ov/work" "$sys"
if [ -n "${QB_PACKAGE_NS:-}" ] &&
    mount -t overlay overlay -o "lowerdir=/,upperdir=$work/ov/upper,workdir=$work/ov/work" "$sys" 2>"$work/overlay.log"; then
    mount -t proc proc "$sys/proc"
    mount --rbind /dev "$sys/dev"
    mount --bind /tmp/.X11-unix "$sys/tmp/.X11-unix"
    mkdir -p "$sys$work" && mount --bind "$work" "$sys$work"
    rm -f "$sys/var/lib/man-db/auto-update" # no manual page index for a root that is thrown away
    # dpkg -i while no other apt or dpkg of this machine is writing its state.
    install_in_root() {
        flock /tmp/apt.lock chroot "$sys" dpkg -i "$1" >>"$work/dpkg.log" 2>&1 || { tail -20 "$work/dpkg.log" >&2; return 1; }
    }
    ! chroot "$sys" dpkg -s quillbay >/dev/null 2>&1 || fail "quillbay is installed on this machine already"
    upgrade install_in_root /usr/bin/quillbay "chroot $sys" /var/tmp/quillbay-nobody "$sys/var/tmp/quillbay-nobody" "$sys"
    [ "$(chroot "$sys" dpkg-query -W -f='${Version}' quillbay)" = "$next_version" ] || fail "dpkg does not list $next_version"
    chroot "$sys" dpkg --purge quillbay >>"$work/dpkg.log" 2>&1 || fail "dpkg --purge"
    [ ! -e "$sys/usr/share/quillbay" ] && [ ! -e "$sys/usr/lib/quillbay" ] ||
        fail "files left in the system folders after purging: $(find "$sys/usr/share/quillbay" "$sys/usr/lib/quillbay")"
    step "dpkg -i of $version, then of $next_version, in a throw-away root (an overlay of this Debian" \
        "$(cat /etc/debian_version)): dependencies met, program run from the PATH; dpkg --purge leaves nothing in /usr"
else
    echo "-- no throw-away root can be made here (${QB_PACKAGE_NS:+$(tr '\n' ' ' <"$work/overlay.log")}${QB_PACKAGE_NS:-no mount namespace}):" \
        "dpkg -i is not tried; the upgrade runs on unpacked trees of $version and $next_version sharing nobody's data folder"
    unpack() { rm -rf "$work/sys"; mkdir -p "$work/sys"; dpkg-deb -x "$1" "$work/sys"; }
    upgrade unpack "$work/sys/usr/bin/quillbay" "" "$work/upgrade" "$work/upgrade" "$work/sys"
fi
echo "== The package passed (screenshots in $shots)"

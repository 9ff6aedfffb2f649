#!/usr/bin/env bash
# The Debian package, built from a build tree and checked as a user's machine meets it.
#   PackageTest.sh build    <build dir>  makes <build dir>/package-test/acreline_<version>_<arch>.deb
#   PackageTest.sh contents <build dir>  its files, lintian, the desktop entry and the metadata
#   PackageTest.sh run      <build dir>  unpacked read-only, started twice with a fresh HOME
#   PackageTest.sh upgrade  <build dir>  an older data folder started with the package's program
# "run" and "upgrade" start the program on the display given (xvfb-run in the test run).
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
out=$build/package-test

fail() { echo "FAIL: $*" >&2; exit 1; }

the_package() {
  local debs=("$out"/acreline_*_*.deb)
  [ -f "${debs[0]}" ] || fail "no package in $out"
  echo "${debs[0]}"
}

if [ "$mode" = build ]; then
  rm -rf "$out"
  mkdir -p "$out"
  (cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack"; }
  rm -rf "$out/_CPack_Packages"
  deb=$(the_package)
  arch=$(dpkg --print-architecture)
  [ "$(basename "$deb")" = "acreline_$(dpkg-deb -f "$deb" Version)_$arch.deb" ] || fail "package name $(basename "$deb")"
  echo "built $deb"
  exit 0
fi

deb=$(the_package)

if [ "$mode" = contents ]; then
  full=$(dpkg-deb -c "$deb")
  listing=$(awk '{ print $6 }' <<<"$full")
  for f in ./usr/lib/acreline/Acreline ./usr/lib/acreline/AcrParadoxReader ./usr/bin/acreline \
           ./usr/share/acreline/License.txt ./usr/share/acreline/Readme.txt ./usr/share/acreline/CreatingReports.html \
           ./usr/share/acreline/Common/EmptyACRTables.zip ./usr/share/acreline/TblDef/ ./usr/share/acreline/TblDefCommon/ \
           ./usr/share/acreline/UpdateCommonTables/ ./usr/share/acreline/Local/ \
           ./usr/share/acreline/Reports/CropHistoryByField.SRW \
           ./usr/share/applications/org.acreline.Acreline.desktop \
           ./usr/share/icons/hicolor/scalable/apps/acreline.svg \
           ./usr/share/metainfo/org.acreline.Acreline.metainfo.xml \
           ./usr/share/man/man1/acreline.1.gz ./usr/share/doc/acreline/copyright ./usr/share/doc/acreline/changelog.gz; do
    grep -qxF "$f" <<<"$listing" || fail "the package lacks $f"
  done
  grep -qi '^\./usr/share/acreline/Common/.*\.db$' <<<"$listing" || fail "the package lacks the common tables"
  # Nothing of a build or a run: no journals, settings, logs or databases.
  if grep -Ei 'journal$|-wal$|ACR_Settings\.ini|ErrorLog\.txt|/Database_' <<<"$listing"; then fail "stray files"; fi
  grep -q ' \./usr/bin/acreline -> \.\./lib/acreline/Acreline$' <<<"$full" || fail "the launcher is not a relative link"
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libc6 libqt6widgets6 libsqlite3-0 libzip4; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
  done

  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  dpkg-deb -x "$deb" "$scratch"
  desktop-file-validate "$scratch/usr/share/applications/org.acreline.Acreline.desktop"
  appstreamcli validate --no-net "$scratch/usr/share/metainfo/org.acreline.Acreline.metainfo.xml"
  # lintian's errors fail the test; its warnings are shown.
  lintian --tag-display-limit 0 "$deb" | tee "$out/lintian.txt" || true
  if grep -q '^E: ' "$out/lintian.txt"; then fail "lintian reports errors"; fi
  exit 0
fi

# Unpacked into a scratch root that is made read-only; HOME, the runtime folder and the
# per-user settings are fresh, so nothing of this machine's user is read or written.
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"
chmod -R a-w "$root"
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=0
data=$HOME/.local/share/Acreline
settings=$data/ACR_Settings.ini

tree_state() { (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort); }
ini() { sed -n "s/^$1=//p" "$2" | tr -d '\r' | head -n 1; }

# Starts the unpacked program through its launcher, waits until Done (a shell test) holds, then
# ends it as the desktop does (SIGTERM) and expects it to stop in order.
start_until() {
  local done=$1 log=$scratch/run.log
  "$root/usr/bin/acreline" >"$log" 2>&1 &
  local pid=$!
  local waited=0
  until eval "$done"; do
    kill -0 "$pid" 2>/dev/null || { cat "$log"; fail "the program ended early"; }
    [ $waited -lt 1200 ] || { kill -KILL "$pid"; cat "$log"; fail "timed out waiting for: $done"; }
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 1
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  [ $status -eq 0 ] || { cat "$log"; fail "the program ended with status $status"; }
}

database_ready() {
  [ -f "$settings" ] || return 1
  local db
  db=$(ini "Database Path" "$settings")
  [ -n "$db" ] && [ -f "$db/DatabaseInfo.dat" ] && [ -f "$db/UpdateLogFile.txt" ]
}

# Ready also when a database is upgraded on this start: its version is the program's again.
version_is() { database_ready && [ "$(ini Version "$(ini "Database Path" "$settings")/DatabaseInfo.dat")" = "$1" ]; }

[ "$("$root/usr/bin/acreline" --version)" = "Acreline $(dpkg-deb -f "$deb" Version)" ] || fail "--version"
before=$(tree_state "$root")

start_until database_ready
[ "$(ini "Database Description" "$settings")" = "Main Database" ] || fail "no Main Database: $(cat "$settings")"
database=$(ini "Database Path" "$settings")
case "$database" in "$data"/Database_*) ;; *) fail "the database is not in the user's folder: $database" ;; esac
for f in Common/IDTable.db Reports/CropHistoryByField.SRW Local; do
  [ -e "$data/$f" ] || fail "the first start did not fill $data/$f"
done
[ ! -e "$data/ErrorLog.txt" ] || fail "errors logged: $(cat "$data/ErrorLog.txt")"
version=$(ini Version "$database/DatabaseInfo.dat")
[ -n "$version" ] || fail "no version in DatabaseInfo.dat"

if [ "$mode" = run ]; then
  # A second start opens the same data.
  sqlite3 "$database/Fields.DB" "INSERT INTO data(\"Field ID\", \"Field Name\") VALUES (900001, 'North Quarter')"
  # The Field Data screen makes the Settings folder when it opens: the start is complete then.
  rm -rf "$data/Settings"
  start_until '[ -d "$data/Settings" ]'
  [ "$(ini "Database Path" "$settings")" = "$database" ] || fail "the second start chose another database"
  [ "$(find "$data" -maxdepth 1 -name 'Database_*' | wc -l)" -eq 1 ] || fail "a second database was made"
  [ "$(sqlite3 "$database/Fields.DB" "SELECT \"Field Name\" FROM data WHERE \"Field ID\" = 900001")" = "North Quarter" ] ||
    fail "the field is gone"
  [ ! -e "$data/ErrorLog.txt" ] || fail "errors logged: $(cat "$data/ErrorLog.txt")"
  [ "$(tree_state "$root")" = "$before" ] || fail "the program wrote under the package's folder"
  exit 0
fi

[ "$mode" = upgrade ] || fail "unknown mode $mode"
# The data of an older version: its rows, its version stamp, a ready report it lacks.
sqlite3 "$database/Fields.DB" "INSERT INTO data(\"Field ID\", \"Field Name\") VALUES (900001, 'North Quarter')"
sqlite3 "$database/Crops.DB" "INSERT INTO data(\"Crop ID\", \"Field ID\", \"Crop\") VALUES (900002, 900001, 'Barley')"
sed -i 's/^Version=.*/Version=1.0.0/' "$database/DatabaseInfo.dat"
rm "$data/Reports/YieldByFieldAndYear.SRW"
backups_before=$(find "$data/Temp" -name '*.zip' 2>/dev/null | wc -l)

start_until "version_is '$version'"
[ "$(find "$data/Temp" -name '*.zip' | wc -l)" -gt "$backups_before" ] || fail "no backup before the upgrade"
[ "$(sqlite3 "$database/Fields.DB" "SELECT \"Field Name\" FROM data WHERE \"Field ID\" = 900001")" = "North Quarter" ] ||
  fail "the upgrade lost the field"
[ "$(sqlite3 "$database/Crops.DB" "SELECT Crop FROM data WHERE \"Crop ID\" = 900002")" = "Barley" ] ||
  fail "the upgrade lost the crop"
[ -f "$data/Reports/YieldByFieldAndYear.SRW" ] || fail "the shipped ready report did not reach the user's folder"
[ ! -e "$data/ErrorLog.txt" ] || fail "errors logged: $(cat "$data/ErrorLog.txt")"
[ "$(tree_state "$root")" = "$before" ] || fail "the program wrote under the package's folder"

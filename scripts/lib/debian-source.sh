# Fetching Debian source packages without touching the machine's apt
# configuration: the machine's own package sources are turned into deb-src
# entries in a private apt state. Sourced by the scripts that build the
# Windows dependencies.
#
#   prepare_sources WORK_DIR        sets up WORK_DIR/apt and fills apt_options
#   fetch_source NAME VERSION INTO  unpacks NAME (with Debian's patches) into
#                                   INTO and prints the folder of its top
#                                   CMakeLists.txt
#   source_version PACKAGE          the source version of an installed package

apt_options=()

source_version() { dpkg-query -W -f='${source:Version}' "$1"; }

prepare_sources() {
  local apt=$1/apt
  rm -rf "$apt"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
               -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  # A source that offers no sources index is passed over; the packages must be found all the same.
  apt-get "${apt_options[@]}" update -qq || true
}

# NAME at VERSION where the archive still has it, else at the archive's own version.
fetch_source() {
  local name=$1 version=$2 into=$3
  rm -rf "$into"
  mkdir -p "$into"
  (cd "$into" && { apt-get "${apt_options[@]}" source -qq "$name=$version" >/dev/null 2>&1 ||
                   apt-get "${apt_options[@]}" source -qq "$name" >/dev/null; }) || {
    echo "The source package $name could not be fetched." >&2
    return 1
  }
  local top
  top=$(find "$into" -mindepth 2 -maxdepth 2 -name CMakeLists.txt | head -n 1)
  [ -n "$top" ] || { echo "The source package $name has no CMakeLists.txt at its top." >&2; return 1; }
  dirname "$top"
}

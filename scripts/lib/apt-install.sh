# Installing Debian packages for the build and the tests without starting or
# enabling a system service: tftpd-hpa's package, say, would start a TFTP
# server on UDP port 69 of every interface, where the tests start in.tftpd
# themselves, on loopback. Sourced by scripts/deps.sh and
# scripts/deps-windows.sh.
#
#   install_missing [--no-recommends] PACKAGE...
#                                installs those not installed yet
#   stop_our_services            stops and disables a service that a package
#                                installed by these scripts started (also one
#                                an earlier run of them left running)

# Packages whose installation starts a service, and that service.
declare -A service_of=([tftpd-hpa]=tftpd-hpa)
# Where these scripts note the service packages they installed.
installed_by_us=/var/lib/raduvaviri-build/installed-service-packages

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=() p options=()
  if [ "${1:-}" = "--no-recommends" ]; then
    options=(--no-install-recommends)
    shift
  fi
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  # invoke-rc.d and deb-systemd-invoke ask policy-rc.d whether a package may
  # start its service: "101" forbids it while these packages install. A
  # policy that the machine has already is left as it is.
  local policy=/usr/sbin/policy-rc.d own_policy=false
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | as_root tee "$policy" >/dev/null
    as_root chmod 755 "$policy"
    own_policy=true
  fi
  local status=0
  as_root apt-get update -qq || status=$?
  [ $status -ne 0 ] || DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "${options[@]}" \
    "${missing[@]}" >/dev/null || status=$?
  $own_policy && as_root rm -f "$policy"
  [ $status -eq 0 ] || return $status
  for p in "${missing[@]}"; do
    if [ -n "${service_of[$p]:-}" ]; then
      as_root mkdir -p "$(dirname "$installed_by_us")"
      echo "$p" | as_root tee -a "$installed_by_us" >/dev/null
    fi
  done
  stop_our_services
}

# Whether a service package was installed by these scripts: noted so, or (an
# earlier run, before they noted it) tftpd-hpa as its package sets it up,
# serving the package's empty folder to nobody in particular.
installed_by_these_scripts() {
  local p=$1
  [ -f "$installed_by_us" ] && grep -qx "$p" "$installed_by_us" && return 0
  if [ "$p" = tftpd-hpa ] && [ -f /etc/default/tftpd-hpa ]; then
    grep -q '^TFTP_DIRECTORY="/srv/tftp"$' /etc/default/tftpd-hpa &&
      grep -q '^TFTP_ADDRESS=":69"$' /etc/default/tftpd-hpa &&
      [ -z "$(ls -A /srv/tftp 2>/dev/null)" ] && return 0
  fi
  return 1
}

stop_our_services() {
  local p service
  for p in "${!service_of[@]}"; do
    service=${service_of[$p]}
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || continue
    installed_by_these_scripts "$p" || continue
    if [ -d /run/systemd/system ] && command -v systemctl >/dev/null; then
      if systemctl is-enabled --quiet "$service" 2>/dev/null || systemctl is-active --quiet "$service" 2>/dev/null; then
        echo "Stopping and disabling the $service service that $p started"
        as_root systemctl disable --now "$service" >/dev/null 2>&1 || true
      fi
    elif [ -x "/etc/init.d/$service" ]; then
      as_root update-rc.d "$service" disable >/dev/null 2>&1 || true
      if as_root "/etc/init.d/$service" status >/dev/null 2>&1; then
        echo "Stopping the $service service that $p started"
        as_root "/etc/init.d/$service" stop >/dev/null 2>&1 || true
      fi
    fi
  done
}

# Sourced by the scripts that reach Debian's archive outside the machine's own apt set-up (the
# clean-room root, the newer suites of the WoW64 Wine build): they use the mirror that the
# machine's apt sources already name, so no host name is written into the repository.
# Prints the mirror's URI (for example what a "deb URI bookworm main" line names), or fails.
ostrel_debian_mirror() {
  local uri
  # deb822 files first (Debian 12's default), then one-line sources. The main archive is the entry
  # that serves a plain suite name (not -security or -updates).
  uri=$(awk '
      /^URIs:/ { uris = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i !~ /-/) { print uris; exit } }
      /^$/ { uris = "" }' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
  if [ -z "$uri" ]; then
    uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($(i + 1) !~ /-/) { print $i; exit } break } }')
  fi
  [ -n "$uri" ] || { echo "no Debian mirror found in the machine's apt sources (/etc/apt/sources.list*)" >&2; return 1; }
  echo "${uri%/}"
}

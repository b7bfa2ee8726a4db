#!/bin/bash
# Starts this machine's Firebird server; on its first start gives SYSDBA the password
# of ISC_PASSWORD, which the administrator chooses (the tests' script sets its own).
set -eu
password="${ISC_PASSWORD:?Choisissez le mot de passe de SYSDBA dans ISC_PASSWORD.}"
if ! pgrep -x firebird >/dev/null; then
  # No server is running yet, so the security database can be opened directly.
  echo "create or alter user SYSDBA password '$password'; commit;" |
    isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb
  mkdir -p /run/firebird3.0 && chown firebird:firebird /run/firebird3.0
  su -s /bin/sh firebird -c "/usr/sbin/fbguard -daemon -forever"
fi
for _ in $(seq 1 50); do
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && exit 0
  sleep 0.2
done
echo "Le serveur Firebird ne répond pas sur le port 3050." >&2
exit 1

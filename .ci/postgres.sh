#!/usr/bin/env bash
# Starts (or reuses) a throw-away PostgreSQL cluster on loopback for the database
# tests and exports what tests/support/test_database.cpp needs:
#   ODBCINI         an odbc.ini holding the DSN (the user's ~/.odbc.ini is left alone)
#   KV_PG_DSN       the DSN name
#   KV_PG_USER, KV_PG_PASSWORD   the test role (the password is not in odbc.ini)
#   KV_PG_HOST, KV_PG_PORT, KV_PG_PSQL   where the server listens, and its psql
#   KV_PG_STARTED   the data directory when this call started the server, else empty
# Meant to be sourced (by .ci/run); safe to source again: a running cluster is reused.
# kv_pg_stop stops the server again when this call started it.

kv_pg_setup() {
    local base=/tmp/kv-pg-ci-$(id -un)
    local bindir
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
    if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
        echo "postgres.sh: no PostgreSQL server installed" >&2
        return 1
    fi

    # The server refuses to run as root: use the postgres system user then.
    local -a as=()
    if [ "$(id -u)" = 0 ]; then
        if ! id postgres >/dev/null 2>&1; then
            useradd --system --home-dir "$base" --shell /usr/sbin/nologin postgres || return 1
        fi
        as=(runuser -u postgres --)
    fi
    local owner
    owner=$([ "$(id -u)" = 0 ] && echo postgres || id -un)

    mkdir -p "$base"
    chmod 755 "$base"
    [ "$(id -u)" = 0 ] && chown "$owner" "$base"

    local data=$base/data port_file=$base/port pw_file=$base/password
    if [ ! -s "$pw_file" ]; then
        (umask 077; head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$pw_file")
    fi
    local password
    password=$(cat "$pw_file")

    local port=""
    [ -s "$port_file" ] && port=$(cat "$port_file")
    export KV_PG_STARTED=""
    if ! "${as[@]}" "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; then
        # A cluster that is not running is thrown away: one left by a killed run
        # would first replay its whole write-ahead log, which can outlast the
        # start timeout. A new one takes two seconds.
        rm -rf "$data"
        "${as[@]}" "$bindir/initdb" -D "$data" -U postgres --auth-local=trust \
            --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$base/initdb.log" 2>&1 ||
            { cat "$base/initdb.log" >&2; return 1; }
        # A free loopback port.
        port=""
        local p
        for p in $(seq 55432 55532); do
            if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then port=$p; break; fi
        done
        [ -n "$port" ] || { echo "postgres.sh: no free port" >&2; return 1; }
        echo "$port" >"$port_file"
        "${as[@]}" "$bindir/pg_ctl" -D "$data" -l "$base/server.log" -w -t 60 \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $base -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
            start >/dev/null || { tail -20 "$base/server.log" >&2; return 1; }
        KV_PG_STARTED=$data
    fi

    local psql=("${as[@]}" env PGOPTIONS="-c client_min_messages=warning" "$bindir/psql" -h "$base" -p "$port" -U postgres -v ON_ERROR_STOP=1 -qAtX)
    if [ "$("${psql[@]}" -d postgres -c "SELECT 1 FROM pg_roles WHERE rolname='kvtest'")" != 1 ]; then
        "${psql[@]}" -d postgres -c "CREATE ROLE kvtest LOGIN" || return 1
    fi
    # Tests of refused access changes create a second role of their own; the
    # start test sets up a shared database of its own (korvelan-setup --dsn).
    "${psql[@]}" -d postgres -c "ALTER ROLE kvtest CREATEROLE CREATEDB" || return 1
    # The password goes to the server on stdin, never on a command line.
    printf "ALTER ROLE kvtest PASSWORD '%s';\n" "$password" | "${psql[@]}" -d postgres || return 1
    if [ "$("${psql[@]}" -d postgres -c "SELECT 1 FROM pg_database WHERE datname='kvtest'")" != 1 ]; then
        "${psql[@]}" -d postgres -c "CREATE DATABASE kvtest OWNER kvtest" || return 1
    fi
    "${psql[@]}" -d kvtest -c "CREATE EXTENSION IF NOT EXISTS citext" || return 1

    cat >"$base/odbc.ini" <<INI
[KV_PG]
Description=Korvelan test database
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$port
Database=kvtest
ByteaAsLongVarBinary=1
UseServerSidePrepare=1
TextAsLongVarchar=0
UnknownsAsLongVarchar=0
MaxVarcharSize=40000
INI
    chmod 644 "$base/odbc.ini"

    export ODBCINI=$base/odbc.ini
    export KV_PG_DSN=KV_PG
    export KV_PG_USER=kvtest
    export KV_PG_PASSWORD=$password
    export KV_PG_HOST=127.0.0.1 KV_PG_PORT=$port KV_PG_PSQL=$bindir/psql
    echo "PostgreSQL test cluster on 127.0.0.1:$port (DSN KV_PG)"
}

kv_pg_stop() {
    [ -n "${KV_PG_STARTED:-}" ] || return 0
    local bindir
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
    local -a as=()
    [ "$(id -u)" = 0 ] && as=(runuser -u postgres --)
    "${as[@]}" "$bindir/pg_ctl" -D "$KV_PG_STARTED" -m fast -w stop >/dev/null 2>&1
}

kv_pg_setup

# Shared by scripts/run and scripts/startup-figure (sourced): the one run of a build folder, the
# stand-in with the demo store, and a demo session the program's automatic sign-in takes up.

demo_lib="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# claim_build_folder BUILD WHAT: makes sure that no other run uses BUILD (its program, its
# stand-in log and its data folder) and keeps it for this shell until it ends; otherwise says
# which run holds it and fails, having touched nothing of it.
claim_build_folder() {
    local build="$1" what="$2"
    mkdir -p "$build"
    exec {build_lock_fd}>>"$build/run.lock"
    if ! flock -n "$build_lock_fd"; then
        local holder
        holder="$(cat "$build/run.pid" 2>/dev/null || true)"
        echo "$what: another run already uses $build${holder:+ (process $holder)}: its program and stand-in are running." >&2
        echo "$what: use that one, close it first, or run with DALVENOR_RUN_BUILD_DIR set to another folder." >&2
        return 1
    fi
    echo "$$" >"$build/run.pid"
}

# port_in_use PORT: true when something listens on 127.0.0.1:PORT.
port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# start_standin PORT ORDERS INTERVAL LOG [STATE]: starts the stand-in as a coprocess (it ends when
# this shell ends) and waits until it listens. Sets standin_pid. A port already taken is reported
# before anything is written to LOG. With STATE the stand-in keeps its users, stores and their
# links, sessions and orders in that file, so that one stopped and started again
# (standin_command), or started by the next run, takes up where it stopped. Like the maker's
# server it hands out a new refresh token with each renewal and refuses the spent one.
start_standin() {
    local port="$1" orders="$2" interval="$3" log="$4" state="${5:-}"
    if port_in_use "$port"; then
        echo "port $port is already in use (a stand-in of another run?); choose another one with DALVENOR_DEMO_PORT" >&2
        return 1
    fi
    local args=(--port "$port" --demo --demo-orders "$orders" --demo-interval "$interval"
                --rotate-refresh-tokens)
    [[ -n "$state" ]] && args+=(--state-file "$state")
    standin_command="node testserver/server.js ${args[*]}"
    coproc STANDIN { exec node testserver/server.js "${args[@]}" --exit-with-stdin 2>"$log"; }
    standin_pid=$STANDIN_PID
    local line
    if ! read -r -t 30 line <&"${STANDIN[0]}"; then
        echo "the stand-in did not start (see $log):" >&2
        tail -n 5 "$log" >&2 || true
        return 1
    fi
}

# prepare_login_window DATA_FOLDER: the program starts at its login window, also when an earlier
# run left the automatic sign-in on.
prepare_login_window() {
    local data="$1"
    [[ -f "$data/appSettings.json" ]] || return 0
    node "$demo_lib/demo-settings.js" "$data/appSettings.json" --login-window ||
        echo "the program may sign in by itself" >&2
}

# choose_demo_style DATA_FOLDER NAME: the program draws its windows in the style set NAME
# ("default" or "dark") from its next start on; every other setting stays.
choose_demo_style() {
    local data="$1" name="$2"
    mkdir -p "$data"
    node "$demo_lib/demo-settings.js" "$data/appSettings.json" --style "$name"
}

# own_session_user DATA_FOLDER: prints the login ID the data folder signs in with by itself (the
# settings say auto-login for it and its session token waits in the credential file), if any.
own_session_user() {
    local data="$1" user name
    [[ -f "$data/appSettings.json" ]] || return 0
    user="$(node "$demo_lib/demo-settings.js" "$data/appSettings.json" --signs-in-as 2>/dev/null)" || return 0
    [[ -n "$user" ]] || return 0
    name="$(printf '%s' "$user" | sha256sum | cut -c1-32)"
    [[ -s "$data/credentials/$name" ]] && printf '%s' "$user"
    return 0
}

# prepare_demo_session BASE CA DATA_FOLDER: signs in once as the demo user and leaves the session
# for the program's automatic sign-in: the settings say "auto-login" and the session token waits
# in the credential file (the password is never stored). Every other setting stays as the
# program left it.
prepare_demo_session() {
    local base="$1" ca="$2" data="$3"
    mkdir -p "$data"
    local digest reply token credentials name
    digest="$(printf '%s' 'pass1234!' | sha256sum | cut -d' ' -f1)"
    reply="$(curl -s --cacert "$ca" -H 'Content-Type: application/json' "$base/graphql" \
        -d "{\"operationName\":\"loginUser\",\"query\":\"mutation loginUser(\$loginId: String!, \$password: String!) { loginUser(loginId: \$loginId, password: \$password) { refreshToken } }\",\"variables\":{\"loginId\":\"store01\",\"password\":\"$digest\"}}")"
    if ! token="$(printf '%s' "$reply" | node -e '
        let text = "";
        process.stdin.on("data", (chunk) => (text += chunk));
        process.stdin.on("end", () => {
            const token = JSON.parse(text).data.loginUser.refreshToken;
            if (typeof token !== "string" || !token) process.exit(1);
            process.stdout.write(token);
        });' 2>/dev/null)"; then
        echo "the demo sign-in failed; the program starts at its login window" >&2
        return 0
    fi
    credentials="$data/credentials"
    mkdir -p "$credentials"
    chmod 700 "$credentials"
    name="$(printf '%s' store01 | sha256sum | cut -c1-32)"
    (umask 077 && printf '%s' "$token" >"$credentials/$name")
    node "$demo_lib/demo-settings.js" "$data/appSettings.json" store01 ||
        echo "the program starts at its login window" >&2
}

# run_in_demo_home HOME PROGRAM [ARGS...]: runs PROGRAM with every per-user folder of the desktop's
# base-directory rules inside HOME: its data (the program's files), its configuration (the
# autostart entry "자동 실행" writes, Qt's own settings file that the file dialogs write), its
# cache and its state. A demo run so leaves the user's own files alone. The session bus is left
# out: the session token is in the file store, never in a desktop keyring.
run_in_demo_home() {
    local home="$1"
    shift
    mkdir -p "$home/config" "$home/cache" "$home/state"
    env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" "$@"
}

# Shared by scripts/run and scripts/startup-figure (sourced): the stand-in with the demo store,
# and a demo session the program's automatic sign-in takes up.

# start_standin PORT ORDERS INTERVAL LOG: starts the stand-in as a coprocess (it ends when this
# shell ends) and waits until it listens. Sets standin_pid.
start_standin() {
    local port="$1" orders="$2" interval="$3" log="$4"
    coproc STANDIN { exec node testserver/server.js --port "$port" --demo --demo-orders "$orders" \
        --demo-interval "$interval" --exit-with-stdin 2>"$log"; }
    standin_pid=$STANDIN_PID
    local line
    if ! read -r -t 30 line <&"${STANDIN[0]}"; then
        echo "the stand-in did not start (see $log)" >&2
        return 1
    fi
}

# prepare_demo_session BASE CA DATA_FOLDER: signs in once as the demo user and leaves the session
# for the program's automatic sign-in: the settings say "auto-login" and the session token waits
# in the credential file (the password is never stored).
prepare_demo_session() {
    local base="$1" ca="$2" data="$3"
    mkdir -p "$data"
    local digest reply token credentials name
    digest="$(printf '%s' 'pass1234!' | sha256sum | cut -d' ' -f1)"
    reply="$(curl -s --cacert "$ca" -H 'Content-Type: application/json' "$base/graphql" \
        -d "{\"operationName\":\"loginUser\",\"query\":\"mutation loginUser(\$loginId: String!, \$password: String!) { loginUser(loginId: \$loginId, password: \$password) { refreshToken } }\",\"variables\":{\"loginId\":\"store01\",\"password\":\"$digest\"}}")"
    token="$(printf '%s' "$reply" | python3 -c 'import json,sys; print(json.load(sys.stdin)["data"]["loginUser"]["refreshToken"])')"
    credentials="$data/credentials"
    mkdir -p "$credentials"
    chmod 700 "$credentials"
    name="$(printf '%s' store01 | sha256sum | cut -c1-32)"
    (umask 077 && printf '%s' "$token" >"$credentials/$name")
    python3 - "$data/appSettings.json" <<'PY'
import json, os, sys
path = sys.argv[1]
settings = {}
if os.path.exists(path):
    try:
        settings = json.load(open(path, encoding="utf-8"))
    except ValueError:
        settings = {}
user = settings.setdefault("user", {})
user.update({"account-created": True, "auto-login": True, "user-id": "store01"})
user.pop("user-password", None)
json.dump(settings, open(path, "w", encoding="utf-8"), ensure_ascii=False, indent=4)
PY
}

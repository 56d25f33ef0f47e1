#!/usr/bin/env bash
# Makes the stand-in server's test certificates in certs/ when they are missing:
#   ca.pem / ca.key          the test CA the client trusts through its CA-file setting
#   server.pem / server.key  the server certificate for 127.0.0.1 and localhost, signed by the CA
#   other-ca.pem             an unrelated CA, for tests that expect the server to be refused
#   wronghost.pem / .key     a certificate of the test CA for another host name only
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p certs
cd certs
# Several servers may start at once on a fresh tree: one makes the files, the others wait.
exec 9>.lock
flock 9
if [[ -s ca.pem && -s server.pem && -s server.key && -s other-ca.pem && -s wronghost.pem ]]; then
    exit 0
fi
umask 077
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
    -subj "/CN=Dalvenor Test CA" -keyout "$tmp/ca.key" -out "$tmp/ca.pem" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    >/dev/null 2>&1

openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=127.0.0.1" \
    -keyout "$tmp/server.key" -out "$tmp/server.csr" >/dev/null 2>&1
cat > "$tmp/server.ext" <<EXT
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT
openssl x509 -req -in "$tmp/server.csr" -CA "$tmp/ca.pem" -CAkey "$tmp/ca.key" \
    -CAcreateserial -days 3650 -sha256 -extfile "$tmp/server.ext" -out "$tmp/server.pem" \
    >/dev/null 2>&1

openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
    -subj "/CN=Dalvenor Unrelated CA" -keyout "$tmp/other-ca.key" -out "$tmp/other-ca.pem" \
    -addext "basicConstraints=critical,CA:TRUE" >/dev/null 2>&1

openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=wrong.invalid" \
    -keyout "$tmp/wronghost.key" -out "$tmp/wronghost.csr" >/dev/null 2>&1
sed 's/^subjectAltName=.*/subjectAltName=DNS:wrong.invalid/' "$tmp/server.ext" > "$tmp/wronghost.ext"
openssl x509 -req -in "$tmp/wronghost.csr" -CA "$tmp/ca.pem" -CAkey "$tmp/ca.key" \
    -CAcreateserial -days 3650 -sha256 -extfile "$tmp/wronghost.ext" -out "$tmp/wronghost.pem" \
    >/dev/null 2>&1

chmod 644 "$tmp/ca.pem" "$tmp/server.pem" "$tmp/other-ca.pem" "$tmp/wronghost.pem"
chmod 600 "$tmp/server.key" "$tmp/ca.key" "$tmp/wronghost.key"
mv "$tmp/ca.pem" "$tmp/ca.key" "$tmp/server.pem" "$tmp/server.key" "$tmp/other-ca.pem" \
    "$tmp/wronghost.pem" "$tmp/wronghost.key" .

#!/usr/bin/env bash
# quorvel-cli ler-memorial on a memorial of 14 MB with 120 MB of address
# space: exit 2 with the reason, not an abort.
#   out_of_memory.sh QUORVEL_CLI FOLDER
set -euo pipefail
cli="$1"
memorial="$2/memorial_grande.txt"
leg="deste, segue confrontando com Fazenda Santa Rita, com azimute de 45°31'07\" e distância de 99,99 m, até o vértice M-105; "
{
    printf 'Inicia-se a descrição deste perímetro no vértice M-104; '
    for _ in $(seq 1000); do printf '%s' "$leg"; done
} >"$memorial.part"
for _ in $(seq 115); do cat "$memorial.part"; done >"$memorial"
rm "$memorial.part"
set +e
error="$( (ulimit -v 120000; "$cli" ler-memorial "$memorial") 2>&1 >/dev/null)"
code=$?
set -e
rm "$memorial"
if [[ $code -ne 2 || "$error" != *"não há memória suficiente"* ]]; then
    echo "exit $code, stderr: $error" >&2
    exit 1
fi

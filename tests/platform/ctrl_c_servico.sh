#!/bin/sh
# ctrl_c_servico.sh SERVICE EMULATOR...: the service program on an embedded installation, ended by Ctrl+C on its
# console (Wine turns SIGINT on its process into the console's Ctrl+C event), ends cleanly as SIGTERM ends it on
# Linux: "Encerrando..." in its activity and exit code 0.
set -e
servico="$1"
shift
pasta="$(mktemp -d)"
trap 'rm -rf "$pasta"' EXIT
printf '[Banco]\nPastaDados=%s/dados\n[Servico]\nVerificarInternet=0\n' "Z:$pasta" >"$pasta/talvora.ini"
"$@" "$servico" --settings "Z:$pasta/talvora.ini" install
"$@" "$servico" --settings "Z:$pasta/talvora.ini" >"$pasta/saida" 2>&1 &
processo=$!
for _ in $(seq 120); do
    grep -q "em execu" "$pasta/saida" 2>/dev/null && break
    sleep 0.5
done
grep -q "em execu" "$pasta/saida" || { cat "$pasta/saida"; echo "o serviço não entrou em execução"; exit 1; }
kill -INT "$processo"
codigo=0
wait "$processo" || codigo=$?
cat "$pasta/saida"
[ "$codigo" -eq 0 ] || { echo "código de saída $codigo"; exit 1; }
grep -q "Encerrando" "$pasta/saida" || { echo "sem Encerrando..."; exit 1; }

#!/bin/sh
# gerenciador_servico.sh WINEPREFIX SERVICE scripts/wine.sh TOOLCHAIN: the service registered with Wine's service
# manager, started and stopped through it, ends as SIGTERM ends it on Linux: the manager reports it stopped with
# exit code 0, the process is gone and its log file ends with "Encerrando..." after "Serviço em execução". Runs in a
# Wine prefix of its own: the session is ended at the end, which would end other tests' programs.
set -e
export WINEPREFIX="$1"
servico="$2"
shift 2
toolchain="$2"
nativo() { printf 'Z:%s' "$1" | tr / '\\'; }
falha() { echo "$*" >&2; [ -f "$pasta/voduda_talvorad.log" ] && cat "$pasta/voduda_talvorad.log" >&2; exit 1; }

pasta="$(mktemp -d)"
trap '"$@" "$servico" service remove >/dev/null 2>&1 || true; wineserver -k 2>/dev/null || true; rm -rf "$pasta"' EXIT
"$@" cmd /c ver >/dev/null 2>&1 # makes the prefix on first use
# The service manager starts services with the system's environment as it was when the session began, not its
# caller's: the toolchain's DLLs and plugins must be found through it.
ambiente='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
"$@" reg add "$ambiente" /v PATH /t REG_EXPAND_SZ /d "%SystemRoot%\\system32;%SystemRoot%;$(nativo "$toolchain/bin")" \
    /f >/dev/null
"$@" reg add "$ambiente" /v QT_PLUGIN_PATH /t REG_SZ /d "$(nativo "$toolchain/plugins")" /f >/dev/null
# Wine ends a session's services once its last program has ended; Windows keeps them. A persistent server keeps
# them for the whole test, as Windows would, and its new session reads the environment above.
wineserver -k
wineserver -p

configuracao="$(nativo "$pasta/talvora.ini")"
printf '[Banco]\nPastaDados=%s\n[Servico]\nVerificarInternet=0\n' "$(nativo "$pasta/dados")" >"$pasta/talvora.ini"
"$@" "$servico" --settings "$configuracao" install >/dev/null
"$@" "$servico" --settings "$configuracao" service install || falha "service install falhou"
"$@" "$servico" --settings "$configuracao" service start || falha "service start falhou"
for _ in $(seq 120); do
    grep -q "Serviço em execução" "$pasta/voduda_talvorad.log" 2>/dev/null && break
    sleep 0.5
done
grep -q "Serviço em execução" "$pasta/voduda_talvorad.log" 2>/dev/null || falha "o serviço não entrou em execução"
"$@" "$servico" --settings "$configuracao" service stop || falha "service stop falhou"

estado="$("$@" sc query VodudaTalvora | tr -d '\r')"
echo "$estado"
echo "$estado" | grep -q "STATE *: 1 *STOPPED" || falha "o gerenciador não diz parado"
echo "$estado" | grep -q "WIN32_EXIT_CODE *: 0 " || falha "o serviço não terminou com 0"
# A zombie keeps no command line: only a living process matches.
! pgrep -f "$pasta.*service run" >/dev/null || falha "o processo do serviço continua vivo"
cat "$pasta/voduda_talvorad.log"
tail -n 1 "$pasta/voduda_talvorad.log" | grep -q "Encerrando" || falha "o registro não termina em Encerrando..."

#!/bin/sh
# gerenciador_servico.sh WINEPREFIX SERVICE scripts/wine.sh TOOLCHAIN: the service registered with Wine's service
# manager, started and stopped through it while a send is under way, ends as SIGTERM ends it on Linux: the send
# finishes and its row is marked sent with the gateway's id, the manager reports the service stopped with exit code
# 0, the process is gone and its log file shows the send and then ends with "Encerrando...". The gateway is a fake
# Evolution API (gateway_lento.py) that answers the send only after 6 s. Runs in a Wine prefix of its own: the
# session is ended at the end, which would end other tests' programs.
set -e
export WINEPREFIX="$1"
servico="$2"
shift 2
toolchain="$2"
aqui="$(cd "$(dirname "$0")" && pwd)"
nativo() { printf 'Z:%s' "$1" | tr / '\\'; }
falha() { echo "$*" >&2; [ -f "$pasta/voduda_talvorad.log" ] && cat "$pasta/voduda_talvorad.log" >&2; exit 1; }

pasta="$(mktemp -d)"
gateway=""
trap '"$@" "$servico" service remove >/dev/null 2>&1 || true; wineserver -k 2>/dev/null || true
      [ -z "$gateway" ] || kill "$gateway" 2>/dev/null || true; rm -rf "$pasta"' EXIT
python3 "$aqui/gateway_lento.py" "$pasta" 6 &
gateway=$!
for _ in $(seq 50); do [ -f "$pasta/porta" ] && break; sleep 0.1; done
[ -f "$pasta/porta" ] || falha "o gateway falso não abriu sua porta"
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
{
    printf '[Banco]\nPastaDados=%s\n' "$(nativo "$pasta/dados")"
    printf '[Servico]\nVerificarInternet=0\nIntervaloFilaMs=200\nIntervaloInternetMs=200\n'
    printf 'ChaveCrypt=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU\n'
} >"$pasta/talvora.ini"
"$@" "$servico" --settings "$configuracao" install >/dev/null
"$@" "$servico" --settings "$configuracao" parameters --gateway 2 --endpoint "http://127.0.0.1:$(cat "$pasta/porta")" \
    --token k-123 --instance loja --area-code 82 >/dev/null || falha "parameters falhou"
sqlite3 "$pasta/dados/QN_Principal.db" "Insert Into QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Mensagem, Rotina_Origem,
    Data_Agendado) Values ('1', '5582999990000@c.us', 'Pedido pronto', 'Msg1', '2000-01-01 00:00:00.000')"
"$@" "$servico" --settings "$configuracao" service install || falha "service install falhou"
"$@" "$servico" --settings "$configuracao" service start || falha "service start falhou"
for _ in $(seq 120); do
    grep -q "Serviço em execução" "$pasta/voduda_talvorad.log" 2>/dev/null && break
    sleep 0.5
done
grep -q "Serviço em execução" "$pasta/voduda_talvorad.log" 2>/dev/null || falha "o serviço não entrou em execução"
for _ in $(seq 200); do
    grep -q "^POST" "$pasta/envios" 2>/dev/null && break
    sleep 0.1
done
grep -q "^POST /message/sendText/loja apikey=k-123$" "$pasta/envios" 2>/dev/null || falha "o envio não chegou ao gateway"
grep -q "Pedido pronto" "$pasta/envios" || falha "o envio não levou a mensagem: $(cat "$pasta/envios")"
# The stop arrives while the gateway still holds the send (6 s: a Wine program starts in one or two).
! grep -q "^respondido$" "$pasta/envios" || falha "o gateway respondeu antes do pedido de parada"
"$@" "$servico" --settings "$configuracao" service stop || falha "service stop falhou"
grep -q "^respondido$" "$pasta/envios" || falha "o serviço parou antes de o gateway responder"

estado="$("$@" sc query VodudaTalvora | tr -d '\r')"
echo "$estado"
echo "$estado" | grep -q "STATE *: 1 *STOPPED" || falha "o gerenciador não diz parado"
echo "$estado" | grep -q "WIN32_EXIT_CODE *: 0 " || falha "o serviço não terminou com 0"
# A zombie keeps no command line: only a living process matches.
! pgrep -f "$pasta.*service run" >/dev/null || falha "o processo do serviço continua vivo"
cat "$pasta/voduda_talvorad.log"
tail -n 1 "$pasta/voduda_talvorad.log" | grep -q "Encerrando" || falha "o registro não termina em Encerrando..."
linha="$(sqlite3 "$pasta/dados/QN_Principal.db" "Select ID_Msg || '|' || Coalesce(Envio_Iniciado, '') From QN_Whatsapp_Fila")"
[ "$linha" = "3EB0LENTO|" ] || falha "o registro não foi marcado enviado: $linha"
# The send's line, then the end.
grep -e "Enviado: registro .*id 3EB0LENTO" -e "Encerrando" "$pasta/voduda_talvorad.log" | sed 's/^.*\(Enviado\|Encerrando\).*$/\1/' |
    tr '\n' ' ' | grep -qx "Enviado Encerrando " || falha "o envio não terminou antes de Encerrando..."

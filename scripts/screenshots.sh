#!/bin/sh
# Pictures of the desktop program for the README, from the real program under Xvfb: the network chooser, each
# tab of the operator's window and the test panel, on a demonstration installation whose gateway is the local
# sandbox. Writes docs/*.png. Needs xvfb, xdotool and imagemagick (installed when missing) and a build.
set -e
cd "$(dirname "$0")/.."
for p in Xvfb xdotool import; do
    command -v "$p" >/dev/null || {
        SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
        $SUDO apt-get install -y --no-install-recommends xvfb xdotool imagemagick x11-utils
        break
    }
done
PROGRAMA=${PROGRAMA:-$(pwd)/build/src/desktop/voduda_talvora}
DAEMON=${DAEMON:-$(pwd)/build/src/daemon/voduda_talvorad}
SANDBOX=${SANDBOX:-$(pwd)/build/tools/sandbox-gateway/voduda_sandbox_gateway}
[ -x "$PROGRAMA" ] && [ -x "$DAEMON" ] && [ -x "$SANDBOX" ] ||
    cmake --build build --target voduda_talvora voduda_talvorad voduda_sandbox_gateway
RAIZ=$(mktemp -d)
PORTA=${SCREENSHOT_PORT:-8098}
TELA=${SCREENSHOT_DISPLAY:-:97}
mkdir -p docs "$RAIZ/dados"

Xvfb "$TELA" -screen 0 1024x700x24 -nolisten tcp &
XVFB=$!
"$SANDBOX" --port "$PORTA" --apikey demo-key --ticket-token demo-token >/dev/null 2>&1 &
SANDBOX_PID=$!
PROGRAMA_PID=""
trap 'kill $PROGRAMA_PID $SANDBOX_PID $XVFB 2>/dev/null; rm -rf "$RAIZ"' EXIT INT TERM
export DISPLAY="$TELA" QT_QPA_PLATFORM=xcb
sleep 1

CHAVE="ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTU"
cat >"$RAIZ/talvora.ini" <<INI
[Servico]
ChaveCrypt="$CHAVE"
VerificarInternet=0
IntervaloFilaMs=1500
[Banco]
PastaDados=$RAIZ/dados
ArquivoChave=$RAIZ/chave-usuario
ArquivoUltimaConexao=$RAIZ/Conexao.ini
[Console]
FoneTeste=5582999990001
INI
"$DAEMON" --settings "$RAIZ/talvora.ini" install >/dev/null
"$DAEMON" --settings "$RAIZ/talvora.ini" parameters --gateway 2 --endpoint "http://127.0.0.1:$PORTA" \
    --token demo-key --instance loja-demo --area-code 82 --window-start 08:00 --window-end 23:59 >/dev/null
sqlite3 "$RAIZ/dados/QN_Principal.db" <<SQL
Insert Into QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Nome_Contato, Mensagem, Rotina_Origem, Data_Agendado, Prioridade)
Values ('1', '5582999990001@c.us', 'Ana Lima', 'Olá Ana, seu pedido 1042 foi separado.', 'Msg1', datetime('now','localtime','-3 minute'), 1),
       ('1', '5582999990002@c.us', 'Bruno Reis', 'Bruno, sua garantia vence na sexta-feira.', 'Msg1', datetime('now','localtime','-2 minute'), 1),
       ('1', '5582999990004@c.us', 'Carla Souza', 'Carla, o orçamento 311 está pronto.', 'Msg1', datetime('now','localtime','-1 minute'), 1),
       ('1', '5582999990005@c.us', 'Davi Melo', 'Davi, sua encomenda chegou à loja.', 'Msg1', datetime('now','localtime','-1 minute'), 2),
       ('1', '5582999990006@c.us', 'Eva Rocha', 'Eva, lembrete da consulta de amanhã às 9h.', 'Msg1', datetime('now','localtime','-1 minute'), 2);
Insert Into QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Nome_Contato, Mensagem, Rotina_Origem, Data_Agendado, Prioridade, Tentativas_Envio)
Values ('1', '5582999990010@c.us', 'Igor Santos', 'Igor, sua nota fiscal está disponível.', 'Msg1', strftime('%Y-%m-%d %H:%M:%f','now','localtime','+4 minute'), 1, 1);
Insert Into QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Nome_Contato, Mensagem, Rotina_Origem, Data_Agendado, Prioridade, Erro)
Values ('1', '55829999A0007@c.us', 'Fábio Nunes', 'Fábio, seu boleto vence hoje.', 'Msg1', datetime('now','localtime','-9 minute'), 1, 'Erro número inválido: 55829999A0007@c.us'),
       ('2', '5582999990008@c.us', 'Gina Alves', 'Segue a nota fiscal', 'Arq1', datetime('now','localtime','-8 minute'), 1, 'Erro Arquivo não encontrado: /srv/notas/8811.pdf'),
       ('1', '5582999990009@c.us', 'Hugo Prado', 'Hugo, seu pedido saiu para entrega.', 'Msg1', datetime('now','localtime','-7 minute'), 1, 'Erro 400: número sem WhatsApp');
SQL
sqlite3 "$RAIZ/dados/M7_Real.db" <<SQL
Insert Into Cli_For (Ordem, Codigo, Nome, Fone_1, Fone_2, Inativo) Values
  (21, 1021, 'Ana Lima', '82999990001', '', 0), (22, 1022, 'Bruno Reis', '', '8233334444', 0),
  (23, 1023, 'Carla Souza', '82999990004', '8233335555', 0), (24, 1024, 'Davi Melo', '', '', 0);
Insert Into Cli_For_Contatos (Ordem_Cli_For, Nome, Telefone) Values (24, 'Celular', '82 99999-0005'), (23, 'Loja', '82-3333-6666');
SQL

ESPERA_JANELA() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
FOTO() { sleep "${2:-0.6}"; import -window "$JANELA" "docs/$1.png"; }

# The chooser: SQL Server networks from the list.
cat >"$RAIZ/escolha.ini" <<INI
[Banco]
Backend=sqlserver
ArquivoRedes=$RAIZ/ArqID7.txt
ArquivoUltimaConexao=$RAIZ/Conexao.ini
ArquivoChave=$RAIZ/chave-usuario
DeslocamentoSenha=3
[ConnectTo]
MATRIZ=DBMSSOCN,192.168.0.10,1433
INI
cat >"$RAIZ/ArqID7.txt" <<LISTA
<CONEXAO><Tipo>SQL</Tipo><Servidor>MATRIZ</Servidor><Usuario>talvora</Usuario><Senha>çvhqkd</Senha><Descricao>Matriz - Centro</Descricao></CONEXAO>
<CONEXAO><Servidor>192.168.0.20,1433</Servidor><Descricao>Filial Farol</Descricao></CONEXAO>
<CONEXAO><Servidor>srv-deposito\\ERP</Servidor><Descricao>Depósito Tabuleiro</Descricao></CONEXAO>
LISTA
VODUDA_TALVORA_SETTINGS="$RAIZ/escolha.ini" "$PROGRAMA" 2>/dev/null &
PROGRAMA_PID=$!
sleep 2.5
JANELA=$(xdotool search --sync --onlyvisible --class voduda_talvora | tail -1)
import -window root -crop 722x436+151+132 docs/escolha-rede.png
kill $PROGRAMA_PID; wait $PROGRAMA_PID 2>/dev/null || true

# The operator's window on the embedded installation. Without a tray on this display it is minimised, which a
# display without a window manager leaves on screen.
VODUDA_TALVORA_SETTINGS="$RAIZ/talvora.ini" "$PROGRAMA" 2>/dev/null &
PROGRAMA_PID=$!
JANELA=$(ESPERA_JANELA "Viruze API Talvora")
xdotool windowmap "$JANELA" windowfocus --sync "$JANELA"
sleep 9
ABA() { xdotool mousemove --window "$JANELA" "$1" 54 click 1; }
FOTO proximo-envio
ABA 166
xdotool mousemove --window "$JANELA" 60 86 click 1   # "Listar Contatos"
FOTO gerar-contatos 1
ABA 252
xdotool mousemove --window "$JANELA" 60 90 click 1   # the first failed row: its whole error below the list
FOTO erros
ABA 326
FOTO parametros
ABA 55
xdotool key ctrl+t
sleep 0.5
xdotool mousemove --window "$JANELA" 672 322 click 1  # "Teste Manual"
sleep 0.5
xdotool mousemove --window "$JANELA" 260 45 click --repeat 2 1  # "Fone": the test number
FOTO painel-teste
echo "docs/: escolha-rede.png proximo-envio.png gerar-contatos.png erros.png parametros.png painel-teste.png"

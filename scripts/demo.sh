#!/bin/sh
# Demonstration on the embedded database: installs what is missing, builds the two programs it runs, creates an
# installation whose gateway is the local sandbox, queues a few messages and one sale, runs the service and shows
# the messages arriving at the sandbox and the rows marked sent. Everything stays under ./demo (removed on the
# next run). DEMO_SKIP_BUILD=1 runs it again without installing or building; DEMO_PORT sets the sandbox's port.
set -e
cd "$(dirname "$0")/.."
etapa() { printf '\n== %s\n' "$*"; }

if [ "${DEMO_SKIP_BUILD:-0}" != 1 ]; then
    etapa "Dependências (instala só o que falta)"
    scripts/install-deps.sh
    etapa "Compilando o serviço e o gateway de teste (só o que a demonstração executa)"
    inicio=$(date +%s)
    scripts/build.sh voduda_talvorad voduda_sandbox_gateway
    duracao=$(($(date +%s) - inicio))
    echo "Compilação concluída em $((duracao / 60)) min $((duracao % 60)) s."
fi

RAIZ=$(pwd)/demo
DAEMON=$(pwd)/build/src/daemon/voduda_talvorad
SANDBOX=$(pwd)/build/tools/sandbox-gateway/voduda_sandbox_gateway
PORTA=${DEMO_PORT:-8099}
rm -rf "$RAIZ" && mkdir -p "$RAIZ/dados" "$RAIZ/arquivos"

# A fresh cipher key for this installation (94 characters of upper-case letters, digits and one blank),
# quoted so the blank is kept wherever it falls.
CHAVE="$(LC_ALL=C tr -dc 'A-Z0-9' </dev/urandom | head -c 93)"
BRANCO=$(($(od -An -N1 -tu1 </dev/urandom) % 94))
CHAVE="$(printf '%s' "$CHAVE" | head -c "$BRANCO") $(printf '%s' "$CHAVE" | tail -c +$((BRANCO + 1)))"
etapa "Instalação de demonstração em $RAIZ"
cat >"$RAIZ/talvora.ini" <<INI
[Servico]
ChaveCrypt="$CHAVE"
; The sandbox runs on this machine: sending does not wait for internet checks.
VerificarInternet=0
[Banco]
Backend=embutido
PastaDados=$RAIZ/dados
ArquivoChave=$RAIZ/chave-usuario
INI

"$DAEMON" --settings "$RAIZ/talvora.ini" install
"$DAEMON" --settings "$RAIZ/talvora.ini" parameters --gateway 2 --endpoint "http://127.0.0.1:$PORTA" \
    --token demo-key --instance loja-demo --area-code 82

# The sale receipt that scheduler 1 sends as a PDF (report 1 of the repository).
"$DAEMON" --settings "$RAIZ/talvora.ini" report import packaging/relatorios/recibo-venda.json --folder Vendas \
    --name "Recibo de venda"

echo "Fila: duas mensagens de texto, um PDF e uma venda para o agendador."
printf '%%PDF-1.4\n%% Pedido 1042 - demonstração\n' >"$RAIZ/arquivos/pedido-1042.pdf"
# What the ERP would write: text and file messages on three sending sessions, and one sale for the
# sales-event scheduler 1, whose message goes out with the sale's receipt (its watermark an hour before the sale).
sqlite3 "$RAIZ/dados/QN_Principal.db" <<SQL
Insert Into QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Nome_Contato, Mensagem, Rotina_Origem, Data_Agendado)
Values ('1', '5582999990001@c.us', 'Ana', 'Olá Ana, seu pedido 1042 foi separado.', 'Msg1', datetime('now','localtime','-1 minute')),
       ('2', '5582999990002@c.us', 'Bruno', 'Bruno, sua garantia vence na sexta-feira.', 'Msg1', datetime('now','localtime','-1 minute')),
       ('3', '5582999990001@c.us', 'Ana', 'Segue o pedido em PDF', 'Arq1', datetime('now','localtime','-1 minute'));
Update QN_Whatsapp_Fila Set Resposta = '$RAIZ/arquivos/pedido-1042.pdf' Where Rotina_Origem = 'Arq1';
Insert Into QN_Whatsapp_Auto_Agendar (Rotina_Origem, Data_Hora, Prioridade, Inativo)
Values ('M7Mov1', strftime('%Y-%m-%d %H:%M:%f','now','localtime','-1 hour'), 1, 0);
Insert Into QN_Whatsapp_Auto_Agendar_M7Mov (Modo, Ordem_Filial, Ordem_Operacao, ID, Mensagem, ID_Relatorio)
Values (0, 1, 10, 4, 'Obrigado pela compra <SEQUENCIA> na <NOME_LOJA>, <NOME_CLIENTE>: <VALOR_MOVIMENTO> em <DATA_FINANCEIRO>.', 1);
SQL
sqlite3 "$RAIZ/dados/M7_Real.db" <<SQL
Insert Into Filiais (Ordem, Nome) Values (1, 'Loja Centro');
Insert Into Cli_For (Ordem, Nome) Values (7, 'Carla Souza');
Insert Into Cli_For_Contatos (Ordem_Cli_For, Nome, Telefone) Values (7, 'WhatsApp', '82999990003');
Insert Into Movimento (Ordem, Ordem_Filial, Sequencia, Ordem_Cli_For, Ordem_Operacao, Data_Efetivado_Financeiro, Data_Efetivado_Estoque, Preco_Final_Somado)
Values (501, 1, 1042, 7, 10, strftime('%Y-%m-%d %H:%M:%f','now','localtime','-5 minutes'), strftime('%Y-%m-%d %H:%M:%f','now','localtime','-5 minutes'), 1234.5);
SQL
sqlite3 "$RAIZ/dados/QN_Principal.db" "Update QN_Whatsapp_Auto_Agendar_M7Mov Set Modo = 1"

etapa "Serviço em execução (Ctrl+C encerra a demonstração)"
"$SANDBOX" --port "$PORTA" --apikey demo-key --ticket-token demo-token &
SANDBOX_PID=$!
"$DAEMON" --settings "$RAIZ/talvora.ini" 2>"$RAIZ/servico.log" &
DAEMON_PID=$!
parar() { kill $DAEMON_PID $SANDBOX_PID 2>/dev/null || true; wait 2>/dev/null || true; }
trap parar EXIT
trap 'exit 130' INT TERM

echo "Serviço iniciado (registro em $RAIZ/servico.log). Aguardando as mensagens (uma a cada 10 s)..."
for i in $(seq 1 90); do
    sleep 2
    PENDENTES=$(sqlite3 "$RAIZ/dados/QN_Principal.db" \
        "Select Count(*) From QN_Whatsapp_Fila Where (Data_Enviado Is Null Or Data_Enviado = '') And (Erro Is Null Or Erro = '')")
    TOTAL=$(sqlite3 "$RAIZ/dados/QN_Principal.db" "Select Count(*) From QN_Whatsapp_Fila")
    [ "$PENDENTES" = 0 ] && [ "$TOTAL" -ge 4 ] && break
done
echo
echo "Fila ao final:"
sqlite3 -header -column "$RAIZ/dados/QN_Principal.db" \
    "Select Ordem, ID_Sessao, Rotina_Origem, Fone_Contato, Data_Enviado, ID_Msg, Erro From QN_Whatsapp_Fila"
ENVIADAS=$(sqlite3 "$RAIZ/dados/QN_Principal.db" "Select Count(*) From QN_Whatsapp_Fila Where Data_Enviado <> ''")
FALHAS=$(sqlite3 "$RAIZ/dados/QN_Principal.db" "Select Count(*) From QN_Whatsapp_Fila Where Erro <> ''")
parar
trap - EXIT INT TERM

etapa "Resumo"
cat <<RESUMO
Enviadas: $ENVIADAS de $TOTAL mensagens pelo gateway de teste (falhas: $FALHAS; pendentes: $PENDENTES).
O serviço e o gateway de teste já foram encerrados.

Arquivos (em $RAIZ):
  talvora.ini   configuração da instalação de demonstração
  dados/        banco embutido (QN_Principal.db, M7_Real.db, M7_Docs.db; abra com sqlite3)
  servico.log   registro de atividade do serviço

Repetir sem compilar:      DEMO_SKIP_BUILD=1 scripts/demo.sh
Estado da fila:            $DAEMON --settings $RAIZ/talvora.ini status
Serviço à mão:             $SANDBOX --port $PORTA --apikey demo-key --ticket-token demo-token &
                           $DAEMON --settings $RAIZ/talvora.ini
Encerrar o serviço à mão:  Ctrl+C; o gateway de teste: kill %1
RESUMO
[ "$PENDENTES" = 0 ]

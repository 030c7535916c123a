#!/bin/sh
# Demonstration on the embedded database: installs what is missing, builds the two programs it runs, creates an
# installation whose gateway is the local sandbox, queues a few messages and one sale, runs the service and shows
# the messages arriving at the sandbox and the rows marked sent. The sandbox also plays a customer: a command arrives
# through the service's webhook, is answered, and the answer's delivery and reading come back through it. Everything
# stays under ./demo (removed on the next run). DEMO_SKIP_BUILD=1 runs it again without installing or building;
# DEMO_PORT sets the sandbox's port, DEMO_WEBHOOK_PORT the service's webhook port.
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
PORTA_WEBHOOK=${DEMO_WEBHOOK_PORT:-8098}
rm -rf "$RAIZ" && mkdir -p "$RAIZ/dados" "$RAIZ/arquivos"

# A fresh cipher key for this installation (94 characters of upper-case letters, digits and one blank),
# quoted so the blank is kept wherever it falls.
CHAVE="$(LC_ALL=C tr -dc 'A-Z0-9' </dev/urandom | head -c 93)"
BRANCO=$(($(od -An -N1 -tu1 </dev/urandom) % 94))
CHAVE="$(printf '%s' "$CHAVE" | head -c "$BRANCO") $(printf '%s' "$CHAVE" | tail -c +$((BRANCO + 1)))"
# The webhook's secret: the last part of the address the Evolution API posts the events to.
SEGREDO="$(LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 32)"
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
[Webhook]
; Events of the Evolution API's instance loja-demo become rows of session 5.
Porta=$PORTA_WEBHOOK
Segredo=$SEGREDO
Instancias=loja-demo=5
INI

"$DAEMON" --settings "$RAIZ/talvora.ini" install
"$DAEMON" --settings "$RAIZ/talvora.ini" parameters --gateway 2 --endpoint "http://127.0.0.1:$PORTA" \
    --token demo-key --instance loja-demo --area-code 82

# The sale receipt that scheduler 1 sends as a PDF (report 1 of the repository, an 80 mm roll), the service-order
# sheet (report 2, A4) and the price list by product group (report 3, A4 with page numbers).
"$DAEMON" --settings "$RAIZ/talvora.ini" report import packaging/relatorios/recibo-venda.json --folder Vendas \
    --name "Recibo de venda"
"$DAEMON" --settings "$RAIZ/talvora.ini" report import packaging/relatorios/ordem-servico.json --folder Oficina \
    --name "Ordem de serviço"
"$DAEMON" --settings "$RAIZ/talvora.ini" report import packaging/relatorios/lista-precos.json --folder Vendas \
    --name "Lista de preços"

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
# The sale's items and PIX payment, product groups and a service order, in example tables the reports read.
sqlite3 "$RAIZ/dados/M7_Real.db" <packaging/relatorios/exemplo-erp.sql
"$DAEMON" --settings "$RAIZ/talvora.ini" report render 1 --param1 501 --out "$RAIZ/recibo-venda.pdf" >/dev/null
"$DAEMON" --settings "$RAIZ/talvora.ini" report render 2 --param1 77 --out "$RAIZ/ordem-servico.pdf" >/dev/null
"$DAEMON" --settings "$RAIZ/talvora.ini" report render 3 --out "$RAIZ/lista-precos.pdf" >/dev/null
echo "Relatórios de exemplo: $RAIZ/recibo-venda.pdf, $RAIZ/ordem-servico.pdf, $RAIZ/lista-precos.pdf"
sqlite3 "$RAIZ/dados/QN_Principal.db" "Update QN_Whatsapp_Auto_Agendar_M7Mov Set Modo = 1"

# A short conversation: the shop's commands, then messages a customer sent, written the way the receiving
# gateway writes them (Interpretar 1, no due time); the first ("horario") comes through the webhook instead, once
# the service runs. Each command is configured for its own session, so the answers are not held back by one
# session's pace.
sqlite3 "$RAIZ/dados/M7_Real.db" <<SQL
Insert Into Prod_Serv (Ordem, Codigo, Nome) Values (30, 1001, 'Caneta azul');
Insert Into Prod_Serv_Precos (Ordem_Prod_Serv, Ordem_Tabela_Preco, Preco) Values (30, 1, 4.5);
SQL
sqlite3 "$RAIZ/dados/QN_Principal.db" <<SQL
Insert Into QN_Filial_Geolocalizacao (Ordem_Filial, Latitude, Longitude) Values (1, '-9.6658', '-35.7353');
Insert Into QN_Whatsapp_Acao (Ordem, Tipo, Autenticar_Fone_Cliente) Values (1, 'T', 0), (2, 'S', 0), (3, 'R', 1), (4, 'L', 0), (5, 'R_B', 0);
Insert Into QN_Whatsapp_Acao_Comando (ID, Comando, Ordem_Whatsapp_Acao)
Values (5, 'HORARIO', 1), (6, 'PRECO', 2), (7, 'SOU', 3), (8, 'ONDE', 4), (9, 'FOTO', 5);
Insert Into QN_Whatsapp_Acao_Texto (Ordem_Whatsapp_Acao, Texto) Values (1, 'Atendemos de segunda a sábado, das 8h às 18h.');
Insert Into QN_Whatsapp_Acao_SQL (Ordem_Whatsapp_Acao, Comando_Select, Script, Script_Resposta)
Values (2, 1, 'Select P.Nome || '': R\$ '' || replace(printf(''%.2f'', PR.Preco), ''.'', '','') Registro
From M7_Real.Prod_Serv P Join M7_Real.Prod_Serv_Precos PR On PR.Ordem_Prod_Serv = P.Ordem
Where P.Codigo = <Valor> And PR.Ordem_Tabela_Preco = 1', '');
Insert Into QN_Whatsapp_Acao_Base64_Receber (Ordem_Whatsapp_Acao, Ordem_Filial, Indice_Destino, Mensagem, Campo_Busca)
Values (5, 1, 0, 'Foto do produto gravada, obrigado!', '');
Insert Into QN_Whatsapp_Fila (ID_Sessao, Fone_Contato, Nome_Contato, Mensagem, Rotina_Origem, Prioridade, Interpretar, Data_Agendado)
Values ('6', '5582999990003@c.us', 'Carla', 'preco#1001', NULL, 1, 1, NULL),
       ('7', '5582999990003@c.us', 'Carla', 'SOU', NULL, 1, 1, NULL),
       ('8', '5582999990003@c.us', 'Carla', 'onde#centro', NULL, 1, 1, NULL),
       ('9', '5582999990003@c.us', 'Carla', 'FOTO#1001', 'base64', 1, 1, NULL);
Insert Into QN_Whatsapp_Fila_Base64 (Ordem_Whatsapp_Fila, Tipo, Nome, Arquivo)
Values (last_insert_rowid(), 'image/png', 'caneta.png',
        'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==');
SQL

etapa "Serviço em execução (Ctrl+C encerra a demonstração)"
# The customer (Carla) writes "horario" to the instance loja-demo; the sandbox posts it once it knows the webhook.
"$SANDBOX" --port "$PORTA" --apikey demo-key --ticket-token demo-token --instance loja-demo \
    --customer 5582999990003 --customer-name Carla --say horario &
SANDBOX_PID=$!
"$DAEMON" --settings "$RAIZ/talvora.ini" 2>"$RAIZ/servico.log" &
DAEMON_PID=$!
parar() { kill $DAEMON_PID $SANDBOX_PID 2>/dev/null || true; wait 2>/dev/null || true; }
trap parar EXIT
trap 'exit 130' INT TERM

echo "Webhook: a instância loja-demo passa a enviar os eventos ao serviço (o segredo não aparece)."
# The sandbox may still be opening its port: "unreachable" (exit status 4) is tried again for a few seconds.
for i in $(seq 1 20); do
    SAIDA=0
    "$DAEMON" --settings "$RAIZ/talvora.ini" webhook set --url "http://127.0.0.1:$PORTA_WEBHOOK" \
        2>"$RAIZ/webhook.err" || SAIDA=$?
    [ "$SAIDA" != 4 ] && break
    sleep 0.5
done
if [ "$SAIDA" != 0 ]; then cat "$RAIZ/webhook.err" >&2; exit "$SAIDA"; fi

echo "Serviço iniciado (registro em $RAIZ/servico.log). Aguardando as mensagens e as respostas (uma a cada 10 s, o intervalo padrão)..."
for i in $(seq 1 150); do
    sleep 2
    PENDENTES=$(sqlite3 "$RAIZ/dados/QN_Principal.db" \
        "Select Count(*) From QN_Whatsapp_Fila Where (Data_Enviado Is Null Or Data_Enviado = '') And (Erro Is Null Or Erro = '')")
    TOTAL=$(sqlite3 "$RAIZ/dados/QN_Principal.db" "Select Count(*) From QN_Whatsapp_Fila")
    # The service adds these columns when it starts.
    LIDAS=$(sqlite3 "$RAIZ/dados/QN_Principal.db" \
        "Select Count(*) From QN_Whatsapp_Fila Where ID_Msg_Recebida <> '' And Data_Lida <> ''" 2>/dev/null || echo 0)
    [ "$PENDENTES" = 0 ] && [ "$TOTAL" -ge 9 ] && [ "$LIDAS" -ge 1 ] && break
done
echo
echo "Fila ao final:"
sqlite3 -header -column "$RAIZ/dados/QN_Principal.db" \
    "Select Ordem, ID_Sessao, Rotina_Origem, Fone_Contato, Data_Enviado, ID_Msg, Erro From QN_Whatsapp_Fila"
echo
echo "Recebida pelo webhook, respondida, entregue e lida:"
sqlite3 -header -column "$RAIZ/dados/QN_Principal.db" \
    "Select Ordem, ID_Sessao, Mensagem, Resposta, Data_Enviado, Data_Entregue, Data_Lida, Lida From QN_Whatsapp_Fila Where ID_Msg_Recebida <> ''"
echo
echo "Comandos recebidos e respostas:"
sqlite3 -header -column "$RAIZ/dados/QN_Principal.db" \
    "Select Ordem, Mensagem, Coalesce(Rotina_Origem, '') Rotina, Resposta, Ordem_Cli_For_Autenticar Cliente, Erro From QN_Whatsapp_Fila Where Interpretar = 1"
ENVIADAS=$(sqlite3 "$RAIZ/dados/QN_Principal.db" "Select Count(*) From QN_Whatsapp_Fila Where Data_Enviado <> ''")
FALHAS=$(sqlite3 "$RAIZ/dados/QN_Principal.db" "Select Count(*) From QN_Whatsapp_Fila Where Erro <> ''")
parar
trap - EXIT INT TERM

etapa "Resumo"
cat <<RESUMO
Enviadas: $ENVIADAS de $TOTAL mensagens pelo gateway de teste (falhas: $FALHAS; pendentes: $PENDENTES).
Recebidas pelo webhook e com a resposta lida pelo cliente: $LIDAS.
O serviço e o gateway de teste já foram encerrados.

Arquivos (em $RAIZ):
  talvora.ini   configuração da instalação de demonstração
  dados/        banco embutido (QN_Principal.db, M7_Real.db, M7_Docs.db; abra com sqlite3)
  servico.log   registro de atividade do serviço
  *.pdf         os relatórios de exemplo: recibo de venda (rolo de 80 mm), ordem de serviço e lista de preços

Repetir sem compilar:      DEMO_SKIP_BUILD=1 scripts/demo.sh
Estado da fila:            $DAEMON --settings $RAIZ/talvora.ini status
Webhook na Evolution API:  $DAEMON --settings $RAIZ/talvora.ini webhook show
Serviço à mão:             $SANDBOX --port $PORTA --apikey demo-key --ticket-token demo-token --instance loja-demo &
                           $DAEMON --settings $RAIZ/talvora.ini
Encerrar o serviço à mão:  Ctrl+C; o gateway de teste: kill %1
RESUMO
[ "$PENDENTES" = 0 ] && [ "$LIDAS" -ge 1 ]

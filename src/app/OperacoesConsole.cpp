/*
 * Carries out the operator's console actions against the running service and its connection. Each
 * action checks its input and asks for confirmation through Avisos where rows are lost for good.
 * It changes the queue through Conexao with the SQL Server or embedded statement that sql() picks,
 * and reports the outcome to the activity log or returns it as text. Mass updates go through
 * emLotes, which converts every ordem to a number before any row changes, then runs one IN-list
 * statement per kLote rows and reports progress after each. The test panel's route comes from the
 * service state's Indice_API_Destino, which the service fills when it reads its parameters.
 */
#include "app/OperacoesConsole.h"

#include "app/ServicoTalvora.h"
#include "app/TextoFalhaGateway.h"
#include "comum/Erro.h"
#include "comum/JsonDoPar.h"
#include "platform/InicioAutomatico.h"
#include "queue/ConferenciaLinha.h"
#include "schema/CondicoesFila.h"

#include <QLocale>

namespace talvora {

// Records a start-with-the-system failure in the store's failure register under the window
// handler's name, instead of showing a box; the first argument is always "0".
void OperacoesConsole::falhaInicioAutomatico(const QString& procedimento, const QString& mensagem) {
    servico_.armazem().RegistrarFalha(QStringLiteral("0"), QStringLiteral("Erro na procedure '%1'").arg(procedimento),
                                      mensagem);
}

void OperacoesConsole::Colocar(const QString& programa, const QString& configuracao) {
    // The return inside the catch keeps the success box from appearing after a logged failure.
    try {
        InicioAutomatico::registrar(programa, configuracao);
    } catch (const Erro& e) {
        falhaInicioAutomatico(QStringLiteral("BitBtn3Click"), e.mensagem());
        return;
    }
    avisos_.mostrar(QStringLiteral("Valor Gravado!"));
}

void OperacoesConsole::Tirar() {
    try {
        InicioAutomatico::remover();
    } catch (const Erro& e) {
        falhaInicioAutomatico(QStringLiteral("BitBtn4Click"), e.mensagem());
        return;
    }
    avisos_.mostrar(QStringLiteral("Valor Excluido!"));
}

namespace {

// Groups digits in the Brazilian Portuguese locale, so 1234567 prints as 1.234.567 in questions
// and activity lines.
QString quantidade(qint64 n) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

} // namespace

bool OperacoesConsole::ApagarTodaFila() {
    // The count only feeds the question; the activity line reports numRowsAffected of the delete
    // itself.
    QSqlQuery contagem =
        conexao_.executar(conexao_.sql(QStringLiteral(" Select Count(*) From QN_Principal..QN_Whatsapp_Fila "),
                                       QStringLiteral(" Select Count(*) From QN_Principal.QN_Whatsapp_Fila ")));
    // An empty result reads as 0 rows rather than failing.
    const qint64 linhas = contagem.next() ? contagem.value(0).toLongLong() : 0;
    if (!avisos_.perguntar(QStringLiteral("Apagar todas as linhas da fila (%1), as já enviadas incluídas? Elas não "
                                          "poderão ser recuperadas.")
                               .arg(quantidade(linhas)),
                           QStringLiteral("Atenção!"), Avisos::Padrao::Nao))
        return false;
    QSqlQuery apagar = conexao_.executar(conexao_.sql(QStringLiteral(" Delete From QN_Principal..QN_Whatsapp_Fila "),
                                                      QStringLiteral(" Delete From QN_Principal.QN_Whatsapp_Fila ")));
    registro_.adicionar(QStringLiteral("Fila apagada, linhas excluídas: %1").arg(quantidade(apagar.numRowsAffected())));
    return true;
}

// Every ordem is parsed before the first statement, so one bad value such as "12a" throws with
// nothing changed; a database error in a later batch leaves the earlier batches applied.
void OperacoesConsole::emLotes(const QStringList& ordens, const QString& sqlServer, const QString& sqlite,
                               const Progresso& progresso) {
    QList<qlonglong> numeros;
    numeros.reserve(ordens.size());
    for (const QString& ordem : ordens) {
        bool ok = false;
        numeros << ordem.toLongLong(&ok);
        if (!ok)
            throw Erro(QStringLiteral("registro inválido: %1").arg(ordem));
    }
    // Example: 600 ordens with kLote 250 give three statements of 250, 250 and 100 placeholders,
    // and progress reports 250, 500 and 600 of 600.
    for (qsizetype inicio = 0; inicio < numeros.size(); inicio += kLote) {
        const qsizetype fim = std::min(numeros.size(), inicio + kLote);
        QStringList marcadores;
        Parametros parametros;
        for (qsizetype i = inicio; i < fim; ++i) {
            // Placeholder names restart at :o0 in each batch; each parameter is stored under the
            // name without its leading colon.
            marcadores << QStringLiteral(":o%1").arg(i - inicio);
            parametros.push_back({marcadores.last().mid(1), numeros[i]});
        }
        // The statement text ends in "Ordem In ", so appending "(:o0,:o1,...)" completes the IN
        // list.
        conexao_.executar(conexao_.sql(sqlServer, sqlite) + QLatin1Char('(') + marcadores.join(QLatin1Char(',')) +
                              QLatin1Char(')'),
                          parametros);
        if (progresso)
            progresso(fim, numeros.size());
    }
}

std::optional<PaginaErros> OperacoesConsole::TentarReenvio(const QStringList& ordens, const Progresso& progresso) {
    try {
        // An empty selection is thrown as Erro, so it takes the same logging path as a database
        // failure.
        if (ordens.isEmpty())
            throw Erro(QStringLiteral("nenhum registro selecionado na lista de erros"));
        // A row tried again starts its attempts afresh, or a passing fault would fail it at once.
        emLotes(ordens,
                QStringLiteral(" Update QN_PRINCIPAL..QN_Whatsapp_Fila  Set Erro = null, Tentativas_Envio = 0 "
                               "Where Ordem In "),
                QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila  Set Erro = null, Tentativas_Envio = 0 "
                               "Where Ordem In "),
                progresso);
        // The number logged is the size of the selection, not the count of rows the updates
        // changed.
        registro_.adicionar(
            QStringLiteral("Mensagens devolvidas à fila para novo envio: %1").arg(quantidade(ordens.size())));
        return servico_.armazem().Carregar_Erros();
    } catch (const Erro& e) {
        // A failure goes both to the store's log and to a timestamped activity line; the caller
        // gets nullopt and keeps the page it shows.
        servico_.armazem().GravarLog(QString(), QString(),
                                     QStringLiteral("Erro na procedure 'Button8Click'") + e.mensagem());
        registro_.adicionar(relogio_.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                            QStringLiteral(" erro ao enviar: ") + e.mensagem());
        return std::nullopt;
    }
}

std::optional<PaginaErros> OperacoesConsole::Descartar(const QStringList& ordens) {
    // An empty selection returns nullopt without asking anything.
    if (ordens.isEmpty())
        return std::nullopt;
    if (!avisos_.perguntar(
            QStringLiteral("Descartar as falhas selecionadas (%1)? Elas saem da lista de erros e não serão "
                           "enviadas.")
                .arg(quantidade(ordens.size())),
            QStringLiteral("Atenção!"), Avisos::Padrao::Nao))
        return std::nullopt;
    // Rows are not deleted but given kTentativasDescartada attempts, so the row and its Erro stay
    // in the queue while the update's failure condition keeps rows retried meanwhile untouched.
    try {
        // Only a row still failed is marked: one tried again meanwhile is on its way and stays so.
        emLotes(ordens,
                QStringLiteral(" Update QN_Principal..QN_Whatsapp_Fila  Set Tentativas_Envio = %1 Where %2 and "
                               "Ordem In ")
                    .arg(kTentativasDescartada)
                    .arg(kFalhaSqlServer),
                QStringLiteral(" Update QN_Principal.QN_Whatsapp_Fila  Set Tentativas_Envio = %1 Where %2 and "
                               "Ordem In ")
                    .arg(kTentativasDescartada)
                    .arg(kFalhaSqlite),
                {});
        // The count is the size of the selection, so rows skipped by the failure condition are
        // counted too.
        registro_.adicionar(QStringLiteral("Falhas descartadas da lista de erros: %1").arg(quantidade(ordens.size())));
        return servico_.armazem().Carregar_Erros();
    } catch (const Erro& e) {
        registro_.erro(e.mensagem());
        return std::nullopt;
    }
}

// On error the empty list is returned, which the grid takes as the end of the list.
QList<ErroFila> OperacoesConsole::maisErros(const QString& ordem) {
    try {
        return servico_.armazem().errosApos(ordem);
    } catch (const Erro& e) {
        registro_.erro(e.mensagem());
        return {};
    }
}

// No try here: database errors reach the caller.
QList<Contato> OperacoesConsole::ListarContatos() {
    return listarContatos(conexao_);
}

QString OperacoesConsole::AbrirRelatorios() {
    try {
        // A repository that was never wired is turned into Erro, so it is logged like other
        // failures; the explorer's own returned text passes through unchanged.
        const auto& repositorio = servico_.repositorioRelatorios();
        if (!repositorio)
            throw Erro(QStringLiteral("o repositório de relatórios não está disponível nesta instalação"));
        return repositorio();
    } catch (const Erro& e) {
        servico_.armazem().RegistrarFalha(QString(), QStringLiteral("Erro na procedure 'FormKeyDown'"), e.mensagem());
        return {};
    }
}

namespace {

// What the panel refuses before anything is sent, as the queue would refuse the row; empty when it may go.
QString recusaNumero(const QString& fone) {
    // A number made only of spaces counts as missing, not as invalid.
    if (fone.trimmed().isEmpty())
        return QStringLiteral("Informe o número de telefone.");
    if (!numeroValido(fone))
        return QStringLiteral("Erro número inválido: %1").arg(fone);
    return {};
}

// The number check's answer in words, one line per number.
QString textoVerificacao(const QByteArray& corpo, const QString& fone) {
    // Anything that is not a JSON array gives one fixed sentence; entries that are not objects are
    // skipped.
    const auto json = lerJson(corpo);
    if (!json || !json->is_array())
        return QStringLiteral("O gateway deu uma resposta que não é a lista de números esperada.");
    QStringList linhas;
    for (const auto& item : *json) {
        if (!item.is_object())
            continue;
        // Reads one string field of the entry, or empty when it is missing or not a string.
        const auto texto = [&item](const char* chave) {
            const auto v = item.find(chave);
            return v != item.end() && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
        };
        // When the gateway leaves out "number", the number that was asked is shown instead.
        const QString numero = texto("number").isEmpty() ? fone : texto("number");
        const auto existe = item.find("exists");
        // Only a JSON boolean true under "exists" counts as having WhatsApp; a missing field,
        // false or the string "true" all give the "sem WhatsApp" line.
        linhas << (existe != item.end() && existe->is_boolean() && existe->get<bool>()
                       ? QStringLiteral("O número %1 tem WhatsApp (%2).").arg(numero, texto("jid"))
                       : QStringLiteral("Erro número sem WhatsApp: %1").arg(numero));
    }
    // An array with no object entries ends in the "não disse nada" line.
    return linhas.isEmpty() ? QStringLiteral("O gateway não disse nada sobre o número %1.").arg(fone)
                            : linhas.join(QLatin1Char('\n'));
}

} // namespace

// Checks run in order (number, message, file), and the first problem found is the answer, before
// any gateway is touched.
std::optional<QString> OperacoesConsole::Teste(const QString& fone, const QString& mensagem, const QString& arquivo) {
    if (const QString recusa = recusaNumero(fone); !recusa.isEmpty())
        return recusa;
    if (mensagem.trimmed().isEmpty())
        return QStringLiteral("Informe a mensagem.");
    if (!arquivo.isEmpty())
        if (const QString problema = problemaArquivo(arquivo); !problema.isEmpty())
            return problema;
    // The message is trimmed before sending, and the emptiness check above uses the same trimming.
    const QString msg = mensagem.trimmed();
    // Gateway "1" is the ticket system and "2" the gateway API; any other value sends nothing and
    // leaves the memo unchanged.
    const QString gateway = servico_.estado().Indice_API_Destino;
    if (gateway == QLatin1String("1")) {
        try {
            // This route returns nullopt whether it succeeded or not; only a failure leaves a
            // trace, in the activity log.
            servico_.adaptadores().Enviar_MensagemSaw(QString(), QString(), fone, msg, arquivo);
        } catch (const Erro& e) {
            // The ticket system's failures are told as its deliveries tell them.
            registro_.erro(e.mensagem());
        }
        return std::nullopt;
    }
    if (gateway != QLatin1String("2"))
        return std::nullopt;
    const TApiFonivo& api = servico_.ApiFonivo1();
    // With a file the media call is used, with the trimmed message and an empty second argument;
    // without one a plain text message goes.
    try {
        const QString id = arquivo.isEmpty() ? api.EnviarMensagemDeTexto(fone, msg)
                                             : api.EnviarMensagemDeMidia(fone, QString(), msg, arquivo);
        return QStringLiteral("Mensagem aceita pelo gateway. Id da mensagem: %1").arg(id);
    } catch (const Erro& e) {
        // The failure is put into words with the configured gateway address, logged, and also
        // returned for the memo with "Erro: " in front.
        const QString texto = textoFalhaGateway(e, api.EvolutionApiURL());
        registro_.erro(texto);
        return QStringLiteral("Erro: ") + texto;
    }
}

std::optional<QString> OperacoesConsole::ExisteWhats(const QString& fone) {
    if (const QString recusa = recusaNumero(fone); !recusa.isEmpty())
        return recusa;
    const TApiFonivo& api = servico_.ApiFonivo1();
    try {
        // Unlike Teste, this always asks the gateway API client whatever Indice_API_Destino says,
        // and a failure is returned only, not logged.
        return textoVerificacao(api.VerificarNumeros(fone).corpo, fone);
    } catch (const Erro& e) {
        return QStringLiteral("Erro: ") + textoFalhaGateway(e, api.EvolutionApiURL());
    }
}

} // namespace talvora

#include "queue/DespachanteFila.h"

#include "db/Transacao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaMethod>

namespace talvora {
namespace {

// The due-rows condition, the same text on both backends (the embedded database registers GetDate()).
const QString kCondicao = QStringLiteral(
    " WHERE 1 = 1 and Data_Agendado < GetDate()  and (Data_Enviado Is Null or Data_Enviado = '')  and (Erro Is Null "
    "or Erro = '') and Prioridade >= 0 ");
const QString kOrdem = QStringLiteral(" Order by Prioridade Asc, Data_Agendado Asc ");

// Codes the dispatcher delivers as text. The schedulers' rows are messages like any text row.
bool entregaTexto(const QString& rotina) {
    return rotina == QLatin1String("Msg1") || rotina == QLatin1String("M7Mov1") || rotina == QLatin1String("M7Mov2");
}

// A received row answered in this tick whose code has no delivery of its own goes out as a text answer.
bool respostaSemEntregaPropria(const QString& rotina) {
    return rotina.isEmpty() || rotina == QLatin1String("base64") || rotina == QLatin1String("Scp1");
}

// The interpreter identifies the sender by the number as the ERP stores phones.
QString foneRemetente(const QString& fone) {
    const qsizetype arroba = fone.indexOf(QLatin1Char('@'));
    return arroba < 0 ? fone : fone.left(arroba);
}

} // namespace

DespachanteFila::DespachanteFila(Partes partes, QObject* parent) : QObject(parent), p_(std::move(partes)) {}

void DespachanteFila::TimeFila1Timer() {
    bool aberta = false;
    try {
        aberta = p_.janela.TestarJanela();
        ultimoErroJanela_.clear();
    } catch (const Erro& e) {
        // An hour that is no time stops sending until the parameters are mended; say so once, not every tick.
        if (e.mensagem() != ultimoErroJanela_)
            p_.registro.erro(e.mensagem());
        ultimoErroJanela_ = e.mensagem();
        return;
    }
    if (aberta)
        Chama_Fila();
}

void DespachanteFila::carregarFilaGeral() {
    Parametros parametros;
    p_.filtro.vincular(parametros);
    QSqlQuery q = p_.conexao.executar(
        p_.conexao.sql(QStringLiteral(" Select top %1 * From QN_Principal..QN_Whatsapp_Fila ").arg(kLimiteFilaGeral) +
                           kCondicao + p_.filtro.condicao() + kOrdem,
                       QStringLiteral(" Select * From QN_Principal.QN_Whatsapp_Fila ") + kCondicao +
                           p_.filtro.condicao() + kOrdem + QStringLiteral(" Limit %1").arg(kLimiteFilaGeral)),
        parametros);
    QList<LinhaFila> linhas;
    while (q.next())
        linhas << LinhaFila::deConsulta(q);
    Q_EMIT filaGeralCarregada(linhas);
}

std::optional<LinhaFila> DespachanteFila::lerProximo() {
    Parametros parametros;
    p_.filtro.vincular(parametros);
    QSqlQuery q = p_.conexao.executar(
        p_.conexao.sql(
            QStringLiteral(" Select top 1  Ordem, ID_Sessao, ID_Msg, Data_Solicitacao, Ordem_Usuario,  Data_Agendado,  "
                           "DATEDIFF(second,Data_Agendado,Getdate()) Segundos,  Data_Enviado, Fone_Contato, "
                           "Nome_Contato, Fone_Loja, Mensagem,  Resposta, ID_Relatorio, Rotina_Origem, Ordem_Registro, "
                           "Filtro,  Prioridade, Interpretar, Ordem_Filial_Logado, Erro, Lida,  "
                           "Ordem_Cli_For_Autenticar, Obrigar_Comando_Resposta,  Ordem_Comando, Rodape  From "
                           "QN_Principal..QN_Whatsapp_Fila ") +
                kCondicao + p_.filtro.condicao() + kOrdem,
            QStringLiteral(" Select Ordem, ID_Sessao, ID_Msg, Data_Solicitacao, Ordem_Usuario, Data_Agendado, "
                           "Cast((julianday(GetDate()) - julianday(Data_Agendado)) * 86400 As Integer) Segundos, "
                           "Data_Enviado, Fone_Contato, Nome_Contato, Fone_Loja, Mensagem, Resposta, ID_Relatorio, "
                           "Rotina_Origem, Ordem_Registro, Filtro, Prioridade, Interpretar, Ordem_Filial_Logado, Erro, "
                           "Lida, Ordem_Cli_For_Autenticar, Obrigar_Comando_Resposta, Ordem_Comando, Rodape From "
                           "QN_Principal.QN_Whatsapp_Fila ") +
                kCondicao + p_.filtro.condicao() + kOrdem + QStringLiteral(" Limit 1")),
        parametros);
    std::optional<LinhaFila> linha;
    if (q.next())
        linha = LinhaFila::deConsulta(q);
    Q_EMIT proximoRegistro(linha);
    return linha;
}

void DespachanteFila::Chama_Fila() {
    if (p_.ImgNetOffVisivel())
        return;
    QCoreApplication::processEvents();
    // A lost connection is reopened here, at most once per back-off period; sending resumes by itself.
    if (!p_.conexao.reabrirSeNecessario())
        return;
    if (!p_.trava.manter()) {
        p_.registro.adicionar(QStringLiteral("Outro serviço assumiu a fila; nenhuma mensagem será enviada daqui."));
        p_.TimeFila1.stop();
        return;
    }
    // The due-rows view costs a query and 200 rows every tick: load it only for someone who shows it.
    if (isSignalConnected(QMetaMethod::fromSignal(&DespachanteFila::filaGeralCarregada))) {
        try {
            carregarFilaGeral();
        } catch (const Erro&) {
            // Only the operator's view of the due rows; the row itself is read next.
        }
    }

    std::optional<LinhaFila> linha;
    try {
        linha = lerProximo();
        QCoreApplication::processEvents();
        p_.estado.Ordem_Fila = linha ? linha->Ordem : QString();
        if (!linha)
            return;
        p_.TimeFila1.stop();
        p_.armazem.GarantirSessaoInicial();
        p_.ritmo.GarantirSessao(linha->ID_Sessao);
    } catch (const Erro& e) {
        // The connection is closed and a later tick reopens it with back-off.
        p_.registro.erro(e.mensagem());
        p_.conexao.fechar();
        p_.TimeFila1.start();
        return;
    }
    tratarLinha(*linha);
}

void DespachanteFila::tratarLinha(LinhaFila linha) {
    const QString& Ordem_Fila = linha.Ordem;
    const QString& ID = linha.ID_Sessao;
    QString Mensagem = linha.Mensagem;
    const QString Mensagem_Original = linha.Mensagem;
    QString Rotina_Origem = linha.Rotina_Origem;
    if (linha.Fone_Contato.trimmed().isEmpty()) {
        // A row nobody can receive must not hold back the rows behind it.
        falhar(Ordem_Fila, QStringLiteral("Erro sem número de telefone (Fone_Contato vazio)"));
        p_.TimeFila1.start();
        return;
    }
    try {
        if (!p_.ritmo.Aprovar_Hora_Envio(ID)) {
            p_.TimeFila1.start();
            return;
        }
        QString Retorno, Tipo, Valor;
        if (linha.Interpretar && !Mensagem.isEmpty() && linha.Prioridade != QLatin1String("0") && p_.processador) {
            Retorno = p_.processador->Processar_Interpretar_Enviar(ID, Mensagem, foneRemetente(linha.Fone_Contato),
                                                                   Ordem_Fila, Tipo);
            if (Retorno.isEmpty()) {
                p_.ritmo.Calcular_Proxima(ID, 0);
                p_.armazem.RemoverDaFila(Ordem_Fila);
                p_.TimeFila1.start();
                falhasSeguidas_ = 0;
                return;
            }
            Mensagem = Retorno;
            if (Rotina_Origem != QLatin1String("base64"))
                p_.armazem.Gravar_Retorno_Fila(Ordem_Fila, Retorno, Tipo, Rotina_Origem, Valor);
        }

        Envio envio;
        if (entregaTexto(Rotina_Origem) || (!Retorno.isEmpty() && respostaSemEntregaPropria(Rotina_Origem))) {
            envio = entregar(linha.Fone_Contato, Mensagem, QString());
        } else if (Rotina_Origem == QLatin1String("Arq1")) {
            if (!Valor.isEmpty())
                Mensagem = QStringLiteral("Resp. a solicitação \"") + Mensagem_Original + QLatin1Char('"');
            else {
                Mensagem = Mensagem_Original;
                Valor = linha.Resposta;
            }
            envio = entregar(linha.Fone_Contato, Mensagem, Valor);
        } else {
            envio.motivo = QStringLiteral("sem entrega para o código \"%1\"").arg(Rotina_Origem);
        }

        if (!envio.codigo.isEmpty()) {
            const int Tamanho_Msg = std::max<int>(20, int(Mensagem.size()));
            // The pause, the sent mark and the message id land in one commit.
            Transacao transacao(p_.conexao);
            p_.ritmo.Calcular_Proxima(ID, Tamanho_Msg / 12);
            p_.armazem.RemoverDaFila(Ordem_Fila);
            if (!envio.idMsg.isEmpty())
                p_.armazem.Gravar_ID_Msg(Ordem_Fila, envio.idMsg);
            transacao.confirmar();
            lerProximo();
            QCoreApplication::processEvents();
        } else {
            p_.armazem.GravarLog(ID, Mensagem, QStringLiteral("Falha no envio: ") + envio.motivo);
            falhar(Ordem_Fila, QStringLiteral("Erro ") + envio.motivo);
        }
        falhasSeguidas_ = 0;
    } catch (const std::exception& e) {
        const QString mensagem = QString::fromUtf8(e.what());
        p_.armazem.GravarLog(QString(), Mensagem, QStringLiteral("Erro na procedure: 'Chama_Fila'") + mensagem);
        p_.registro.adicionar(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                              QStringLiteral(" Erro ao enviar: ") + mensagem);
        contarFalha(Ordem_Fila, mensagem);
    }
    p_.TimeFila1.start();
}

DespachanteFila::Envio DespachanteFila::entregar(const QString& fone, const QString& texto, const QString& arquivo) {
    Envio envio;
    const QString& gateway = p_.estado.Indice_API_Destino;
    if (gateway == QLatin1String("1")) {
        try {
            envio.codigo = QString::number(p_.adaptadores.Enviar_MensagemSaw(QString(), QString(), fone, texto, arquivo));
        } catch (const Erro& e) {
            envio.motivo = e.mensagem();
        }
    } else if (gateway == QLatin1String("2")) {
        envio.codigo = p_.adaptadores.Enviar_MensagemEvoApi(QString(), QString(), fone, texto, arquivo, envio.motivo);
        envio.idMsg = envio.codigo;
    } else {
        envio.motivo = QStringLiteral("nenhum gateway configurado (Indice_API_Destino \"%1\")").arg(gateway);
    }
    return envio;
}

void DespachanteFila::falhar(const QString& ordem, const QString& erroMsg) {
    p_.armazem.RemoverDaFila_Erro(ordem, erroMsg);
    try {
        Q_EMIT errosCarregados(p_.armazem.Carregar_Erros());
    } catch (const Erro& e) {
        p_.registro.erro(e.mensagem());
    }
}

void DespachanteFila::contarFalha(const QString& ordem, const QString& mensagem) {
    falhasSeguidas_ = ordem == ordemComFalha_ ? falhasSeguidas_ + 1 : 1;
    ordemComFalha_ = ordem;
    if (falhasSeguidas_ < kFalhasParaDesistir)
        return;
    falhasSeguidas_ = 0;
    falhar(ordem, QStringLiteral("Erro ") + mensagem);
}

} // namespace talvora

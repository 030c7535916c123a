#include "queue/DespachanteFila.h"

#include "comum/Temporizador.h"
#include "db/Transacao.h"
#include "queue/ConferenciaLinha.h"
#include "queue/TextoVinculado.h"
#include "schema/CondicoesFila.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QTemporaryDir>

namespace talvora {
namespace {

// The due-rows condition; the embedded database registers GetDate() and trims like SQL Server compares.
QString condicaoDevidas(const Conexao& conexao) {
    return QStringLiteral(" WHERE 1 = 1 and Data_Agendado < GetDate()  and ") +
           conexao.sql(kAbertaSqlServer, kAbertaSqlite) + QStringLiteral(" and Prioridade >= 0 ");
}
const QString kOrdem = QStringLiteral(" Order by Prioridade Asc, Data_Agendado Asc ");

// Scheduler 1's rows and the interpreter's "QN_1" rows go out as their report when they name one.
QString relatorioDaLinha(const QString& rotina, const QString& idRelatorio) {
    const QString id = idRelatorio.trimmed();
    const bool comRelatorio = !id.isEmpty() && id != QLatin1String("0");
    return comRelatorio && (rotina == QLatin1String("M7Mov1") || rotina == QLatin1String("QN_1")) ? id : QString();
}

// The interpreter identifies the sender by the number as the ERP stores phones.
QString foneRemetente(const QString& fone) {
    const qsizetype arroba = fone.indexOf(QLatin1Char('@'));
    return arroba < 0 ? fone : fone.left(arroba);
}

} // namespace

DespachanteFila::DespachanteFila(Partes partes, QObject* parent)
    : QObject(parent), p_(std::move(partes)), pendente_(p_.tentativas, p_.registro, p_.relogio) {}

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
                           condicaoDevidas(p_.conexao) + p_.filtro.condicao() + kOrdem,
                       QStringLiteral(" Select * From QN_Principal.QN_Whatsapp_Fila ") + condicaoDevidas(p_.conexao) +
                           p_.filtro.condicao() + kOrdem + QStringLiteral(" Limit %1").arg(kLimiteFilaGeral)),
        parametros);
    Q_EMIT filaGeralCarregada(LinhaFila::deConsulta(q));
}

QString DespachanteFila::condicaoProximo(Parametros& parametros) const {
    p_.filtro.vincular(parametros);
    if (!p_.sessoesIndependentes)
        return condicaoDevidas(p_.conexao) + p_.filtro.condicao();
    QStringList marcadores;
    for (qsizetype i = 0; i < sessoesDoTick_.size(); ++i) {
        marcadores << QStringLiteral(":pSessaoTick%1").arg(i);
        parametros.push_back({marcadores.last().mid(1), textoVinculado(sessoesDoTick_[i])});
    }
    const QString outrasSessoes = marcadores.isEmpty()
                                      ? QString()
                                      : p_.conexao
                                            .sql(QStringLiteral(" and IsNull(ID_Sessao, '') Not In (%1) "),
                                                 QStringLiteral(" and IfNull(ID_Sessao, '') Not In (%1) "))
                                            .arg(marcadores.join(QStringLiteral(", ")));
    return condicaoDevidas(p_.conexao) + p_.filtro.condicao() + p_.ritmo.condicaoSessaoLivre() + outrasSessoes;
}

std::optional<LinhaFila> DespachanteFila::lerProximo() {
    Parametros parametros;
    const QString condicao = condicaoProximo(parametros);
    QSqlQuery q = p_.conexao.executar(
        p_.conexao.sql(
            QStringLiteral(" Select top 1  Ordem, ID_Sessao, ID_Msg, Data_Solicitacao, Ordem_Usuario,  Data_Agendado,  "
                           "DATEDIFF(second,Data_Agendado,Getdate()) Segundos,  Data_Enviado, Fone_Contato, "
                           "Nome_Contato, Fone_Loja, Mensagem,  Resposta, ID_Relatorio, Rotina_Origem, Ordem_Registro, "
                           "Filtro,  Prioridade, Interpretar, Ordem_Filial_Logado, Erro, Lida,  "
                           "Ordem_Cli_For_Autenticar, Obrigar_Comando_Resposta,  Ordem_Comando, Rodape  From "
                           "QN_Principal..QN_Whatsapp_Fila ") +
                condicao + kOrdem,
            QStringLiteral(" Select Ordem, ID_Sessao, ID_Msg, Data_Solicitacao, Ordem_Usuario, Data_Agendado, "
                           "Cast((julianday(GetDate()) - julianday(Data_Agendado)) * 86400 As Integer) Segundos, "
                           "Data_Enviado, Fone_Contato, Nome_Contato, Fone_Loja, Mensagem, Resposta, ID_Relatorio, "
                           "Rotina_Origem, Ordem_Registro, Filtro, Prioridade, Interpretar, Ordem_Filial_Logado, Erro, "
                           "Lida, Ordem_Cli_For_Autenticar, Obrigar_Comando_Resposta, Ordem_Comando, Rodape From "
                           "QN_Principal.QN_Whatsapp_Fila ") +
                condicao + kOrdem + QStringLiteral(" Limit 1")),
        parametros);
    std::optional<LinhaFila> linha;
    if (const QList<LinhaFila> linhas = LinhaFila::deConsulta(q); !linhas.isEmpty())
        linha = linhas.first();
    Q_EMIT proximoRegistro(linha);
    return linha;
}

void DespachanteFila::Chama_Fila() {
    // A tick that starts while another one is still handling its rows (inside a pause for pending events) must
    // not take rows of its own.
    if (p_.ImgNetOffVisivel() || interrompido_ || despachando_)
        return;
    const QScopedValueRollback emCurso(despachando_, true);
    QCoreApplication::processEvents();
    // A lost connection is reopened here, at most once per back-off period; sending resumes by itself.
    if (interrompido_ || !p_.conexao.reabrirSeNecessario())
        return;
    if (!p_.trava.manter()) {
        p_.registro.adicionar(QStringLiteral("Outro serviço assumiu a fila; nenhuma mensagem será enviada daqui."));
        p_.TimeFila1.stop();
        return;
    }
    // A delivered row must carry its sent mark before anything else goes out.
    if (!pendente_.resolver())
        return;
    // The due-rows view costs a query and 200 rows every tick: load it only for someone who shows it.
    if (isSignalConnected(QMetaMethod::fromSignal(&DespachanteFila::filaGeralCarregada))) {
        try {
            carregarFilaGeral();
        } catch (const Erro&) {
            // Only the operator's view of the due rows; the row itself is read next.
        }
    }
    sessoesDoTick_.clear();
    try {
        p_.verificacao.normalizarDatas();
    } catch (const Erro& e) {
        fecharAposErro(e);
        return;
    }
    // Independent sessions: one row of every session that may send, in the queue's order, so the sessions
    // together send at the pace of each. Otherwise, or once a row's handling failed, one row per tick.
    while (const std::optional<LinhaFila> linha = tomarProximo()) {
        if (!tratarLinha(*linha) || !p_.sessoesIndependentes || interrompido_ || pendente_.ativa())
            break;
        sessoesDoTick_ << linha->ID_Sessao;
    }
}

std::optional<LinhaFila> DespachanteFila::tomarProximo() {
    std::optional<LinhaFila> linha;
    try {
        linha = lerProximo();
        QCoreApplication::processEvents();
        p_.estado.Ordem_Fila = linha ? linha->Ordem : QString();
        if (!linha || interrompido_)
            return std::nullopt;
        p_.TimeFila1.stop();
        p_.armazem.GarantirSessaoInicial();
        p_.ritmo.GarantirSessao(linha->ID_Sessao);
    } catch (const Erro& e) {
        fecharAposErro(e);
        return std::nullopt;
    }
    return linha;
}

void DespachanteFila::fecharAposErro(const Erro& e) {
    // The connection is closed and a later tick reopens it with back-off.
    p_.registro.erro(e.mensagem());
    p_.conexao.fechar();
    ligar(p_.TimeFila1);
}

bool DespachanteFila::tratarLinha(LinhaFila linha) {
    const QString& Ordem_Fila = linha.Ordem;
    const QString& ID = linha.ID_Sessao;
    QString Mensagem = linha.Mensagem;
    QString Rotina_Origem = linha.Rotina_Origem;
    // A row nobody can receive, or whose number would be guessed, must not hold back the rows behind it.
    if (linha.Fone_Contato.trimmed().isEmpty() || !numeroValido(linha.Fone_Contato)) {
        falhar(linha, linha.Fone_Contato.trimmed().isEmpty()
                          ? QStringLiteral("Erro sem número de telefone (Fone_Contato vazio)")
                          : QStringLiteral("Erro número inválido: %1").arg(linha.Fone_Contato));
        ligar(p_.TimeFila1);
        return true;
    }
    try {
        if (!p_.ritmo.Aprovar_Hora_Envio(ID)) {
            ligar(p_.TimeFila1);
            return true;
        }
        QString Retorno, Tipo, Valor;
        if (linha.Interpretar && !Mensagem.isEmpty() && linha.Prioridade != QLatin1String("0") && p_.processador) {
            Retorno = p_.processador->Processar_Interpretar_Enviar(ID, Mensagem, foneRemetente(linha.Fone_Contato),
                                                                   Ordem_Fila, Tipo);
            if (Retorno.isEmpty()) {
                p_.ritmo.Calcular_Proxima(ID, 0);
                p_.armazem.RemoverDaFila(Ordem_Fila);
                ligar(p_.TimeFila1);
                falhasSeguidas_ = 0;
                return true;
            }
            Mensagem = Retorno;
            if (Rotina_Origem != QLatin1String("base64"))
                p_.armazem.Gravar_Retorno_Fila(Ordem_Fila, Retorno, Tipo, Rotina_Origem, Valor);
        }

        if (const QString relatorio = relatorioDaLinha(Rotina_Origem, linha.ID_Relatorio);
            !relatorio.isEmpty() && p_.gerarRelatorioPdf) {
            entregarRelatorio(linha, relatorio, Mensagem);
        } else if (const PlanoEntrega plano =
                       p_.porCodigo.planejar(linha, Rotina_Origem, Mensagem, Valor, !Retorno.isEmpty());
                   !plano.motivo.isEmpty()) {
            falhar(linha, QStringLiteral("Erro ") + plano.motivo, Mensagem);
        } else {
            concluir(linha, plano.mensagem, entregar(linha, plano));
        }
        falhasSeguidas_ = 0;
    } catch (const std::exception& e) {
        const QString mensagem = QString::fromUtf8(e.what());
        p_.armazem.GravarLog(QString(), Mensagem, QStringLiteral("Erro na procedure: 'Chama_Fila'") + mensagem);
        // The time is the line's stamp, not its text: a fault that recurs every tick is then one line.
        p_.registro.adicionar(QStringLiteral("Erro ao enviar: ") + mensagem);
        contarFalha(linha, mensagem);
        ligar(p_.TimeFila1);
        return false;
    }
    ligar(p_.TimeFila1);
    return true;
}

ResultadoEntrega DespachanteFila::entregar(const LinhaFila& linha, const PlanoEntrega& plano) {
    EntregaMensagens* gateway = p_.adaptadores.entregaPara(p_.estado.Indice_API_Destino);
    if (!gateway) {
        ResultadoEntrega envio;
        envio.falha.motivo =
            QStringLiteral("nenhum gateway configurado (Indice_API_Destino \"%1\")").arg(p_.estado.Indice_API_Destino);
        return envio;
    }
    // Committed before the request: a process that ends during the send leaves the row marked uncertain.
    p_.tentativas.marcarInicio(linha.Ordem);
    ++envios_;
    return plano.enviar(*gateway);
}

void DespachanteFila::entregarRelatorio(const LinhaFila& linha, const QString& id, const QString& mensagem) {
    QTemporaryDir pasta;
    QString arquivo;
    try {
        if (!pasta.isValid())
            throw Erro(QStringLiteral("sem pasta temporária: ") + pasta.errorString());
        arquivo = p_.gerarRelatorioPdf(id, {linha.Ordem_Registro, linha.Filtro}, pasta.path());
    } catch (const Erro& e) {
        falhar(linha, QStringLiteral("Erro relatório %1: %2").arg(id, e.mensagem()), mensagem);
        return;
    }
    const PlanoEntrega plano{mensagem, {}, [fone = linha.Fone_Contato, mensagem, arquivo](EntregaMensagens& e) {
                                 return e.arquivo(fone, mensagem, arquivo);
                             }};
    concluir(linha, mensagem, entregar(linha, plano));
}

void DespachanteFila::concluir(const LinhaFila& linha, const QString& mensagem, const ResultadoEntrega& envio) {
    const QString& ordem = linha.Ordem;
    if (envio.codigo.isEmpty()) {
        novaTentativaOuFalha(linha, mensagem, envio.falha);
        return;
    }
    const int Tamanho_Msg = std::max<int>(20, int(mensagem.size()));
    // The session's pace shares the sent mark's commit: one durable write after the request.
    const bool marcado = pendente_.marcar(ordem, envio.idMsg, [this, sessao = linha.ID_Sessao, Tamanho_Msg] {
        p_.ritmo.Calcular_Proxima(sessao, Tamanho_Msg / 12);
    });
    p_.registro.adicionar(
        QStringLiteral("Enviado: registro %1, sessão %2, %3, %4")
            .arg(ordem, linha.ID_Sessao, linha.Fone_Contato,
                 envio.idMsg.isEmpty() ? QStringLiteral("HTTP ") + envio.codigo : QStringLiteral("id ") + envio.idMsg));
    if (!marcado)
        return;
    // Only the panel shows the next row: a daemon does not read it again after every send.
    if (isSignalConnected(QMetaMethod::fromSignal(&DespachanteFila::proximoRegistro)))
        lerProximo();
    QCoreApplication::processEvents();
}

void DespachanteFila::novaTentativaOuFalha(const LinhaFila& linha, const QString& mensagem, const FalhaEnvio& falha) {
    using Natureza = FalhaEnvio::Natureza;
    // An uncertain send fails at once, saying it may have been delivered: the operator decides.
    const int feitas = falha.natureza == Natureza::Passageira ? p_.tentativas.tentativas(linha.Ordem) : 0;
    if (falha.natureza != Natureza::Passageira || feitas >= p_.esperasNovaTentativaSegundos.size()) {
        falhar(linha, QStringLiteral("Erro ") + falha.motivo, mensagem);
        return;
    }
    const int espera = p_.esperasNovaTentativaSegundos[feitas];
    {
        // One commit for the attempt's log row and the row's new time. A failed attempt is a failure in the log
        // too, though the row is tried again.
        Transacao transacao(p_.conexao);
        p_.armazem.GravarLog(linha.ID_Sessao, mensagem, QStringLiteral("Falha no envio: ") + falha.motivo);
        p_.tentativas.agendarNovaTentativa(linha.Ordem, espera);
        transacao.confirmar();
    }
    QString linhaNova = QStringLiteral("Nova tentativa do registro %1 (sessão %2, %3) em %4 s, tentativa %5 de %6: %7")
                            .arg(linha.Ordem, linha.ID_Sessao, linha.Fone_Contato)
                            .arg(espera)
                            .arg(feitas + 2)
                            .arg(p_.esperasNovaTentativaSegundos.size() + 1)
                            .arg(falha.motivo);
    // Due again, the row takes its place behind the rows already due: say so, or "em 2 s" may mean minutes.
    try {
        linhaNova += aFrenteDaNovaTentativa(linha, espera);
    } catch (const Erro& e) {
        p_.registro.erro(e.mensagem());
    }
    p_.registro.adicionar(linhaNova);
}

QString DespachanteFila::aFrenteDaNovaTentativa(const LinhaFila& linha, int espera) {
    Parametros parametros{{QStringLiteral("pPrioridade"), linha.Prioridade.toInt()}};
    p_.filtro.vincular(parametros);
    // Independent sessions: only the rows of its own session go before it.
    QString daSessao;
    if (p_.sessoesIndependentes) {
        daSessao = p_.conexao.sql(QStringLiteral(" and IsNull(ID_Sessao, '') = :pSessao "),
                                  QStringLiteral(" and IfNull(ID_Sessao, '') = :pSessao "));
        parametros.push_back({QStringLiteral("pSessao"), textoVinculado(linha.ID_Sessao)});
    }
    const QString condicao = condicaoDevidas(p_.conexao) + p_.filtro.condicao() + daSessao +
                             QStringLiteral(" and Prioridade <= :pPrioridade ");
    // Counted up to a bound: a backlog of millions must not cost a second here.
    QSqlQuery q = p_.conexao.executar(
        p_.conexao.sql(QStringLiteral(" Select Count(*) From (Select top %1 Ordem From QN_Principal..QN_Whatsapp_Fila ")
                               .arg(kLimiteAFrente + 1) +
                           condicao + QStringLiteral(") AFrente"),
                       QStringLiteral(" Select Count(*) From (Select 1 From QN_Principal.QN_Whatsapp_Fila ") +
                           condicao + QStringLiteral(" Limit %1)").arg(kLimiteAFrente + 1)),
        parametros);
    const qint64 aFrente = q.next() ? q.value(0).toLongLong() : 0;
    if (aFrente == 0)
        return QString();
    // At best one of them per tick, and with independent sessions one per pause of the session.
    const qint64 passoMs =
        p_.sessoesIndependentes ? std::max<qint64>(p_.TimeFila1.interval(), 15000) : p_.TimeFila1.interval();
    const qint64 minimoMs = std::max(qint64(espera) * 1000, std::min(aFrente, qint64(kLimiteAFrente)) * passoMs);
    const QString quantos = aFrente > kLimiteAFrente
                                ? QStringLiteral("mais de %1 registros devidos").arg(kLimiteAFrente)
                            : aFrente == 1 ? QStringLiteral("1 registro devido")
                                           : QStringLiteral("%1 registros devidos").arg(aFrente);
    return QStringLiteral("; à frente dele, %1: não antes de %2")
        .arg(quantos, p_.relogio.agora().addMSecs(minimoMs).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

void DespachanteFila::falhar(const LinhaFila& linha, const QString& erroMsg, const QString& mensagem) {
    if (!p_.armazem.RemoverDaFila_Erro(linha.Ordem, erroMsg)) {
        // The row is still due: it counts toward giving up, like any other error of its handling.
        contarFalha(linha, erroMsg);
        return;
    }
    try {
        p_.tentativas.encerrar(linha.Ordem);
    } catch (const Erro& e) {
        p_.registro.erro(e.mensagem());
    }
    p_.armazem.informarFalhaEnvio(linha.Ordem, linha.ID_Sessao, linha.Fone_Contato,
                                  mensagem.isNull() ? linha.Mensagem : mensagem, erroMsg);
    try {
        Q_EMIT errosCarregados(p_.armazem.Carregar_Erros());
    } catch (const Erro& e) {
        p_.registro.erro(e.mensagem());
    }
}

void DespachanteFila::contarFalha(const LinhaFila& linha, const QString& mensagem) {
    falhasSeguidas_ = linha.Ordem == ordemComFalha_ ? falhasSeguidas_ + 1 : 1;
    ordemComFalha_ = linha.Ordem;
    if (falhasSeguidas_ < kFalhasParaDesistir)
        return;
    falhasSeguidas_ = 0;
    falhar(linha, mensagem.startsWith(QLatin1String("Erro")) ? mensagem : QStringLiteral("Erro ") + mensagem);
}

} // namespace talvora

#pragma once

#include "comum/Erro.h"
#include "comum/RegistroAtividade.h"
#include "comum/Relogio.h"
#include "db/Conexao.h"
#include "db/TravaServico.h"
#include "delivery/MotivoFalhaEnvio.h"
#include "delivery/SeletorEntrega.h"
#include "erp/TGerais.h"
#include "queue/ArmazemFila.h"
#include "queue/EntregaPorCodigo.h"
#include "queue/EstadoServico.h"
#include "queue/FiltroSessao.h"
#include "queue/JanelaEnvio.h"
#include "queue/LinhaFila.h"
#include "queue/MarcacaoPendente.h"
#include "queue/ProcessadorComandos.h"
#include "queue/RitmoEnvio.h"
#include "queue/TentativasEnvio.h"
#include "queue/VerificacaoFila.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

namespace talvora {

// The queue dispatcher: every tick of TimeFila1 it takes the most urgent due row, checks the sending window
// and the session's pace, lets the interpreter answer a received command, delivers the row through the
// configured gateway, and marks it sent or failed. One row per tick; with independent sessions, one row of
// every session that may send. A row the gateway could not take in
// passing is due again later (EsperasNovaTentativaSegundos); a send is recorded on its row before the request,
// so one cut off by the end of the process is never repeated unseen; a delivered row whose mark cannot be
// written holds the queue until the mark lands, so it is never sent twice.
using GeradorRelatorioPdf =
    std::function<QString(const QString& id, const QStringList& parametros, const QString& pasta)>;

class DespachanteFila : public QObject {
    Q_OBJECT
public:
    struct Partes {
        Conexao& conexao;
        RegistroAtividade& registro;
        EstadoServico& estado;
        JanelaEnvio& janela;
        RitmoEnvio& ritmo;
        ArmazemFila& armazem;
        SeletorEntrega& adaptadores;
        EntregaPorCodigo& porCodigo;
        TentativasEnvio& tentativas;
        VerificacaoFila& verificacao;
        TravaServico& trava;
        const Relogio& relogio;
        QTimer& TimeFila1;
        std::function<bool()> ImgNetOffVisivel;
        FiltroSessao filtro;
        // Waits before the 2nd, 3rd, ... attempt of a row that failed in passing; after the last, it fails.
        QList<int> esperasNovaTentativaSegundos;
        // SessoesIndependentes: each tick takes, in the queue's order, the most urgent due row of every session
        // that may send now, so a paced session does not hold back the others' rows. Off: one row per tick, and
        // the most urgent due row waits for its session.
        bool sessoesIndependentes = false;
        ProcessadorComandos* processador = nullptr; // none: received commands are not interpreted
        // Renders report `id` with the parameters into a folder and returns the PDF's path (Erro: the reason).
        // None: rows naming a report go out by their code.
        GeradorRelatorioPdf gerarRelatorioPdf;
    };

    explicit DespachanteFila(Partes partes, QObject* parent = nullptr);

    // Rows the due-rows view shows at most: the view must not load a whole backlog every tick.
    static constexpr int kLimiteFilaGeral = 200;
    // A row whose handling fails this many ticks in a row is marked failed, so it cannot hold the queue.
    static constexpr int kFalhasParaDesistir = 3;
    // Rows counted at most in front of a retried row.
    static constexpr int kLimiteAFrente = 10000;

    void TimeFila1Timer();
    void Chama_Fila();
    // The command interpreter that answers received rows; none leaves them to be delivered by their code.
    void definirProcessador(ProcessadorComandos* processador) { p_.processador = processador; }
    void definirGeradorRelatorio(GeradorRelatorioPdf gerar) { p_.gerarRelatorioPdf = std::move(gerar); }
    // The service is stopping: a tick that has not yet sent its row leaves it for the next start, and a
    // delivered row's pending mark is tried during the stop's grace, then kept in `arquivoMarcacoes`.
    void encerrar(const PedidoParada& parada, const QString& arquivoMarcacoes) {
        interrompido_ = true;
        pendente_.guardarAoEncerrar(parada, arquivoMarcacoes);
    }
    // A delivered row whose sent mark is still to be written (empty when none).
    QString marcacaoPendente() const { return pendente_.ordem(); }
    // Requests made since the dispatcher was made: a tick that did not change it sent nothing.
    qint64 envios() const { return envios_; }
    // A tick is handling its rows (a handler running inside its pause sees this).
    bool emCurso() const { return despachando_; }

Q_SIGNALS:
    void filaGeralCarregada(const QList<talvora::LinhaFila>& linhas);
    void proximoRegistro(const std::optional<talvora::LinhaFila>& linha);
    void errosCarregados(const talvora::PaginaErros& erros);

private:
    void carregarFilaGeral();
    // The selection of the next row, its values bound into `parametros`: the due rows of the filtered session;
    // with independent sessions, of a free session not yet served in this tick.
    QString condicaoProximo(Parametros& parametros) const;
    std::optional<LinhaFila> lerProximo();
    // The next row to handle, its session ready; none when there is none or the connection failed.
    std::optional<LinhaFila> tomarProximo();
    void fecharAposErro(const Erro& e);
    // Pacing, interpretation, delivery and marking of one row, under the row's error handler. False when an
    // error was caught: the tick takes no further row.
    bool tratarLinha(LinhaFila linha);
    // Sends through the configured gateway, recording the attempt on the row first.
    ResultadoEntrega entregar(const LinhaFila& linha, const PlanoEntrega& plano);
    // Sends the row's report as a PDF with the message as its caption; the PDF is removed afterwards.
    void entregarRelatorio(const LinhaFila& linha, const QString& id, const QString& mensagem);
    // The outcome: sent, due again later, or failed.
    void concluir(const LinhaFila& linha, const QString& mensagem, const ResultadoEntrega& envio);
    void novaTentativaOuFalha(const LinhaFila& linha, const QString& mensagem, const FalhaEnvio& falha);
    // For the retry's line: the rows due now that will go before the row when it is due again, and the earliest
    // time it can then be tried; empty when none.
    QString aFrenteDaNovaTentativa(const LinhaFila& linha, int espera);
    // Marks the row failed, with its log row and activity line; `mensagem` is what was to be sent (none: the
    // row's text).
    void falhar(const LinhaFila& linha, const QString& erroMsg, const QString& mensagem = {});
    void contarFalha(const LinhaFila& linha, const QString& mensagem);

    Partes p_;
    MarcacaoPendente pendente_;
    bool interrompido_ = false;
    bool despachando_ = false;
    qint64 envios_ = 0;
    QStringList sessoesDoTick_; // sessions whose row this tick has handled
    QString ultimoErroJanela_;
    QString ordemComFalha_;
    int falhasSeguidas_ = 0;
};

} // namespace talvora

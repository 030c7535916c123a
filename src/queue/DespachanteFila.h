#pragma once

#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"
#include "db/TravaServico.h"
#include "interpreter/TGerais.h"
#include "queue/AdaptadoresEnvio.h"
#include "queue/ArmazemFila.h"
#include "queue/EstadoServico.h"
#include "queue/FiltroSessao.h"
#include "queue/JanelaEnvio.h"
#include "queue/LinhaFila.h"
#include "queue/ProcessadorComandos.h"
#include "queue/RitmoEnvio.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace talvora {

// The queue dispatcher: every tick of TimeFila1 it takes the most urgent due row, checks the sending window
// and the session's pace, lets the interpreter answer a received command, delivers the row through the
// configured gateway, and marks it sent or failed. One row per tick.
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
        AdaptadoresEnvio& adaptadores;
        TravaServico& trava;
        QTimer& TimeFila1;
        std::function<bool()> ImgNetOffVisivel;
        FiltroSessao filtro;
        ProcessadorComandos* processador = nullptr;  // none: received commands are not interpreted
    };

    explicit DespachanteFila(Partes partes, QObject* parent = nullptr);

    // Rows the due-rows view shows at most: the view must not load a whole backlog every tick.
    static constexpr int kLimiteFilaGeral = 200;
    // A row whose handling fails this many ticks in a row is marked failed, so it cannot hold the queue.
    static constexpr int kFalhasParaDesistir = 3;

    void TimeFila1Timer();
    void Chama_Fila();
    // The command interpreter that answers received rows; none leaves them to be delivered by their code.
    void definirProcessador(ProcessadorComandos* processador) { p_.processador = processador; }

Q_SIGNALS:
    void filaGeralCarregada(const QList<talvora::LinhaFila>& linhas);
    void proximoRegistro(const std::optional<talvora::LinhaFila>& linha);
    void errosCarregados(const QList<talvora::ErroFila>& erros);

private:
    struct Envio {
        QString codigo;  // Codigo_Envio: not empty when delivered
        QString idMsg;   // the Evolution API's message id
        QString motivo;  // why it was not delivered
    };

    void carregarFilaGeral();
    std::optional<LinhaFila> lerProximo();
    // Pacing, interpretation, delivery and marking of one row, under the row's error handler.
    void tratarLinha(LinhaFila linha);
    Envio entregar(const QString& fone, const QString& texto, const QString& arquivo);
    void falhar(const QString& ordem, const QString& erroMsg);
    void contarFalha(const QString& ordem, const QString& mensagem);

    Partes p_;
    QString ultimoErroJanela_;
    QString ordemComFalha_;
    int falhasSeguidas_ = 0;
};

} // namespace talvora

#pragma once

#include "app/ParametrosServico.h"
#include "app/ServicoTalvora.h"
#include "support/InstalacaoTemporaria.h"
#include "support/ServidorFalso.h"

#include <functional>
#include <memory>

namespace talvora::teste {

// A service on a temporary embedded installation whose gateway is a fake peer on loopback, started and
// online, with the queue timers driven by hand.
struct ServicoTeste {
    static inline const QString kChave = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVW");

    InstalacaoTemporaria inst;
    ServidorFalso gateway;
    // Every line as it comes: the tests follow the handlers tick by tick (repetitions are tested on their own).
    RegistroAtividade registro{nullptr, 0};
    ColetorAtividade atividade{registro};
    AvisosGravados avisos;
    Configuracao config;
    std::unique_ptr<ServicoTalvora> servico;

    // gateway "1" ticket system (posts to /tickets), "2" Evolution API; anything else: none.
    // `ajustar` may change the settings before the service is made.
    explicit ServicoTeste(const QString& indiceGateway = QStringLiteral("2"),
                          const std::function<void(Configuracao&)>& ajustar = {}) {
        config.chaveCrypt = kChave;
        config.pastaDados = inst.pasta();
        if (ajustar)
            ajustar(config);
        const QString endpoint = QString::fromUtf8(gateway.url(indiceGateway == QLatin1String("1") ? "/tickets" : ""));
        ParametrosServico::gravar(inst.conexao, CifraConfiguracao(kChave),
                                  {indiceGateway == QLatin1String("0") ? QStringLiteral("2") : indiceGateway, endpoint,
                                   QStringLiteral("chave-evo"), QStringLiteral("loja"), QStringLiteral("82"), {}, {},
                                   false});
        if (indiceGateway == QLatin1String("0"))
            inst.conexao.executar(
                QStringLiteral("Update QN_Principal.QN_Whatsapp_Parametros_Gerais Set Indice_API_Destino = NULL"));
        servico = std::make_unique<ServicoTalvora>(config, inst.conexao, registro, avisos, inst.relogio);
        servico->definirSondaInternet([] { return true; });
        servico->Abertura();
        servico->TimeInternetTimer();
    }

    // Inserts a due row (due one minute before the clock) and returns its Ordem.
    QString enfileirar(const QString& rotina, const QString& fone, const QString& mensagem,
                       const QString& sessao = QStringLiteral("1"), int prioridade = 1,
                       const QString& resposta = {}, bool interpretar = false) {
        inst.conexao.executar(
            QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (ID_Sessao, Data_Agendado, Fone_Contato, "
                           "Mensagem, Resposta, Rotina_Origem, Prioridade, Interpretar) Values (:s, :d, :f, :m, :r, "
                           ":ro, :p, :i)"),
            {{"s", sessao}, {"d", inst.relogio.agora().addSecs(-60)}, {"f", fone}, {"m", mensagem},
             {"r", resposta.isNull() ? QVariant() : QVariant(resposta)}, {"ro", rotina}, {"p", prioridade},
             {"i", interpretar ? 1 : 0}});
        return inst.valor(QStringLiteral("Select Max(Ordem) From QN_Principal.QN_Whatsapp_Fila")).toString();
    }
    QVariant coluna(const QString& ordem, const QString& nome) {
        return inst.valor(QStringLiteral("Select %1 From QN_Principal.QN_Whatsapp_Fila Where Ordem = %2").arg(nome, ordem));
    }
    void tick() { servico->despachante().TimeFila1Timer(); }
};

} // namespace talvora::teste

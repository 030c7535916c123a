#include "schedulers/AgendadorM7Mov.h"

#include "comum/Erro.h"
#include "db/DataHora.h"
#include "schedulers/ComandosM7Mov.h"

#include <QCoreApplication>
#include <vector>

namespace talvora {
namespace {

// One row of the sales selection: a sale, one "whatsapp" contact of its customer, and the configuration row
// that selected it.
struct Venda {
    QString Ordem_Filial;
    QString ID;
    QString Mensagem;
    QString ID_Relatorio;
    QString Telefone;
    QString Nome;
    QString Ordem_Registro;
    QDateTime Data_Efetivado_Financeiro;
};

// The queue's chat address: the number with "@c.us", and the country code in front when it is missing.
QString numeroWhatsapp(const QString& telefone) {
    const QString numero = telefone + QStringLiteral("@c.us");
    return numero.startsWith(QLatin1String("55")) ? numero : QStringLiteral("55") + numero;
}

} // namespace

AgendadorM7Mov::AgendadorM7Mov(int numero, Conexao& conexao, TGerais& gerais, Avisos& avisos, MensagemM7Mov& mensagem,
                               EnfileiradorWhatsapp& enfileirador)
    : numero_(numero), rotina_(QStringLiteral("M7Mov%1").arg(numero)), conexao_(conexao), gerais_(gerais),
      avisos_(avisos), mensagem_(mensagem), enfileirador_(enfileirador) {}

bool AgendadorM7Mov::passar() {
    QDateTime novaMarca;
    try {
        const std::optional<Agenda> agenda = lerAgenda();
        if (!agenda)
            return false;
        novaMarca = enfileirarVendas(*agenda);
    } catch (const Erro& e) {
        // A failed selection stops the scheduler until the next start; the operator must see why.
        avisos_.mostrar(e.mensagem(), Avisos::Icone::Erro);
        return false;
    }
    if (!novaMarca.isValid())
        return true;
    try {
        gerais_.ExecuteQry(conexao_, ComandosM7Mov::atualizacaoMarca(conexao_, rotina_, novaMarca));
    } catch (const Erro&) {
        // ExecuteQry has shown the error; the rows queued stay and the scheduler stops until the next start.
        return false;
    }
    QCoreApplication::processEvents();
    return true;
}

std::optional<AgendadorM7Mov::Agenda> AgendadorM7Mov::lerAgenda() {
    QSqlQuery q = conexao_.executar(ComandosM7Mov::selecaoAgendar(conexao_, rotina_));
    if (!q.next())
        return std::nullopt;
    const QDateTime marca = lerDataHora(q.value(QStringLiteral("Data_Hora")));
    if (!marca.isValid())
        return std::nullopt;
    return Agenda{marca, q.value(QStringLiteral("Prioridade")).toString()};
}

QDateTime AgendadorM7Mov::enfileirarVendas(const Agenda& agenda) {
    const bool comRelatorio = numero_ == 1;
    std::vector<Venda> vendas;
    {
        // Read to the end before inserting: the connection runs one statement at a time.
        QSqlQuery q = conexao_.executar(ComandosM7Mov::selecaoVendas(conexao_, comRelatorio),
                                        {{QStringLiteral("Data_Hora"), agenda.Data_Hora}});
        while (q.next())
            vendas.push_back({q.value(QStringLiteral("Ordem_Filial")).toString(),
                              q.value(QStringLiteral("ID")).toString(), q.value(QStringLiteral("Mensagem")).toString(),
                              comRelatorio ? q.value(QStringLiteral("ID_Relatorio")).toString() : QStringLiteral("0"),
                              q.value(QStringLiteral("Telefone")).toString(),
                              q.value(QStringLiteral("Nome")).toString(),
                              q.value(QStringLiteral("Ordem_Registro")).toString(),
                              lerDataHora(q.value(QStringLiteral("Data_Efetivado_Financeiro")))});
    }
    if (vendas.empty())
        return {};
    // Every row of a pass goes out through the session of the first sale read.
    const QString sessao = vendas.front().ID;
    // The new watermark is the latest sale read, not the clock after the query: a sale posted while the
    // pass runs is later than it and is found by the next pass.
    QDateTime marca;
    for (const Venda& v : vendas) {
        const QString texto = mensagem_.Montar_Mensagem_M7_Mov(v.Mensagem, v.Ordem_Registro);
        enfileirador_.Enviar_Whatsapp_Fila(
            sessao, QString(), v.Data_Efetivado_Financeiro.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz")),
            QStringLiteral("0"), numeroWhatsapp(v.Telefone), v.Nome, texto, QString(), v.ID_Relatorio, rotina_,
            v.Ordem_Registro, QString(), agenda.Prioridade, v.Ordem_Filial);
        if (!marca.isValid() || v.Data_Efetivado_Financeiro > marca)
            marca = v.Data_Efetivado_Financeiro;
    }
    return marca;
}

} // namespace talvora

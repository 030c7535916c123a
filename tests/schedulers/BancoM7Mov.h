/*
 * Test base over BancoFila that builds the queue store and the two schedulers on the temporary
 * installation's connection. It provides writers for branches, customers, contacts, sales,
 * scheduler configuration and watermarks, plus readers for the queue and for a watermark. Every
 * writer goes through inserir, which binds each value as a named parameter. recusar installs a
 * trigger that makes later writes fail on demand. armazem is declared before agendadores because
 * agendadores is built from it.
 */
#pragma once

#include "queue/BancoFila.h"
#include "schedulers/AgendadoresM7Mov.h"

#include <QSqlRecord>

namespace talvora::teste {

// A temporary installation with the schedulers over it and small writers of the ERP's rows and of the
// scheduler configuration.
struct BancoM7Mov : BancoFila {
    ArmazemFila armazem{inst.conexao, registro, gerais};
    AgendadoresM7Mov agendadores{inst.conexao, armazem, gerais, registro, avisos};

    // Every test date falls in December 2026. For example, em(11, 9, 30, 15, 250) is 2026-12-11
    // 09:30:15.250.
    static QDateTime em(int dia, int hora, int minuto, int segundo = 0, int ms = 0) {
        return QDateTime(QDate(2026, 12, dia), QTime(hora, minuto, segundo, ms));
    }

    // Each column name is used both in the column list and as a :name placeholder. For example,
    // {Ordem, Nome} gives "Insert Into T (Ordem,Nome) Values (:Ordem,:Nome)". Names enter the
    // statement text as given, and only the values are bound.
    void inserir(const QString& tabela, const Parametros& colunas) {
        QStringList nomes, marcadores;
        for (const auto& [nome, valor] : colunas) {
            nomes << nome;
            marcadores << QLatin1Char(':') + nome;
        }
        inst.conexao.executar(QStringLiteral("Insert Into %1 (%2) Values (%3)")
                                  .arg(tabela, nomes.join(QLatin1Char(',')), marcadores.join(QLatin1Char(','))),
                              colunas);
    }
    // By default the priority is 1 and the row is active (Inativo 0).
    void agenda(const QString& rotina, const QVariant& dataHora, const QVariant& prioridade = 1,
                const QVariant& inativo = 0) {
        inserir(QStringLiteral("QN_Principal.QN_Whatsapp_Auto_Agendar"), {{QStringLiteral("Rotina_Origem"), rotina},
                                                                          {QStringLiteral("Data_Hora"), dataHora},
                                                                          {QStringLiteral("Prioridade"), prioridade},
                                                                          {QStringLiteral("Inativo"), inativo}});
    }
    // sessao goes into the ID column. The defaults are Modo 1 and report 77, and the tests use
    // Modo 0 for a configuration that must not queue.
    void configuracao(int filial, int operacao, const QVariant& sessao, const QString& mensagem,
                      const QVariant& relatorio = 77, int modo = 1) {
        inserir(QStringLiteral("QN_Principal.QN_Whatsapp_Auto_Agendar_M7Mov"),
                {{QStringLiteral("Modo"), modo},
                 {QStringLiteral("Ordem_Filial"), filial},
                 {QStringLiteral("Ordem_Operacao"), operacao},
                 {QStringLiteral("ID"), sessao},
                 {QStringLiteral("Mensagem"), mensagem},
                 {QStringLiteral("ID_Relatorio"), relatorio}});
    }
    void filial(int ordem, const QString& nome) {
        inserir(QStringLiteral("M7_Real.Filiais"), {{QStringLiteral("Ordem"), ordem}, {QStringLiteral("Nome"), nome}});
    }
    void cliente(int ordem, const QString& nome) {
        inserir(QStringLiteral("M7_Real.Cli_For"), {{QStringLiteral("Ordem"), ordem}, {QStringLiteral("Nome"), nome}});
    }
    void contato(int cliente, const QString& nome, const QString& telefone) {
        inserir(QStringLiteral("M7_Real.Cli_For_Contatos"), {{QStringLiteral("Ordem_Cli_For"), cliente},
                                                             {QStringLiteral("Nome"), nome},
                                                             {QStringLiteral("Telefone"), telefone}});
    }
    // A sale; returns its Ordem.
    int venda(int ordem, int filial, int operacao, int cliente, const QDateTime& financeiro,
              const QVariant& preco = 10.0, const QVariant& estoque = QVariant(), int sequencia = 500) {
        // A null QDateTime leaves the financial posting NULL, and the tests expect such a sale not
        // to be queued. The stock date defaults to NULL, the price to 10.0 and the sequence to
        // 500.
        inserir(QStringLiteral("M7_Real.Movimento"), {{QStringLiteral("Ordem"), ordem},
                                                      {QStringLiteral("Ordem_Filial"), filial},
                                                      {QStringLiteral("Ordem_Operacao"), operacao},
                                                      {QStringLiteral("Ordem_Cli_For"), cliente},
                                                      {QStringLiteral("Sequencia"), sequencia},
                                                      {QStringLiteral("Preco_Final_Somado"), preco},
                                                      {QStringLiteral("Data_Efetivado_Financeiro"), financeiro},
                                                      {QStringLiteral("Data_Efetivado_Estoque"), estoque}});
        return ordem;
    }

    // The queue rows, oldest first, each as its columns' values joined by "|" (NULL written as "<null>").
    QStringList fila(const QString& colunas) {
        QStringList linhas;
        QSqlQuery q = inst.conexao.executar(
            QStringLiteral("Select %1 From QN_Principal.QN_Whatsapp_Fila Order By Ordem").arg(colunas));
        while (q.next()) {
            QStringList valores;
            for (int i = 0; i < q.record().count(); ++i)
                valores << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            linhas << valores.join(QLatin1Char('|'));
        }
        return linhas;
    }
    QVariant marca(const QString& rotina) {
        // Returns the watermark as stored. Tests compare its toString, so the stored text form
        // matters.
        return inst.valor(
            QStringLiteral("Select Data_Hora From QN_Principal.QN_Whatsapp_Auto_Agendar Where Rotina_Origem = :r"),
            {{QStringLiteral("r"), rotina}});
    }
    // Makes every later insert or update of a table fail with the given text.
    void recusar(const QString& tabela, const QString& acao, const QString& quando, const QString& texto) {
        // Creates a trigger named recusa_ plus the table name that fires before the action when
        // the condition holds and aborts with the text. For example, an Insert on QN_Whatsapp_Fila
        // with New.Fone_Contato = '…' fails only that one row. All four arguments are spliced into
        // the SQL, so quando must be a valid condition.
        inst.conexao.executar(QStringLiteral("Create Trigger QN_Principal.recusa_%1 Before %2 On %1 When %3 "
                                             "Begin Select Raise(Abort, '%4'); End")
                                  .arg(tabela, acao, quando, texto));
    }
};

} // namespace talvora::teste

#pragma once

#include "comum/RegistroAtividade.h"
#include "erp/TGerais.h"
#include "queue/ArmazemFila.h"
#include "support/Apoio.h"
#include "support/InstalacaoTemporaria.h"

#include <gtest/gtest.h>

namespace talvora::teste {

// A temporary installation with the queue store over it, its activity lines and message boxes collected.
struct BancoFila : ::testing::Test {
    InstalacaoTemporaria inst;
    RegistroAtividade registro{nullptr, 0};  // every line, repetitions too
    ColetorAtividade atividade{registro};
    AvisosGravados avisos;
    TGerais gerais{inst.conexao, avisos};

    // Inserts a queue row with the given columns and returns its Ordem as text.
    QString novaLinha(const Parametros& colunas) {
        QStringList nomes, marcadores;
        for (const auto& [nome, valor] : colunas) {
            nomes << nome;
            marcadores << QLatin1Char(':') + nome;
        }
        inst.conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Fila (%1) Values (%2)")
                                  .arg(nomes.join(QLatin1Char(',')), marcadores.join(QLatin1Char(','))),
                              colunas);
        return inst.valor(QStringLiteral("Select max(Ordem) From QN_Principal.QN_Whatsapp_Fila")).toString();
    }
    QVariant coluna(const QString& ordem, const QString& nome) {
        return inst.valor(QStringLiteral("Select %1 From QN_Principal.QN_Whatsapp_Fila Where Ordem = :o").arg(nome),
                          {{QStringLiteral("o"), ordem}});
    }
    // Log rows as "ID_Sessao|Mensagem|Erro", oldest first.
    QStringList linhasLog() {
        QStringList linhas;
        QSqlQuery q = inst.conexao.executar(
            QStringLiteral("Select ID_Sessao, Mensagem, Erro From QN_Principal.QN_Whatsapp_Log Order By Ordem"));
        while (q.next())
            linhas << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                          q.value(2).toString();
        return linhas;
    }
    // Makes every statement on the table fail with "no such table".
    void esconderTabela(const QString& tabela) {
        inst.conexao.executar(QStringLiteral("Alter Table QN_Principal.%1 Rename To %1_Fora").arg(tabela));
    }
};

} // namespace talvora::teste

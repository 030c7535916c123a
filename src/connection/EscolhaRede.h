#pragma once

#include "connection/ListaRedes.h"
#include "db/Conexao.h"
#include "platform/AliasSql.h"

#include <QList>
#include <QString>
#include <optional>

namespace talvora {

// What the network chooser works with: the list, the scrambler's shift, the client aliases, and where the
// last connection is written.
struct OpcoesEscolhaRede {
    QString arquivoRedes;
    std::optional<int> deslocamentoSenha; // none: scrambled passwords cannot be used
    AliasesSql aliases;
    QString arquivoUltimaConexao;
    QString arquivoChave; // the per-user key protecting the stored password (empty: the default)
};

// The network chooser's work, apart from its window: the list it shows and the connection to a chosen row.
class EscolhaRede {
public:
    EscolhaRede(Conexao& conexao, OpcoesEscolhaRede opcoes) : conexao_(conexao), opcoes_(std::move(opcoes)) {}

    // Reads the list (a missing file is an empty list). Throws Erro when the file cannot be read; the list is
    // then empty.
    void carregar();
    const QList<Rede>& redes() const { return redes_; }
    // Why there is nothing to choose (the file it looked for, missing or without a network, and how to make
    // one); empty when the list has networks.
    QString explicacaoListaVazia() const;

    // Connects the shared connection to the network of row `linha`, through its alias when the server text
    // names one; the default database stays. Throws Erro with the reason when it does not connect. Once
    // connected the last connection is written: when that fails the connection stays open and the reason is
    // returned (empty otherwise).
    QString conectar(int linha);

private:
    Conexao& conexao_;
    OpcoesEscolhaRede opcoes_;
    QList<Rede> redes_;
};

} // namespace talvora

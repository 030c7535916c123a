#pragma once

#include "db/Conexao.h"

#include <QString>
#include <optional>

namespace talvora {

// The part of Nome before its first "#", or Nome whole without one; nothing trimmed, case unchanged.
QString Antes_Hashtag(const QString& Nome);

// A received message split into the command and the value after its "#": 'FOTO#123' gives 'FOTO' and '123',
// 'FOTO# 12 ' gives ' 12', 'X#1#2' gives '1#2', 'OI' an empty value.
struct ComandoRecebido {
    QString comando;
    QString valor;
    static ComandoRecebido separar(const QString& pMensagem);
};

// The action a command word triggers.
struct AcaoComando {
    QString Ordem_Comando;
    QString Ordem_Whatsapp_Acao;
    QString Tipo;
    bool Autenticar_Fone_Cliente = false;
    int Ordem_Relatorio = 0;
};

// The first action whose command word is `comando` for the session `sessao` (any session when empty). Only the
// letters a to z are upper-cased; trailing blanks do not count, leading blanks do, accented letters compare
// exactly (SQL Server's usual collation also folds them). Errors are thrown.
std::optional<AcaoComando> buscarAcaoComando(Conexao& conexao, const QString& comando, const QString& sessao);

} // namespace talvora

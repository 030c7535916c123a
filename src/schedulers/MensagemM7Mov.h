#pragma once

#include "comum/RegistroAtividade.h"
#include "db/Conexao.h"
#include "queue/ArmazemFila.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace talvora {

// The text of a sales-event message: a template whose placeholders are filled from one ERP sale.
class MensagemM7Mov {
public:
    MensagemM7Mov(Conexao& conexao, ArmazemFila& armazem, RegistroAtividade& registro);

    // The template pMensagem filled for the sale whose Ordem is pOrdem_Registro; empty for an empty template,
    // a sale that is not found, or after an error (which is logged).
    QString Montar_Mensagem_M7_Mov(const QString& pMensagem, const QString& pOrdem_Registro);

    // The placeholders in the order they are replaced; each is its value column's name between "<" and ">".
    static const QStringList& colunas();
    // Replaces every occurrence of each placeholder, in any letter case, by its trimmed value (given in the
    // order of colunas()).
    static QString preencher(QString modelo, const QStringList& valores);

private:
    // The placeholders' values of the sale, in the order of colunas(); none when the sale is not found.
    std::optional<QStringList> valoresDaVenda(qint64 ordemRegistro);

    Conexao& conexao_;
    ArmazemFila& armazem_;
    RegistroAtividade& registro_;
};

} // namespace talvora

/*
 * Turns a message template into text for one sale. It reads the sale's six values by
 * Ordem_Registro, formats the currency and dates itself when the connection is the embedded
 * database, and puts each value in place of its angle-bracket placeholder. Failures are logged and
 * yield an empty message rather than an exception.
 */
#include "schedulers/MensagemM7Mov.h"

#include "comum/Erro.h"
#include "db/DataHora.h"
#include "comum/FormatoPtBr.h"
#include "schedulers/ComandosM7Mov.h"

namespace talvora {
namespace {

// SQL Server formats the currency and the dates in the statement; the embedded database returns them raw.
QString textoEmbutido(const QString& coluna, const QVariant& valor) {
    // A NULL amount becomes empty text rather than a zero currency value.
    if (coluna == QLatin1String("VALOR_MOVIMENTO"))
        return valor.isNull() ? QString() : moedaPtBr(valor.toDouble());
    if (coluna.startsWith(QLatin1String("DATA_")))
        return dataHoraPtBr(lerDataHora(valor));
    return valor.toString();
}

} // namespace

MensagemM7Mov::MensagemM7Mov(Conexao& conexao, ArmazemFila& armazem, RegistroAtividade& registro)
    : conexao_(conexao), armazem_(armazem), registro_(registro) {}

const QStringList& MensagemM7Mov::colunas() {
    // This order fixes both the columns read from the query and the position each value takes in
    // valores, which preencher pairs by index.
    static const QStringList nomes{QStringLiteral("NOME_LOJA"),       QStringLiteral("SEQUENCIA"),
                                   QStringLiteral("VALOR_MOVIMENTO"), QStringLiteral("NOME_CLIENTE"),
                                   QStringLiteral("DATA_FINANCEIRO"), QStringLiteral("DATA_ESTOQUE")};
    return nomes;
}

QString MensagemM7Mov::preencher(QString modelo, const QStringList& valores) {
    for (qsizetype i = 0; i < colunas().size(); ++i)
        modelo.replace(QLatin1Char('<') + colunas().at(i) + QLatin1Char('>'), valores.value(i).trimmed(),
                       Qt::CaseInsensitive);
    return modelo;
}

QString MensagemM7Mov::Montar_Mensagem_M7_Mov(const QString& pMensagem, const QString& pOrdem_Registro) {
    // An empty template skips the query entirely.
    if (pMensagem.isEmpty())
        return QString();
    try {
        bool ok = false;
        // Trimmed first, so " 42 " parses; non-numeric text throws into the catch below.
        const qint64 ordemRegistro = pOrdem_Registro.trimmed().toLongLong(&ok);
        if (!ok)
            throw Erro(QStringLiteral("Ordem_Registro inválido: '%1'").arg(pOrdem_Registro));
        const std::optional<QStringList> valores = valoresDaVenda(ordemRegistro);
        // If no row is found for the sale, the message is empty and no log entry is written.
        return valores ? preencher(pMensagem, *valores) : QString();
    } catch (const Erro& e) {
        // Logged under session "0", since the function is given no session.
        armazem_.GravarLog(QStringLiteral("0"), pMensagem,
                           QStringLiteral("Erro na função 'Montar_Mensagem_M7_Mov'") + e.mensagem());
        registro_.erro(e.mensagem());
        return QString();
    }
}

std::optional<QStringList> MensagemM7Mov::valoresDaVenda(qint64 ordemRegistro) {
    QSqlQuery q = conexao_.executar(ComandosM7Mov::selecaoMensagem(conexao_),
                                    {{QStringLiteral("Ordem_Registro"), ordemRegistro}});
    if (!q.next())
        return std::nullopt;
    QStringList valores;
    for (const QString& coluna : colunas()) {
        const QVariant valor = q.value(coluna);
        // SQL Server's rendering already returns formatted text, so only the embedded rendering
        // goes through textoEmbutido.
        valores << (conexao_.embutido() ? textoEmbutido(coluna, valor) : valor.toString());
    }
    return valores;
}

} // namespace talvora

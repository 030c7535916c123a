#include "db/LarguraColuna.h"

namespace talvora {

LarguraColuna::LarguraColuna(QString banco, QString tabela, QString coluna)
    : banco_(std::move(banco)), tabela_(std::move(tabela)), coluna_(std::move(coluna)) {}

std::optional<int> LarguraColuna::ler(Conexao& conexao) {
    if (conexao.embutido())
        return std::nullopt;
    if (abertura_ == conexao.aberturas())
        return largura_;
    // The table the statements name as banco..tabela is the one of the user's default schema, or dbo's:
    // Object_Id resolves the name the same way.
    QSqlQuery q = conexao.executar(
        QStringLiteral("Select CHARACTER_MAXIMUM_LENGTH From %1.INFORMATION_SCHEMA.COLUMNS "
                       "Where TABLE_NAME = :tabela And COLUMN_NAME = :coluna "
                       "And Object_Id(QuoteName(TABLE_CATALOG) + '.' + QuoteName(TABLE_SCHEMA) + '.' + "
                       "QuoteName(TABLE_NAME)) = Object_Id(:objeto)")
            .arg(banco_),
        {{QStringLiteral("tabela"), tabela_},
         {QStringLiteral("coluna"), coluna_},
         {QStringLiteral("objeto"), banco_ + QStringLiteral("..") + tabela_}});
    // -1 is Max; text and ntext report sizes no text of ours reaches.
    const int largura = q.next() && !q.isNull(0) ? q.value(0).toInt() : -1;
    largura_ = largura > 0 ? std::optional(largura) : std::nullopt;
    abertura_ = conexao.aberturas();
    return largura_;
}

QString cortarTexto(const QString& texto, std::optional<int> largura) {
    if (!largura || texto.size() <= *largura)
        return texto;
    qsizetype inicio = qMax(*largura - 1, 0);
    if (inicio > 0 && texto.at(inicio - 1).isHighSurrogate())
        --inicio;
    return texto.left(inicio) + QStringLiteral("…");
}

} // namespace talvora

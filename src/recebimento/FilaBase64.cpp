/*
 * Reads and clears the staging rows that hold a received file's type, name and base64 content,
 * keyed by the queue row's Ordem. Both reading methods take the first row returned, while
 * Apagar_Base64_Fila removes every row of the queue row, so a caller has to read the type and
 * content before deleting.
 */
#include "recebimento/FilaBase64.h"

#include "comum/Erro.h"

namespace talvora {

TValoresBase FilaBase64::Retorna_Dados_Fila_Base64(const QString& pOrdem_Fila) {
    QSqlQuery q = conexao_.executar(
        conexao_.sql(QStringLiteral(" Select top 1 Tipo, Nome From QN_Principal..QN_Whatsapp_Fila_Base64 "
                                    " Where Ordem_Whatsapp_Fila = :pOrdem_Fila "),
                     QStringLiteral(" Select Tipo, Nome From QN_Principal.QN_Whatsapp_Fila_Base64 "
                                    " Where Ordem_Whatsapp_Fila = :pOrdem_Fila Limit 1 ")),
        {{QStringLiteral("pOrdem_Fila"), pOrdem_Fila}});
    TValoresBase valores;
    // Without a row, the value is returned as default-constructed; Resultado is not set here.
    if (!q.next())
        return valores;
    valores.Tipo = q.value(0).toString();
    valores.Nome = q.value(1).toString();
    // The split is at the first "/": "image/jpeg" gives Formato "image" and Extensao "jpeg", and
    // any later "/" stays in Extensao.
    const qsizetype barra = valores.Tipo.indexOf(QLatin1Char('/'));
    if (barra < 0)
        throw Erro(
            QStringLiteral("Tipo do arquivo recebido sem \"/\": \"%1\" (fila %2)").arg(valores.Tipo, pOrdem_Fila));
    valores.Formato = valores.Tipo.left(barra);
    valores.Extensao = valores.Tipo.mid(barra + 1);
    // Resultado is set only after a complete split; a Tipo without "/" throws above instead.
    valores.Resultado = true;
    return valores;
}

QString FilaBase64::Fila_Base64(const QString& pOrdem_Fila) {
    QSqlQuery q = conexao_.executar(
        conexao_.sql(QStringLiteral(" Select top 1 Arquivo From QN_Principal..QN_Whatsapp_Fila_Base64 "
                                    " Where Ordem_Whatsapp_Fila = :pOrdem_Fila "),
                     QStringLiteral(" Select Arquivo From QN_Principal.QN_Whatsapp_Fila_Base64 "
                                    " Where Ordem_Whatsapp_Fila = :pOrdem_Fila Limit 1 ")),
        {{QStringLiteral("pOrdem_Fila"), pOrdem_Fila}});
    // A NULL Arquivo also comes back as an empty text.
    return q.next() ? q.value(0).toString() : QString();
}

void FilaBase64::Apagar_Base64_Fila(const QString& pOrdem_Fila) {
    conexao_.executar(conexao_.sql(QStringLiteral(" Delete From QN_Principal..QN_Whatsapp_Fila_Base64 "
                                                  " Where Ordem_Whatsapp_Fila = :pOrdem_Fila "),
                                   QStringLiteral(" Delete From QN_Principal.QN_Whatsapp_Fila_Base64 "
                                                  " Where Ordem_Whatsapp_Fila = :pOrdem_Fila ")),
                      {{QStringLiteral("pOrdem_Fila"), pOrdem_Fila}});
}

} // namespace talvora

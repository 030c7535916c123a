/*
 * Splits a received message into a command word and the value after its "#". It then looks up the
 * action for that word with the word bound as a parameter. conexao.sql picks between a SQL Server
 * query and a SQLite one. Upper-casing is done here for a to z only, so both databases compare the
 * same way.
 */
#include "interpreter/ComandoRecebido.h"

#include "queue/TextoVinculado.h"

namespace talvora {
namespace {

// Only ASCII a to z shift by 32 ('a' 0x61 becomes 'A' 0x41); 'é' and other accented letters are
// left as they are.
QString maiusculasAZ(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

// Any code at or below space (NUL, tab, newline), any Unicode space, or a control character.
bool brancoOuControle(QChar c) {
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

QString Antes_Hashtag(const QString& Nome) {
    const qsizetype cerquilha = Nome.indexOf(QLatin1Char('#'));
    return cerquilha < 0 ? Nome : Nome.left(cerquilha);
}

// comando keeps everything before the first '#'. The rest is trimmed on both sides, and valor
// takes what follows its leading '#': "FOTO# 12 " leaves "# 12", so valor is " 12".
ComandoRecebido ComandoRecebido::separar(const QString& pMensagem) {
    ComandoRecebido r;
    r.comando = Antes_Hashtag(pMensagem);
    QString resto = pMensagem.mid(r.comando.size());
    qsizetype inicio = 0, fim = resto.size();
    while (inicio < fim && brancoOuControle(resto.at(inicio)))
        ++inicio;
    while (fim > inicio && brancoOuControle(resto.at(fim - 1)))
        --fim;
    resto = resto.mid(inicio, fim - inicio);
    if (resto.startsWith(QLatin1Char('#')))
        r.valor = resto.mid(1);
    return r;
}

std::optional<AcaoComando> buscarAcaoComando(Conexao& conexao, const QString& comando, const QString& sessao) {
    Parametros parametros{{QStringLiteral("Comando"), textoVinculado(maiusculasAZ(comando))}};
    QString daSessao;
    // With an empty session no filter is added, so a command of any session matches.
    if (!sessao.isEmpty()) {
        daSessao = QStringLiteral(" and C.ID = :ID ");
        parametros.push_back({QStringLiteral("ID"), sessao});
    }
    const QString colunas = QStringLiteral(" C.Ordem, C.Ordem_Whatsapp_Acao, A.Tipo, A.Autenticar_Fone_Cliente, "
                                           "A.Ordem_Relatorio ");
    // SQLite's upper() folds a to z only; the trailing blanks SQL Server ignores are cut on both sides.
    QSqlQuery q = conexao.executar(
        conexao.sql(
            QStringLiteral(" Select Top 1 ") + colunas +
                QStringLiteral(" From QN_Principal..QN_Whatsapp_Acao_Comando C "
                               " Inner Join QN_Principal..QN_Whatsapp_Acao A On C.Ordem_Whatsapp_Acao = A.Ordem "
                               " Where Upper(C.Comando) = :Comando ") +
                daSessao,
            QStringLiteral(" Select ") + colunas +
                QStringLiteral(" From QN_Principal.QN_Whatsapp_Acao_Comando C "
                               " Inner Join QN_Principal.QN_Whatsapp_Acao A On C.Ordem_Whatsapp_Acao = A.Ordem "
                               " Where RTrim(Upper(C.Comando), ' ') = RTrim(:Comando, ' ') ") +
                daSessao + QStringLiteral(" Limit 1 ")),
        parametros);
    // No matching row means no action, which is not an error.
    if (!q.next())
        return std::nullopt;
    return AcaoComando{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0,
                       q.value(4).toInt()};
}

} // namespace talvora

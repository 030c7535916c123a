/*
 * Reads the network list that the ERP's installation keeps and turns it into Rede records. The
 * file is read by ler, decoded by textoUtf8, then scanned line by line in interpretar. On each
 * line, GetValidTextFromTo pulls out the text between every known opening and closing tag. Fields
 * build up in one working record, and a copy of it is appended at each "</CONEXAO>". Passwords
 * still scrambled at that point are unscrambled when a scrambler was given.
 */
#include "connection/ListaRedes.h"

#include "comum/Erro.h"
#include "comum/TextoUtf8.h"

#include <QFile>

namespace talvora::ListaRedes {
namespace {

// Drops every character at or below 0x20 at both ends, so "\x01 ab \x7f" keeps its trailing 0x7f
// and gives "ab \x7f".
QString aparar(const QString& s) {
    // Blanks and control characters at either end.
    qsizetype ini = 0, fim = s.size();
    while (ini < fim && s[ini].unicode() <= 0x20)
        ++ini;
    while (fim > ini && s[fim - 1].unicode() <= 0x20)
        --fim;
    return s.mid(ini, fim - ini);
}

} // namespace

QString GetValidTextFromTo(const QString& str, const QString& strIni, const QString& strFin) {
    const qsizetype ini = str.indexOf(strIni);
    const qsizetype fim = str.indexOf(strFin);
    // The closing tag must start at or after the end of the opening one. For "<Tipo></Tipo>", fim
    // equals ini + 6, so the loop runs zero times and the value is empty.
    if (ini < 0 || fim < 0 || fim < ini + strIni.size())
        return {};
    QString valor;
    // Tab, CR, LF and NUL are removed anywhere inside, not only at the ends, so " A\tB " becomes "
    // AB " and then "AB" after trimming.
    for (qsizetype i = ini + strIni.size(); i < fim; ++i) {
        const char16_t c = str[i].unicode();
        if (c != u'\t' && c != u'\r' && c != u'\n' && c != 0)
            valor += str[i];
    }
    return aparar(valor);
}

QList<Rede> interpretar(const QString& texto, const std::optional<EmbaralhadorSenha>& embaralhador) {
    static const char* const kElementos[] = {"Tipo", "Servidor", "Usuario", "Senha", "Descricao"};
    QList<Rede> redes;
    Rede atual;
    // Pointers into the single working record, in the same order as kElementos, so index i names
    // both the tag and the field it fills.
    QString* campos[] = {&atual.Tipo, &atual.Servidor, &atual.Usuario, &atual.Senha, &atual.Descricao};
    bool fimRegistro = false;
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        if (linha.contains(QLatin1String("</CONEXAO>")))
            fimRegistro = true;
        for (int i = 0; i < 5; ++i) {
            const QString nome = QLatin1String(kElementos[i]);
            const QString valor = GetValidTextFromTo(linha, QLatin1Char('<') + nome + QLatin1Char('>'),
                                                     QLatin1String("</") + nome + QLatin1Char('>'));
            // An empty or missing tag keeps the value from the earlier record instead of clearing
            // it.
            if (valor.isEmpty())
                continue;
            *campos[i] = valor;
            // Index 3 is Senha. A new password clears the flag left by an earlier record.
            if (i == 3)
                atual.senhaEmbaralhada = false;
        }
        // The tags on the closing line itself are read before the record is stored.
        if (!fimRegistro)
            continue;
        fimRegistro = false;
        if (EmbaralhadorSenha::embaralhada(atual.Senha)) {
            if (embaralhador)
                atual.Senha = embaralhador->Decript_Senha(atual.Senha);
            else
                atual.senhaEmbaralhada = true;
        }
        // append stores a copy, so later lines change only the working record.
        redes.append(atual);
    }
    return redes;
}

QList<Rede> ler(const QString& caminho, const std::optional<EmbaralhadorSenha>& embaralhador) {
    QFile f(caminho);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler a lista de redes %1: %2").arg(caminho, f.errorString()));
    // A file that exists but cannot be opened is an error, while a missing one returned an empty
    // list above.
    return interpretar(textoUtf8(caminho, f.readAll()), embaralhador);
}

} // namespace talvora::ListaRedes

/*
 * Keeps an INI file as a list of lines. Each line records the section it falls under, its key
 * (when it has one) and its raw text, unchanged. ler decodes the file and passes the text to
 * deTexto, which builds that list. valor, contem, definir, chaves and secoes all search the list,
 * and texto and gravar join the raw lines back together. Values are always re-read from the raw
 * line, so an edit only rewrites that one line.
 */
#include "comum/IniArquivo.h"

#include "comum/Erro.h"
#include "comum/TextoUtf8.h"

#include <QFile>
#include <QSaveFile>

namespace talvora {

IniArquivo IniArquivo::ler(const QString& caminho) {
    QFile f(caminho);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler %1: %2").arg(caminho, f.errorString()));
    // textoUtf8 throws on a line that is not UTF-8, so deTexto only ever receives decoded text.
    return deTexto(textoUtf8(caminho, f.readAll()));
}

IniArquivo IniArquivo::deTexto(const QString& texto) {
    IniArquivo ini;
    QString secao;
    QString t = texto;
    // A leading byte-order mark would otherwise become part of the first header or key name.
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    for (QString linha : t.split(QLatin1Char('\n'))) {
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        const QString limpa = linha.trimmed();
        Linha l{secao, {}, linha};
        if (limpa.startsWith(QLatin1Char('[')) && limpa.endsWith(QLatin1Char(']'))) {
            // "[ Geral ]" gives section "Geral". The header line carries that section too, which
            // is why definir counts a header as part of its section.
            secao = limpa.mid(1, limpa.size() - 2).trimmed();
            l.secao = secao;
        } else if (!limpa.startsWith(QLatin1Char(';')) && !limpa.startsWith(QLatin1Char('#'))) {
            const qsizetype igual = limpa.indexOf(QLatin1Char('='));
            // igual > 0 leaves a line that starts with '=' without a key, so it is kept only as
            // raw text.
            if (igual > 0)
                l.chave = limpa.left(igual).trimmed();
        }
        ini.linhas_.push_back(l);
    }
    // texto() ends every line, the last one included, with CRLF, so splitting the text again
    // yields a final empty element; dropping trailing blanks stops each read and write cycle from
    // adding a blank line.
    while (!ini.linhas_.empty() && ini.linhas_.back().bruta.trimmed().isEmpty())
        ini.linhas_.pop_back();
    return ini;
}

qsizetype IniArquivo::indice(const QString& secao, const QString& chave) const {
    for (size_t i = 0; i < linhas_.size(); ++i)
        if (!linhas_[i].chave.isEmpty() && mesmoNome(linhas_[i].secao, secao) && mesmoNome(linhas_[i].chave, chave))
            return qsizetype(i);
    return -1;
}

QString IniArquivo::valor(const QString& secao, const QString& chave, const QString& padrao) const {
    const qsizetype i = indice(secao, chave);
    if (i < 0)
        return padrao;
    const QString& bruta = linhas_[size_t(i)].bruta;
    // The value is everything after the first '=' of the raw line, trimmed: "Senha = a=b " reads
    // "a=b".
    return bruta.mid(bruta.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool IniArquivo::contem(const QString& secao, const QString& chave) const { return indice(secao, chave) >= 0; }

void IniArquivo::definir(const QString& secao, const QString& chave, const QString& valor) {
    if (const qsizetype i = indice(secao, chave); i >= 0) {
        auto& linha = linhas_[size_t(i)];
        // The line is rebuilt as chave=valor, so any spacing around '=' is dropped.
        linha.bruta = linha.chave + QLatin1Char('=') + valor;  // the key keeps its written case
        return;
    }
    const QString bruta = chave + QLatin1Char('=') + valor;
    // Append after the last line of the section, or open the section at the end.
    qsizetype ultima = -1;
    // ultima becomes the last non-blank line tagged with the section, header included, so a key
    // added to an empty section goes right below its header.
    for (size_t i = 0; i < linhas_.size(); ++i)
        if (mesmoNome(linhas_[i].secao, secao) && !linhas_[i].bruta.trimmed().isEmpty())
            ultima = qsizetype(i);
    if (ultima < 0) {
        // The blank separator keeps the previous section's tag, and being blank it never counts as
        // a line of either section.
        if (!linhas_.empty())
            linhas_.push_back({linhas_.back().secao, {}, {}});
        linhas_.push_back({secao, {}, QLatin1Char('[') + secao + QLatin1Char(']')});
        ultima = qsizetype(linhas_.size()) - 1;
    }
    linhas_.insert(linhas_.begin() + ultima + 1, Linha{secao, chave, bruta});
}

QStringList IniArquivo::secoes() const {
    QStringList r;
    for (const auto& l : linhas_)
        if (!l.chave.isEmpty() && !r.contains(l.secao, Qt::CaseInsensitive))
            r << l.secao;
    return r;
}

QStringList IniArquivo::chaves(const QString& secao) const {
    QStringList r;
    for (const auto& l : linhas_)
        if (!l.chave.isEmpty() && mesmoNome(l.secao, secao))
            r << l.chave;
    return r;
}

QString IniArquivo::texto() const {
    QString t;
    for (const auto& l : linhas_)
        t += l.bruta + QStringLiteral("\r\n");
    return t;
}

void IniArquivo::gravar(const QString& caminho) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so any failure
    // leaves the old file in place.
    QSaveFile f(caminho);
    // The files written here hold secrets (a password, a cipher key): owner-only before any byte is written.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(texto().toUtf8()) < 0 || !f.commit())
        throw Erro(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, f.errorString()));
}

} // namespace talvora

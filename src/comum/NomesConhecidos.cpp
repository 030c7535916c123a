/*
 * Checks a parsed settings file against the registered names. chave and secaoAberta record known
 * keys and sections. desconhecidos walks the file's sections and reports a whole unknown section
 * through linhaSecao. For a known section that is not open, it reports each unregistered key
 * through linhaChave. Both helpers pick the closest known name by case-folded edit distance, and
 * suggest it only when perto accepts it.
 */
#include "comum/NomesConhecidos.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace talvora {
namespace {

// Levenshtein distance kept in two rolling rows: "Porta" against "Porto" gives 1.
qsizetype distancia(const QString& a, const QString& b) {
    const QString x = a.toCaseFolded();
    const QString y = b.toCaseFolded();
    std::vector<qsizetype> anterior(size_t(y.size()) + 1);
    std::iota(anterior.begin(), anterior.end(), 0);
    std::vector<qsizetype> atual(anterior.size());
    for (qsizetype i = 1; i <= x.size(); ++i) {
        atual[0] = i;
        for (qsizetype j = 1; j <= y.size(); ++j)
            atual[size_t(j)] = std::min({anterior[size_t(j)] + 1, atual[size_t(j - 1)] + 1,
                                         anterior[size_t(j - 1)] + (x[i - 1] == y[j - 1] ? 0 : 1)});
        // After the swap anterior holds row i, so back() ends as the distance of the whole
        // strings. When x is empty the loop never runs and the result is y's length.
        std::swap(anterior, atual);
    }
    return anterior.back();
}

// A third of the name's letters may be wrong, at least two: "Servicos" finds "Servico", "Porta" finds nothing.
bool perto(const QString& escrito, qsizetype d) {
    // "Servicos" has 8 letters, so the limit is max(2, 8/3=2) = 2, and its distance of 1 to
    // "Servico" passes.
    return d <= std::max<qsizetype>(2, escrito.size() / 3);
}

} // namespace

void NomesConhecidos::chave(const QString& secao, const QString& chave) {
    chaves_.append({secao, chave});
}

void NomesConhecidos::secaoAberta(const QString& secao) {
    secoesAbertas_ << secao;
}

bool NomesConhecidos::secaoConhecida(const QString& secao) const {
    // A section is known if it was opened, or if at least one key was registered under it.
    return secoesAbertas_.contains(secao, Qt::CaseInsensitive) ||
           std::any_of(chaves_.begin(), chaves_.end(), [&](const Chave& c) { return IniArquivo::mesmoNome(c.secao, secao); });
}

QStringList NomesConhecidos::desconhecidos(const IniArquivo& ini) const {
    QStringList linhas;
    for (const QString& secao : ini.secoes()) {
        if (!secaoConhecida(secao)) {
            linhas << linhaSecao(secao);
            continue;
        }
        // An open section accepts any key, so its keys are not checked.
        if (secoesAbertas_.contains(secao, Qt::CaseInsensitive))
            continue;
        for (const QString& chave : ini.chaves(secao))
            if (std::none_of(chaves_.begin(), chaves_.end(),
                             [&](const Chave& c) { return IniArquivo::mesmoNome(c.secao, secao) && IniArquivo::mesmoNome(c.nome, chave); }))
                linhas << linhaChave(secao, chave);
    }
    return linhas;
}

QString NomesConhecidos::linhaSecao(const QString& secao) const {
    // secoes() reports keys before the first header as section "", which gets this fixed line and
    // no suggestion.
    if (secao.isEmpty())
        return QStringLiteral("Chaves antes da primeira seção: ignoradas");
    // The candidates are the open sections plus every section with a registered key, each once
    // when compared with case.
    QStringList nomes = secoesAbertas_;
    for (const Chave& c : chaves_)
        if (!nomes.contains(c.secao))
            nomes << c.secao;
    QString melhor;
    qsizetype menor = -1;
    for (const QString& nome : nomes)
        if (const qsizetype d = distancia(secao, nome); menor < 0 || d < menor) {
            menor = d;
            melhor = nome;
        }
    const QString linha = QStringLiteral("[%1]: seção desconhecida").arg(secao);
    // menor stays -1 only when nothing is registered, and then no suggestion is added.
    return menor >= 0 && perto(secao, menor) ? linha + QStringLiteral("; quis dizer [%1]?").arg(melhor) : linha;
}

QString NomesConhecidos::linhaChave(const QString& secao, const QString& chave) const {
    const Chave* melhor = nullptr;
    qsizetype menor = -1;
    for (const Chave& c : chaves_) {
        // A key of this section wins a tie over the same name in another one.
        const qsizetype d = distancia(chave, c.nome) * 2 + (IniArquivo::mesmoNome(c.secao, secao) ? 0 : 1);
        if (menor < 0 || d < menor) {
            menor = d;
            melhor = &c;
        }
    }
    const QString linha = chave + QStringLiteral(": chave desconhecida");
    // menor / 2 undoes the doubling, because integer division drops the section bit before the
    // nearness test.
    if (!melhor || !perto(chave, menor / 2))
        return linha;
    const QString sugestao =
        IniArquivo::mesmoNome(melhor->secao, secao) ? melhor->nome : QStringLiteral("[%1] %2").arg(melhor->secao, melhor->nome);
    return linha + QStringLiteral("; quis dizer %1?").arg(sugestao);
}

} // namespace talvora

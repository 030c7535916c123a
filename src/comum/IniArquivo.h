#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace talvora {

// A Windows-style INI file read and written as plain text: section and key names compare without case,
// values are taken whole (commas, semicolons and backslashes are ordinary characters), a missing key
// reads as empty text. Comments (';' or '#' at the start of a line) and unknown lines are kept on write.
class IniArquivo {
public:
    // Reads the file; a missing file gives an empty document. Throws Erro when it exists but cannot be read
    // or holds bytes that are not UTF-8 (the message names the line).
    static IniArquivo ler(const QString& caminho);
    static IniArquivo deTexto(const QString& texto);
    // How section and key names compare.
    static bool mesmoNome(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

    QString valor(const QString& secao, const QString& chave, const QString& padrao = {}) const;
    bool contem(const QString& secao, const QString& chave) const;
    void definir(const QString& secao, const QString& chave, const QString& valor);
    QStringList chaves(const QString& secao) const;
    // The sections that hold at least one key, each once, as first written; keys before any section: "".
    QStringList secoes() const;

    QString texto() const;
    // Writes atomically (a half-written file never replaces a good one), readable by the owner alone.
    // Throws Erro on failure.
    void gravar(const QString& caminho) const;

private:
    struct Linha {
        QString secao;  // section this line belongs to
        QString chave;  // empty for section headers, comments and blank lines
        QString bruta;  // the line as written
    };
    std::vector<Linha> linhas_;
    qsizetype indice(const QString& secao, const QString& chave) const;
};

} // namespace talvora

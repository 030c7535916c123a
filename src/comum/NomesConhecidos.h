#pragma once

#include "comum/IniArquivo.h"

#include <QString>
#include <QStringList>

namespace talvora {

// The sections and keys a settings file may hold. A name outside them is reported with the closest known
// name (edit distance without case), suggested only when it is near enough to be a slip of the keyboard.
class NomesConhecidos {
public:
    void chave(const QString& secao, const QString& chave);
    // A section whose keys others read (any key is known).
    void secaoAberta(const QString& secao);

    // One line per unknown section (its keys are not listed) and per unknown key of a known section:
    // "IntervalFilaMs: chave desconhecida; quis dizer IntervaloFilaMs?"
    QStringList desconhecidos(const IniArquivo& ini) const;

private:
    struct Chave {
        QString secao;
        QString nome;
    };
    QString linhaSecao(const QString& secao) const;
    QString linhaChave(const QString& secao, const QString& chave) const;
    bool secaoConhecida(const QString& secao) const;

    QList<Chave> chaves_;
    QStringList secoesAbertas_;
};

} // namespace talvora

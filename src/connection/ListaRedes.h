#pragma once

#include "connection/EmbaralhadorSenha.h"

#include <QList>
#include <QString>
#include <optional>

namespace talvora {

// One network of the list: a database server the operator may choose.
struct Rede {
    QString Tipo;
    QString Servidor;
    QString Usuario;
    QString Senha;
    QString Descricao;
    // The password is still in its scrambled form because no shift is configured.
    bool senhaEmbaralhada = false;
};

// The network list file, kept by the ERP's installation: line-oriented XML-like text in UTF-8. A record ends
// at any line holding "</CONEXAO>"; values carry over from one record to the next; values are never cut.
namespace ListaRedes {

// The value of the first `strIni`…`strFin` pair of a line, without tab, CR, LF and NUL, trimmed; empty when
// either tag is missing or the closing one comes first.
QString GetValidTextFromTo(const QString& str, const QString& strIni, const QString& strFin);

// Parses the text of a list. Scrambled passwords are unscrambled with `embaralhador`; without one they stay
// scrambled and are flagged.
QList<Rede> interpretar(const QString& texto, const std::optional<EmbaralhadorSenha>& embaralhador);

// Reads the file: a missing file is an empty list. Throws Erro when it cannot be read or is not UTF-8 (the
// message names the line).
QList<Rede> ler(const QString& caminho, const std::optional<EmbaralhadorSenha>& embaralhador);

} // namespace ListaRedes

} // namespace talvora

/*
 * Loads and saves the last connection used, as keys of one section in an INI file. The password is
 * protected through ProtecaoDados and stored as Base64. When read, it falls back to the raw text
 * whenever it is not valid Base64 or cannot be unprotected.
 */
#include "connection/UltimaConexao.h"

#include "comum/IniArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace talvora {
namespace {

const QString kSecao = QStringLiteral("Ultima_Conexao");

QString senhaLida(const QString& valor, const ProtecaoDados& protecao) {
    if (valor.isEmpty())
        return {};
    // Strict decoding makes a plain password with characters outside Base64 fall through to the
    // raw value instead of being half-decoded.
    const auto decodificado = QByteArray::fromBase64Encoding(valor.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decodificado) {
        if (const auto claro = protecao.desproteger(*decodificado))
            return QString::fromUtf8(*claro);
    }
    return valor;
}

} // namespace

std::optional<UltimaConexao> UltimaConexao::ler(const QString& caminho, const ProtecaoDados& protecao) {
    if (!QFile::exists(caminho))
        return std::nullopt;
    // A key that is absent comes back as the value IniArquivo gives for it, which UltimaConexao.h
    // states is empty.
    const IniArquivo ini = IniArquivo::ler(caminho);
    return UltimaConexao{ini.valor(kSecao, QStringLiteral("Servidor")), ini.valor(kSecao, QStringLiteral("Username")),
                         senhaLida(ini.valor(kSecao, QStringLiteral("Password")), protecao)};
}

void UltimaConexao::gravar(const QString& caminho, const ProtecaoDados& protecao) const {
    // Starts from what is already in the file, so other keys it holds are written back along with
    // these three.
    IniArquivo ini = IniArquivo::ler(caminho);
    ini.definir(kSecao, QStringLiteral("Servidor"), servidor);
    ini.definir(kSecao, QStringLiteral("Username"), usuario);
    ini.definir(kSecao, QStringLiteral("Password"),
                senha.isEmpty() ? QString() : QString::fromLatin1(protecao.proteger(senha.toUtf8()).toBase64()));
    // Creates the folder first, so the first save also works where the folder does not exist yet.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    ini.gravar(caminho);
}

} // namespace talvora

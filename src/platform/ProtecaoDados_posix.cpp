/*
 * Outside Windows, protects a secret with AES-256-GCM under a 32-byte per-user key read from a
 * file that only the owner can read, or created there on first use. proteger reads or creates the
 * key, draws a fresh nonce and returns the marker, nonce, ciphertext and tag in that order.
 * desproteger splits the same layout, checks the tag and gives nullopt on any mismatch. The only
 * state the two share is the key file path fixed at construction.
 */
#include <QtGlobal>
#ifndef Q_OS_WIN

#include "comum/Erro.h"
#include "platform/CaminhosPadrao.h"
#include "platform/ProtecaoDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

namespace talvora {
namespace {

// Every protected value starts with this marker, so a stored plain password is told apart before
// any decryption is tried.
constexpr QByteArrayView kMarca = "TVP1";
// Sizes in bytes: a 32-byte key for AES-256, a 12-byte GCM nonce and a 16-byte tag; an empty
// secret protects to 4+12+16 = 32 bytes.
constexpr int kChave = 32, kNonce = 12, kEtiqueta = 16;

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray lerChave(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray chave = f.readAll();
    // A missing or unreadable file, or one of any other size, yields empty, which callers read as
    // no key.
    return chave.size() == kChave ? chave : QByteArray();
}

QByteArray criarChave(const QString& caminho) {
    QByteArray chave(kChave, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(chave.data()), kChave) != 1)
        throw Erro(QStringLiteral("Falha ao gerar a chave de proteção"));
    // Parent folders are made first so that a fresh configuration folder does not make the open
    // fail.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    // Created with owner-only rights before any byte of the key is written.
    const mode_t anterior = ::umask(077);
    // NewOnly refuses an existing file, so an existing key file is never overwritten here.
    const bool aberto = f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    ::umask(anterior);
    if (!aberto)
        throw Erro(QStringLiteral("Não foi possível criar a chave de proteção %1: %2").arg(caminho, f.errorString()));
    // Owner-only rights are also set explicitly, whatever the umask allowed.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(chave) != kChave)
        throw Erro(QStringLiteral("Não foi possível gravar a chave de proteção %1").arg(caminho));
    return chave;
}

} // namespace

ProtecaoDados::ProtecaoDados(QString arquivoChave)
    : arquivoChave_(arquivoChave.isEmpty() ? arquivoChavePadrao() : std::move(arquivoChave)) {}

QString ProtecaoDados::arquivoChavePadrao() { return CaminhosPadrao::pastaConfiguracao() + QStringLiteral("/chave-usuario"); }

QByteArray ProtecaoDados::proteger(const QByteArray& claro) const {
    // The key is created lazily on the first protect; desproteger never creates one.
    QByteArray chave = lerChave(arquivoChave_);
    if (chave.isEmpty())
        chave = criarChave(arquivoChave_);
    QByteArray nonce(kNonce, '\0');
    // A new random nonce for each call, so protecting the same secret twice gives different bytes.
    RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonce);
    QByteArray cifrado(claro.size(), '\0'), etiqueta(kEtiqueta, '\0');
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int n = 0, fim = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(chave.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(nonce.constData());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, iv) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cifrado.data()), &n,
                          reinterpret_cast<const unsigned char*>(claro.constData()), int(claro.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cifrado.data()) + n, &fim) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kEtiqueta, etiqueta.data()) != 1)
        throw Erro(QStringLiteral("Falha ao proteger o dado"));
    // GCM keeps the length, so a 10-byte secret gives 4+12+10+16 = 42 bytes.
    return kMarca.toByteArray() + nonce + cifrado + etiqueta;
}

std::optional<QByteArray> ProtecaoDados::desproteger(const QByteArray& protegido) const {
    // Anything shorter than marker, nonce and tag together cannot be a protected value.
    if (!protegido.startsWith(kMarca) || protegido.size() < kMarca.size() + kNonce + kEtiqueta)
        return std::nullopt;
    const QByteArray chave = lerChave(arquivoChave_);
    if (chave.isEmpty())
        return std::nullopt;
    const QByteArray nonce = protegido.mid(kMarca.size(), kNonce);
    QByteArray etiqueta = protegido.right(kEtiqueta);
    const QByteArray cifrado = protegido.mid(kMarca.size() + kNonce, protegido.size() - kMarca.size() - kNonce - kEtiqueta);
    QByteArray claro(cifrado.size(), '\0');
    Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int n = 0, fim = 0;
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(chave.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(claro.data()), &n,
                          reinterpret_cast<const unsigned char*>(cifrado.constData()), int(cifrado.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kEtiqueta, etiqueta.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(claro.data()) + n, &fim) != 1)
        return std::nullopt;
    return claro;
}

} // namespace talvora

#endif

#pragma once

#include <QString>
#include <functional>

namespace talvora {

// The cipher of the service parameters stored as hexadecimal text (Endpoint, Token). The key is the
// installation setting ChaveCrypt: it must be the key the stored values were enciphered with.
class CifraConfiguracao {
public:
    // Draws the start offset (0 to 255) of an encipherment; the default draws at random.
    using SorteioDeslocamento = std::function<int()>;
    // The length of the key (upper-case letters, digits and one blank); a value enciphered with another
    // key cannot be read.
    static constexpr qsizetype kTamanhoChave = 94;

    explicit CifraConfiguracao(QString chaveCrypt, SorteioDeslocamento sorteio = {});

    // "C" enciphers, "D" deciphers (exact, upper case); any other action gives an empty text.
    // Deciphering never fails: text that is not cipher text comes back unchanged. Without a key,
    // "D" gives the value as stored and "C" throws Erro, since nothing could decipher its result.
    // "C" also throws Erro, naming the character and its position, for a text with a character code outside
    // 1 to 254 or a key with one above 255: their cipher text would not decipher to the same text.
    QString Crypt(const QString& Action, const QString& Src) const;

    bool temChave() const { return !chave_.isEmpty(); }
    // Throws Erro naming the first key character with a code above 255: enciphering with it would write bytes
    // of more than two digits. Any other character works; the installation's keys use upper-case letters,
    // digits and one blank.
    static void conferirChave(const QString& chave);
    // The activity line the start-up adds once when it reads the parameters without a key.
    static QString avisoSemChave();

private:
    QString cifrar(const QString& Src) const;
    QString decifrar(const QString& Src) const;

    QString chave_;
    SorteioDeslocamento sorteio_;
};

} // namespace talvora

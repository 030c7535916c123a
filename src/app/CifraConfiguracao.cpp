#include "app/CifraConfiguracao.h"

#include "comum/Erro.h"

#include <QRandomGenerator>
#include <optional>

namespace talvora {
namespace {

// One piece of cipher text: one or two hexadecimal digits, either case. Anything else (empty, a sign,
// a blank) is not a piece, and the whole text is then taken as stored in plain.
std::optional<int> lerHex(QStringView pedaco) {
    if (pedaco.isEmpty())
        return std::nullopt;
    int valor = 0;
    for (const QChar c : pedaco) {
        const char16_t u = c.unicode();
        const int digito = (u >= '0' && u <= '9')   ? u - '0'
                           : (u >= 'a' && u <= 'f') ? u - 'a' + 10
                           : (u >= 'A' && u <= 'F') ? u - 'A' + 10
                                                    : -1;
        if (digito < 0)
            return std::nullopt;
        valor = valor * 16 + digito;
    }
    return valor;
}

QString hex2(int valor) {
    return QStringLiteral("%1").arg(valor, 2, 16, QLatin1Char('0')).toUpper();
}

// "“é” (U+00E9)", or only the code for a character that prints as nothing; a surrogate pair as its code point.
QString descreverCaractere(const QString& texto, qsizetype i) {
    char32_t codigo = texto.at(i).unicode();
    if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
        codigo = QChar::surrogateToUcs4(texto.at(i), texto.at(i + 1));
    const QString nome = QStringLiteral("U+%1").arg(uint(codigo), 4, 16, QLatin1Char('0')).toUpper();
    return QChar::isPrint(codigo) ? QStringLiteral("“%1” (%2)").arg(QString::fromUcs4(&codigo, 1), nome) : nome;
}

// The first position (from 1) whose character code lies outside minimo..maximo, or 0.
qsizetype foraDoIntervalo(const QString& texto, char16_t minimo, char16_t maximo) {
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto.at(i).unicode() < minimo || texto.at(i).unicode() > maximo)
            return i + 1;
    return 0;
}

} // namespace

CifraConfiguracao::CifraConfiguracao(QString chaveCrypt, SorteioDeslocamento sorteio)
    : chave_(std::move(chaveCrypt)), sorteio_(std::move(sorteio)) {
    if (!sorteio_)
        sorteio_ = [] { return int(QRandomGenerator::global()->bounded(256)); };
}

QString CifraConfiguracao::avisoSemChave() {
    return QStringLiteral("Chave de cifra (ChaveCrypt) não configurada: Endpoint e Token usados como gravados.");
}

void CifraConfiguracao::conferirChave(const QString& chave) {
    if (const qsizetype p = foraDoIntervalo(chave, 0, 255))
        throw Erro(QStringLiteral("ChaveCrypt inválida: o caractere %1 na posição %2 passa do código 255.")
                       .arg(descreverCaractere(chave, p - 1), QString::number(p)));
}

QString CifraConfiguracao::Crypt(const QString& Action, const QString& Src) const {
    if (Action == QLatin1String("C"))
        return cifrar(Src);
    if (Action == QLatin1String("D"))
        return decifrar(Src);
    return {};
}

QString CifraConfiguracao::cifrar(const QString& Src) const {
    if (Src.isEmpty())
        return {};
    if (!temChave())
        throw Erro(QStringLiteral("ChaveCrypt não configurada: não é possível cifrar."));
    conferirChave(chave_);
    // Only codes 1 to 254 come back from deciphering: such a value would be stored as something that
    // deciphers to another text.
    if (const qsizetype p = foraDoIntervalo(Src, 1, 254))
        throw Erro(QStringLiteral("Texto não cifrável: o caractere %1 na posição %2 está fora dos códigos 1 a 254 "
                                  "que a cifra preserva.")
                       .arg(descreverCaractere(Src, p - 1), QString::number(p)));
    int deslocamento = sorteio_();
    QString saida = hex2(deslocamento);
    qsizetype k = 0;
    for (const QChar c : Src) {
        const int codigoChave = chave_.at(k).unicode();
        k = (k + 1) % chave_.size();
        deslocamento = ((deslocamento + c.unicode()) % 255) ^ codigoChave;
        saida += hex2(deslocamento);
    }
    return saida;
}

QString CifraConfiguracao::decifrar(const QString& Src) const {
    if (Src.isEmpty() || !temChave())
        return Src;
    const auto inicial = lerHex(QStringView(Src).left(2));
    if (!inicial)
        return Src;
    int deslocamento = *inicial;
    QString saida;
    qsizetype k = 0;
    qsizetype posicao = 2; // 0-based: the first byte follows the two offset digits
    // At least one round, then on while a whole pair may remain; a three-character text thus reads its
    // last digit alone, and a longer odd text leaves its last digit out.
    do {
        const auto lido = lerHex(QStringView(Src).mid(posicao, 2));
        if (!lido)
            return Src;
        const int codigoChave = chave_.at(k).unicode();
        k = (k + 1) % chave_.size();
        int t = *lido ^ codigoChave;
        t = t <= deslocamento ? t + 255 - deslocamento : t - deslocamento;
        saida += QChar(char16_t(t));
        deslocamento = *lido;
        posicao += 2;
    } while (posicao + 1 < Src.size());
    return saida;
}

} // namespace talvora

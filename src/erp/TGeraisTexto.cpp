// The text helpers of TGerais. They keep the 1-based positions of the texts they were written for:
// a missing text is at position 0, and a copy from before the start begins at the start.
#include "erp/TGerais.h"

namespace talvora {
namespace {

// 1-based position of the first occurrence, or 0 when it is missing. An empty search text also
// gives 0, where indexOf would report a match at the start.
qsizetype posicao(const QString& procurado, const QString& texto) {
    if (procurado.isEmpty())
        return 0;
    return texto.indexOf(procurado) + 1;
}

// Up to quantos characters from the 1-based inicio. mid stops at the end, so a count past the end
// takes the rest. A start past the end, or a count of zero or less, gives empty.
QString copiar(const QString& texto, qsizetype inicio, qsizetype quantos) {
    if (inicio < 1)
        inicio = 1;
    if (quantos <= 0 || inicio > texto.size())
        return {};
    return texto.mid(inicio - 1, quantos);
}

QString ateOFim(const QString& texto, qsizetype inicio) {
    // The text's whole length is always a large enough count, because copiar stops at the end.
    return copiar(texto, inicio, texto.size());
}

// Upper case character by character, so positions in the result are positions in the original.
QString maiusculas(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        c = c.toUpper();
    return r;
}

bool hexadecimais(QStringView digitos) {
    // At most 16 digits, so the value fits 64 bits. An empty text, as after a bare "0x" or "$", is
    // not a number.
    if (digitos.isEmpty() || digitos.size() > 16)
        return false;
    for (const QChar c : digitos)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

bool decimaisNoLimite(QStringView digitos, bool negativo) {
    if (digitos.isEmpty())
        return false;
    // The magnitude limit of a signed 64-bit value: 2^63 for a negative number, 2^63 − 1
    // otherwise.
    const quint64 limite = negativo ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    quint64 valor = 0;
    for (const QChar c : digitos) {
        if (c < u'0' || c > u'9')
            return false;
        const quint64 digito = c.unicode() - u'0';
        // The check comes before the multiplication, so valor never overflows. For
        // 9223372036854775808, valor before the last digit is 922337203685477580. Without a sign,
        // (limite − 8) / 10 is 922337203685477579, so the text fails. With "-" the bound is
        // 922337203685477580, so it passes.
        if (valor > (limite - digito) / 10)
            return false;
        valor = valor * 10 + digito;
    }
    return true;
}

} // namespace

// Leading spaces and one sign are skipped, and trailing spaces are not. A sign is accepted before
// a hex form but plays no part in checking it.
bool TGerais::IsNumeric(const QString& S) {
    QStringView resto(S);
    while (resto.startsWith(u' '))
        resto = resto.mid(1);
    bool negativo = false;
    if (resto.startsWith(u'+') || resto.startsWith(u'-')) {
        negativo = resto.front() == u'-';
        resto = resto.mid(1);
    }
    if (resto.startsWith(u"0x") || resto.startsWith(u"0X"))
        return hexadecimais(resto.mid(2));
    if (resto.startsWith(u'$') || resto.startsWith(u'x') || resto.startsWith(u'X'))
        return hexadecimais(resto.mid(1));
    return decimaisNoLimite(resto, negativo);
}

QString TGerais::TextoEntre(const QString& Texto, const QString& Delimitador1, const QString& Delimitador2,
                            bool CaseSensitive) {
    const auto achar = [CaseSensitive](const QString& procurado, const QString& texto) {
        // Upper-casing both sides keeps every position, so a position found without regard to case
        // still indexes the original text.
        return CaseSensitive ? posicao(procurado, texto) : posicao(maiusculas(procurado), maiusculas(texto));
    };
    QString resto = Texto;
    // A missing first delimiter keeps the whole text, and a missing second keeps all that follows
    // the first. For "a[b]c" with "[" and "]": p = 2, the rest is "b]c", q = 2, and the result is
    // "b".
    if (const qsizetype p = achar(Delimitador1, resto); p > 0)
        resto = ateOFim(resto, p + Delimitador1.size());
    if (const qsizetype q = achar(Delimitador2, resto); q > 0)
        resto = copiar(resto, 1, q - 1);
    return resto;
}

QString TGerais::PegarValorCampo(const QString& Str, const QString& StrAntes, const QString& StrDepois) {
    const QString depoisDoMarcador = ateOFim(Str, posicao(StrAntes, Str) + StrAntes.size());
    return copiar(depoisDoMarcador, 1, posicao(StrDepois, depoisDoMarcador) - StrDepois.size() + 1);
}

QString TGerais::VerificarCampo(const QString& Str, const QString& StrAntes, const QString& StrDepois) {
    const QString valor = PegarValorCampo(Str, StrAntes, StrDepois);
    const bool semValor = valor.isEmpty() || valor == QStringLiteral("Não Cadastrado") ||
                          valor == QLatin1String("SEM TAMANHO") || valor == QLatin1String("SEM COR");
    const qsizetype p = posicao(StrAntes, Str);
    // Only an empty or placeholder value is removed, and only when StrAntes is present. StrAntes
    // and the value go, and StrDepois stays.
    if (!semValor || p < 1)
        return Str;
    QString r = Str;
    r.remove(p - 1, StrAntes.size() + valor.size());
    return r;
}

QString TGerais::EliminarCampo(const QString& Str, const QString& StrAntes, const QString& StrDepois) {
    const qsizetype p = posicao(StrAntes, Str);
    const QString cabeca = copiar(Str, 1, p + 1);
    const QString cauda = ateOFim(Str, p + 2);
    return cabeca + ateOFim(cauda, posicao(StrDepois, cauda) + 2);
}

} // namespace talvora

/*
 * Checked accessors over parsed JSON. Each one turns a wrong kind or a missing member into an
 * Erro, and the message names the expected kind, the kind received (from type_name) or the member.
 * membro and textoObrigatorio go through objeto before searching. The optional readers rely on
 * find, which returns end() for a value that is not an object.
 */
#include "gateways/evolution/LeituraJson.h"

#include "comum/Erro.h"

namespace talvora::leitura_json {
namespace {

QString nomeTipo(const Json& valor) {
    return QString::fromUtf8(valor.type_name());
}

} // namespace

QString texto(const Json& valor) {
    switch (valor.type()) {
    case Json::value_t::string:
        // get_ref reads the stored string without copying it out first.
        return QString::fromStdString(valor.get_ref<const std::string&>());
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        // dump gives the digits of a number, "true"/"false" for a Boolean and compact text for an
        // object or array.
        return QString::fromStdString(valor.dump());
    }
}

const Json& objeto(const Json& valor) {
    if (!valor.is_object())
        throw Erro(QStringLiteral("Resposta JSON inesperada: esperado um objeto, recebido %1").arg(nomeTipo(valor)));
    return valor;
}

const Json& lista(const Json& valor) {
    if (!valor.is_array())
        throw Erro(QStringLiteral("Resposta JSON inesperada: esperado um array, recebido %1").arg(nomeTipo(valor)));
    return valor;
}

const Json& membro(const Json& obj, const char* nome) {
    // objeto comes first, so a value that is not an object raises the type error and not a
    // missing-member error.
    const Json* m = membroOpcional(objeto(obj), nome);
    if (!m)
        throw Erro(QStringLiteral("Valor JSON ausente: \"%1\"").arg(QString::fromUtf8(nome)));
    return *m;
}

QString textoObrigatorio(const Json& obj, const char* nome) {
    const Json& m = membro(obj, nome);
    if (!m.is_string())
        throw Erro(QStringLiteral("Resposta JSON inesperada: \"%1\" não é um texto, recebido %2")
                       .arg(QString::fromUtf8(nome), nomeTipo(m)));
    return texto(m);
}

const Json* membroOpcional(const Json& obj, const char* nome) {
    const auto it = obj.find(nome);
    // For a value that is not an object, find returns end(), so the result is nullptr and nothing
    // throws.
    return it == obj.end() ? nullptr : &*it;
}

QString textoOuVazio(const Json& obj, const char* nome) {
    const Json* m = membroOpcional(obj, nome);
    return m && !m->is_null() ? texto(*m) : QString();
}

} // namespace talvora::leitura_json

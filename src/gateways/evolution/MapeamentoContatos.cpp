/*
 * Turns contact answers into TContato records through the leitura_json accessors. A wrong outer
 * shape or element shape throws Erro. Each field takes the first of several alternative member
 * names, because answers may use different names for the same field.
 */
#include "gateways/evolution/MapeamentoContatos.h"

namespace talvora::mapeamento_contatos {
namespace lj = leitura_json;
namespace {

// The first of the names that the object has decides; its null gives empty (later names are not tried).
QString textoDoPrimeiroPresente(const Json& obj, std::initializer_list<const char*> nomes) {
    // The first name present decides even when its value is null, so a null "remoteJid" gives
    // empty and "jid" is never tried.
    for (const char* nome : nomes)
        if (const Json* m = lj::membroOpcional(obj, nome))
            return m->is_null() ? QString() : lj::texto(*m);
    return {};
}

QString textoOuVazioObrigatorio(const Json& obj, const char* nome) {
    const Json& m = lj::membro(obj, nome);
    return m.is_null() ? QString() : lj::texto(m);
}

} // namespace

TContatos lerContatos(const Json& resposta) {
    TContatos contatos;
    for (const Json& elemento : lj::lista(resposta)) {
        const Json& e = lj::objeto(elemento);
        TContato c;
        c.fone =
            textoDoPrimeiroPresente(e, {"remoteJid", "jid", "number", "id"}).remove(QStringLiteral("@s.whatsapp.net"));
        c.Nome = textoDoPrimeiroPresente(e, {"pushName", "name"});
        c.foto = textoDoPrimeiroPresente(e, {"profilePicUrl", "profilePictureUrl"});
        contatos.append(c);
    }
    return contatos;
}

void lerDadosContato(const Json& resposta, TContato& destino) {
    // A value that is not an object, or an object without members, leaves destino exactly as it
    // was.
    if (!resposta.is_object() || resposta.empty())
        return;
    destino.fone = textoOuVazioObrigatorio(resposta, "wuid");
    destino.foto = textoOuVazioObrigatorio(resposta, "picture");
    destino.Nome = lj::textoOuVazio(resposta, "name");
}

TFotoPerfilResponse lerFotoPerfil(const Json& resposta) {
    TFotoPerfilResponse r;
    r.WUID = textoOuVazioObrigatorio(lj::objeto(resposta), "wuid");
    // resposta was already checked as an object on the line above, so no second objeto call is
    // needed.
    r.ProfilePictureURL = textoOuVazioObrigatorio(resposta, "profilePictureUrl");
    return r;
}

} // namespace talvora::mapeamento_contatos

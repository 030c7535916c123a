/*
 * Maps group answers to TGrupo and member records. Text, number and Boolean fields fall back to
 * empty, 0 or false when missing, without throwing. A number that is not a 64-bit integer gives 0.
 * A Boolean counts only when it is a JSON true, so the string "true" gives false. The participants
 * list is strict: "id" and "admin" must be there.
 */
#include "gateways/evolution/MapeamentoGrupos.h"

namespace talvora::mapeamento_grupos {
namespace lj = leitura_json;
namespace {

// Text when present, null included ("null"); empty when missing.
QString textoSePresente(const Json& obj, const char* nome) {
    const Json* m = lj::membroOpcional(obj, nome);
    return m ? lj::texto(*m) : QString();
}

// 0 also for a number that is no 64-bit integer.
qint64 numeroSePresente(const Json& obj, const char* nome) {
    const Json* m = lj::membroOpcional(obj, nome);
    return m ? lj::inteiro<qint64>(*m).value_or(0) : 0;
}

bool booleanoSePresente(const Json& obj, const char* nome) {
    const Json* m = lj::membroOpcional(obj, nome);
    // Only a real JSON Boolean counts, so a string "true" or the number 1 gives false.
    return m && m->is_boolean() && m->get<bool>();
}

} // namespace

TGrupos lerGrupos(const Json& resposta) {
    TGrupos grupos;
    for (const Json& elemento : lj::lista(resposta)) {
        const Json& e = lj::objeto(elemento);
        TGrupo g;
        g.ID = textoSePresente(e, "id");
        g.Subject = textoSePresente(e, "subject");
        g.SubjectOwner = textoSePresente(e, "subjectOwner");
        g.SubjectTime = numeroSePresente(e, "subjectTime");
        g.Creation = numeroSePresente(e, "creation");
        g.Owner = textoSePresente(e, "owner");
        g.Desc = textoSePresente(e, "desc");
        g.DescId = textoSePresente(e, "descId");
        g.Restrict = booleanoSePresente(e, "restrict");
        g.Announce = booleanoSePresente(e, "announce");
        grupos.append(g);
    }
    return grupos;
}

void lerMembrosGrupo(const Json& resposta, TGrupoMembros& destino) {
    const Json& participantes = lj::lista(lj::membro(resposta, "participants"));
    // The length is set before reading, so participantes[size_t(i)] stays in range for every
    // index.
    destino.resize(qsizetype(participantes.size()));
    for (qsizetype i = 0; i < destino.size(); ++i) {
        const Json& p = lj::objeto(participantes[size_t(i)]);
        destino[i].ID = lj::texto(lj::membro(p, "id"));
        const Json& admin = lj::membro(p, "admin");
        // Null or an empty string means not an admin. Any other value, such as "admin",
        // "superadmin" or a number, means an admin.
        destino[i].Admin = !admin.is_null() && !lj::texto(admin).isEmpty();
    }
}

} // namespace talvora::mapeamento_grupos

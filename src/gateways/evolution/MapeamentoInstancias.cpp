/*
 * Maps instance answers from both generations of the server to TInstanceDetail, TInstanceStatus
 * and TInstanceResponse. Alternative member names are tried in a fixed order. Generation-1 answers
 * nest the fields under an "instance" object, and generation-2 answers put them in flat rows.
 * kCamposDetalhe, together with lerCamposDetalhe, reads the one-instance fields from either layout
 * through a pointer to the member name for that generation. Booleans inside settings are strict
 * and throw Erro on anything but a Boolean or a "true"/"false" string. Counters fall back to 0.
 */
#include "gateways/evolution/MapeamentoInstancias.h"

#include "comum/Erro.h"

namespace talvora::mapeamento_instancias {
namespace lj = leitura_json;
namespace {

// Text of the first of the two members that is present (a null gives "null"); empty when neither is.
QString textoPrimeiro(const Json& obj, const char* nome, const char* alternativo) {
    const Json* m = lj::membroOpcional(obj, nome);
    if (!m)
        m = lj::membroOpcional(obj, alternativo);
    return m ? lj::texto(*m) : QString();
}

bool lerBooleano(const Json& obj, const char* nome) {
    const Json* m = lj::membroOpcional(obj, nome);
    if (!m)
        return false;
    if (m->is_boolean())
        return m->get<bool>();
    if (m->is_string()) {
        const QString t = lj::texto(*m);
        // Case is ignored, so "TRUE" and "False" are accepted. Any other text, a number or null
        // throws.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    throw Erro(QStringLiteral("Valor JSON não é booleano: \"%1\" = %2").arg(QString::fromUtf8(nome), lj::texto(*m)));
}

qint32 lerContador(const Json& obj, const char* nome) {
    const Json* m = lj::membroOpcional(obj, nome);
    if (!m)
        return 0;
    if (m->is_number())
        return lj::inteiro<qint32>(*m).value_or(0); // 0 for a fraction or a number out of range
    // toInt gives the number for "12", and 0 for "abc" or "12.5". Null gives "null", so it also
    // gives 0.
    return lj::texto(*m).toInt();                   // 0 when it is not a decimal integer
}

const Json* objetoMembro(const Json& obj, const char* nome) {
    const Json* m = lj::membroOpcional(obj, nome);
    return m && m->is_object() ? m : nullptr;
}

// "owner@s.whatsapp.net" → "owner"; no "@" → empty.
QString antesDaArroba(const QString& jid) {
    const qsizetype arroba = jid.indexOf(QLatin1Char('@'));
    // Splits at the first "@". A text without "@" gives empty, not the whole text.
    return arroba < 0 ? QString() : jid.left(arroba);
}

TInstanceSettings lerConfiguracoes(const Json& item) {
    TInstanceSettings s;
    const Json* cfg = objetoMembro(item, "settings");
    // "Setting" is tried only when "settings" is missing or is not an object.
    if (!cfg)
        cfg = objetoMembro(item, "Setting");
    if (!cfg)
        return s;
    s.RejectCall = lerBooleano(*cfg, "rejectCall");
    s.MsgCall = lj::textoOuVazio(*cfg, "msgCall");
    s.GroupsIgnore = lerBooleano(*cfg, "groupsIgnore");
    s.AlwaysOnline = lerBooleano(*cfg, "alwaysOnline");
    s.ReadMessages = lerBooleano(*cfg, "readMessages");
    s.ReadStatus = lerBooleano(*cfg, "readStatus");
    s.SyncFullHistory = lerBooleano(*cfg, "syncFullHistory");
    s.CreatedAt = lj::textoOuVazio(*cfg, "createdAt");
    s.UpdatedAt = lj::textoOuVazio(*cfg, "updatedAt");
    return s;
}

// The kind of integration: a text in generation 2; in 1.8.x an object that also holds the instance's token, whose
// kind is its own "integration" member (the token must not travel on as if it were the kind).
QString tipoIntegracao(const Json& item) {
    const Json* integracao = objetoMembro(item, "integration");
    // When "integration" is an object, only its inner "integration" member is used. Otherwise the
    // member is read as text, and a missing or null member gives empty.
    return integracao ? lj::textoOuVazio(*integracao, "integration") : lj::textoOuVazio(item, "integration");
}

TInstanceDetail lerItemDaLista(const Json& elemento) {
    // objeto throws for an element that is not an object. Without an "instance" object, the
    // element itself holds the fields.
    const Json* wrapper = objetoMembro(lj::objeto(elemento), "instance");
    const Json& item = wrapper ? *wrapper : elemento;
    TInstanceDetail d;
    d.InstanceId = textoPrimeiro(item, "instanceId", "id");
    d.InstanceName = textoPrimeiro(item, "instanceName", "name");
    d.ConnectionStatus = textoPrimeiro(item, "status", "connectionStatus");
    d.ClientName = lj::textoOuVazio(item, "clientName");
    for (const char* nome : {"ownerJid", "owner"}) { // "owner" read last, so it wins
        const Json* m = lj::membroOpcional(item, nome);
        // A null "owner" leaves the number taken from "ownerJid" in place. A value without "@"
        // empties PhoneNumber.
        if (m && !m->is_null())
            d.PhoneNumber = antesDaArroba(lj::texto(*m));
    }
    d.ApiKey = textoPrimeiro(item, "apikey", "token");
    d.Owner = lj::textoOuVazio(item, "profileName");
    d.ProfilePictureUrl = lj::textoOuVazio(item, "profilePicUrl");
    d.DisconnectionReasonCode = lj::textoOuVazio(item, "disconnectionReasonCode");
    d.DisconnectionObject = lj::textoOuVazio(item, "disconnectionObject");
    d.Integration = tipoIntegracao(item);
    d.Settings = lerConfiguracoes(item);
    // Counts are read only when "_count" is an object; otherwise they keep the defaults of
    // TInstanceDetail.
    if (const Json* contagem = objetoMembro(item, "_count")) {
        d.Count.MessageCount = lerContador(*contagem, "Message");
        d.Count.ContactCount = lerContador(*contagem, "Contact");
        d.Count.ChatCount = lerContador(*contagem, "Chat");
    }
    return d;
}

// A string, number or Boolean gives its text; anything else (missing, null, object, array) gives empty.
QString textoSimples(const Json& obj, const char* nome) {
    const Json* m = lj::membroOpcional(obj, nome);
    return m && (m->is_string() || m->is_number() || m->is_boolean()) ? lj::texto(*m) : QString();
}

// The fields of the one-instance query and the member that holds each in a generation-1 "instance" object and
// in a generation-2 row (none where that generation has no such member).
struct CampoDetalhe {
    QString TInstanceDetail::*campo;
    const char* geracao1;
    const char* geracao2;
};
// A nullptr name leaves that field at its default for generation 2, because lerCamposDetalhe skips
// it.
constexpr CampoDetalhe kCamposDetalhe[] = {
    {&TInstanceDetail::InstanceName, "instanceName", "name"},
    {&TInstanceDetail::InstanceId, "instanceId", "id"},
    {&TInstanceDetail::Owner, "owner", "ownerJid"},
    {&TInstanceDetail::ProfileName, "profileName", "profileName"},
    {&TInstanceDetail::ProfilePictureUrl, "profilePictureUrl", "profilePicUrl"},
    {&TInstanceDetail::ProfileStatus, "profileStatus", nullptr},
    {&TInstanceDetail::Status, "status", "connectionStatus"},
    {&TInstanceDetail::ServerUrl, "serverUrl", nullptr},
    {&TInstanceDetail::ApiKey, "apikey", "token"},
};

TInstanceDetail lerCamposDetalhe(const Json& obj, const char* CampoDetalhe::*geracao) {
    TInstanceDetail d;
    for (const CampoDetalhe& c : kCamposDetalhe)
        if (c.*geracao)
            d.*c.campo = textoSimples(obj, c.*geracao);
    return d;
}

} // namespace

TInstances lerInstancias(const Json& resposta) {
    TInstances instancias;
    for (const Json& elemento : lj::lista(resposta))
        instancias.append(lerItemDaLista(elemento));
    return instancias;
}

std::optional<TInstanceDetail> lerDadosInstancia(const Json& resposta) {
    // Throws when the answer is not an object, and gives nothing when it has no "instance" object.
    const Json* inst = objetoMembro(lj::objeto(resposta), "instance");
    if (!inst)
        return std::nullopt;
    TInstanceDetail d = lerCamposDetalhe(*inst, &CampoDetalhe::geracao1);
    if (const Json* integracao = objetoMembro(*inst, "integration"))
        d.WebhookWaBusiness = textoSimples(*integracao, "webhook_wa_business");
    return d;
}

std::optional<TInstanceDetail> lerDadosInstanciaDaLista(const Json& resposta, const QString& nome) {
    for (const Json& linha : lj::lista(resposta))
        if (linha.is_object() && textoSimples(linha, "name") == nome) {
            TInstanceDetail d = lerCamposDetalhe(linha, &CampoDetalhe::geracao2);
            d.Integration = tipoIntegracao(linha);
            d.Settings = lerConfiguracoes(linha);
            return d;
        }
    return std::nullopt;
}

TInstanceStatus lerStatusInstancia(const Json& resposta) {
    const Json& inst = lj::membro(resposta, "instance");
    // Throws when the answer is not an object, or when "instance", "instanceName" or "state" is
    // missing.
    return {lj::texto(lj::membro(inst, "instanceName")), lj::texto(lj::membro(inst, "state"))};
}

std::optional<TInstanceResponse> lerInstanciaCriada(const Json& resposta) {
    const Json* inst = objetoMembro(lj::objeto(resposta), "instance");
    if (!inst)
        return std::nullopt;
    TInstanceResponse r;
    r.InstanceName = lj::texto(lj::membro(*inst, "instanceName"));
    r.Status = lj::texto(lj::membro(*inst, "status"));
    if (const Json* id = lj::membroOpcional(*inst, "instanceId"))
        r.InstanceId = lj::texto(*id);
    const Json* hash = lj::membroOpcional(resposta, "hash");
    // A "hash" object must hold "apikey", or membro throws. A string hash is the key itself. A
    // missing hash, a null or any other kind gives nothing, even though the name and status were
    // already read.
    if (hash && hash->is_object())
        r.ApiKey = lj::texto(lj::membro(*hash, "apikey"));
    else if (hash && hash->is_string())
        r.ApiKey = lj::texto(*hash);
    else
        return std::nullopt;
    return r;
}

} // namespace talvora::mapeamento_instancias

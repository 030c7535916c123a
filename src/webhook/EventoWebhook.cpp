#include "webhook/EventoWebhook.h"

#include "webhook/NumerosEvolution.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>

namespace talvora {
namespace {

using json = nlohmann::json;

// Walks the body and remembers how far the parser has read, so the position of a string just read is known.
// It steps over the characters of one string (`salto`): the parser then reads it as "" and never copies it.
struct Cursor {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p = nullptr;
    const char** lido = nullptr;
    std::string_view salto;

    reference operator*() const { return *p; }
    Cursor& operator++() {
        if (++p == salto.data())
            p += salto.size();
        *lido = p;
        return *this;
    }
    Cursor operator++(int) {
        Cursor antes = *this;
        ++*this;
        return antes;
    }
    bool operator==(const Cursor& o) const { return p == o.p; }
    bool operator!=(const Cursor& o) const { return p != o.p; }
};

// The characters of the longest "base64" member's value written without escapes (media content inline):
// the parser steps over them, so a file of tens of megabytes is neither copied nor grown a character at a time.
// A quote inside a JSON string is always escaped, so the pattern below is a member's name, never text.
std::string_view conteudoSemEscapes(const std::string& corpo) {
    const std::string_view t(corpo);
    std::string_view maior;
    for (std::size_t i = t.find("\"base64\""); i != std::string_view::npos; i = t.find("\"base64\"", i + 1)) {
        std::size_t j = i + 8;
        while (j < t.size() && std::isspace(uchar(t[j])))
            ++j;
        if (j >= t.size() || t[j] != ':')
            continue;
        ++j;
        while (j < t.size() && std::isspace(uchar(t[j])))
            ++j;
        if (j >= t.size() || t[j] != '"')
            continue;
        const std::size_t fim = t.find('"', j + 1);
        if (fim == std::string_view::npos)
            break;
        const std::string_view valor = t.substr(j + 1, fim - j - 1);
        if (valor.size() > maior.size() && valor.find('\\') == std::string_view::npos)
            maior = valor;
    }
    return maior;
}

// Builds the document, except the inline media content (data.message.base64): that one is left in the body
// and only its place is kept, so a file of tens of megabytes is never held twice.
class LeitorEvento : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    LeitorEvento(json& raiz, const std::string& corpo, const char** lido, std::string_view salto)
        : json_sax_dom_parser(raiz, false), corpo_(corpo), lido_(lido), salto_(salto) {}

    bool start_object(std::size_t n) {
        caminho_.emplace_back();
        return json_sax_dom_parser::start_object(n);
    }
    bool end_object() {
        caminho_.pop_back();
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t n) {
        caminho_.emplace_back("[]");
        return json_sax_dom_parser::start_array(n);
    }
    bool end_array() {
        caminho_.pop_back();
        return json_sax_dom_parser::end_array();
    }
    bool key(std::string& k) {
        caminho_.back() = k;
        return json_sax_dom_parser::key(k);
    }
    bool string(std::string& valor) {
        if (caminho_.size() != 3 || caminho_[0] != "data" || caminho_[1] != "message" || caminho_[2] != "base64")
            return json_sax_dom_parser::string(valor);
        // The parser has just read the closing quote: right after the stepped-over characters, they were this value.
        if (valor.empty() && !salto_.empty() && *lido_ == salto_.data() + salto_.size() + 1) {
            vista_ = salto_;
            return json_sax_dom_parser::string(valor);
        }
        // Without escapes the value is the same bytes in the body.
        const std::size_t fim = std::size_t(*lido_ - corpo_.data()) - 1;
        if (fim >= valor.size() && std::memcmp(corpo_.data() + fim - valor.size(), valor.data(), valor.size()) == 0) {
            vista_ = std::string_view(corpo_.data() + fim - valor.size(), valor.size());
            std::string().swap(valor);
        } else {
            proprio_ = std::move(valor);
        }
        return json_sax_dom_parser::string(valor);
    }

    std::string proprio_;
    std::string_view vista_;

private:
    const std::string& corpo_;
    const char** lido_;
    std::string_view salto_;
    std::vector<std::string> caminho_;
};

const json* membro(const json& objeto, const char* nome) {
    if (!objeto.is_object())
        return nullptr;
    const auto it = objeto.find(nome);
    return it == objeto.end() || it->is_null() ? nullptr : &*it;
}

QString texto(const json& objeto, const char* nome) {
    const json* m = membro(objeto, nome);
    return m && m->is_string() ? QString::fromStdString(m->get_ref<const std::string&>()) : QString();
}

// A member the event cannot do without: its absence refuses the request.
const json& exigido(const json& objeto, const char* nome) {
    const json* m = membro(objeto, nome);
    if (!m)
        throw EventoInvalido(std::string("falta o membro ") + nome);
    return *m;
}

QString textoExigido(const json& objeto, const char* nome) {
    const json& m = exigido(objeto, nome);
    if (!m.is_string() || m.get_ref<const std::string&>().empty())
        throw EventoInvalido(std::string("o membro ") + nome + " deve ser um texto");
    return QString::fromStdString(m.get_ref<const std::string&>());
}

bool verdadeiro(const json& objeto, const char* nome) {
    const json* m = membro(objeto, nome);
    return m && m->is_boolean() && m->get<bool>();
}

// The kinds of message that carry a file, with the member that holds it.
const char* const kMidias[] = {"imageMessage", "documentMessage", "audioMessage", "videoMessage"};

// documentWithCaptionMessage wraps the document one level down (generation 1; generation 2 flattens it).
const json* mensagemDeMidia(const json& mensagem) {
    if (const json* envolto = membro(mensagem, "documentWithCaptionMessage"))
        if (const json* interna = membro(*envolto, "message"))
            if (const json* doc = membro(*interna, "documentMessage"))
                return doc;
    for (const char* tipo : kMidias)
        if (const json* m = membro(mensagem, tipo))
            return m;
    return nullptr;
}

void lerMensagem(const json& dados, EventoWebhook& e, LeitorEvento& leitor) {
    const json& chave = exigido(dados, "key");
    e.idMsg = textoExigido(chave, "id");
    const QString remetente = textoExigido(chave, "remoteJid");
    // Groups, status broadcasts and what this instance sent itself are not customers' messages.
    if (verdadeiro(chave, "fromMe") || remetente.endsWith(QLatin1String("@g.us")) ||
        remetente == QLatin1String("status@broadcast") || membro(chave, "participant"))
        return;
    const QString digitos = remetente.left(remetente.indexOf(QLatin1Char('@')));
    if (digitos.isEmpty() || !std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c.isDigit(); }))
        throw EventoInvalido("remoteJid não é o endereço de um contato");
    const json& mensagem = exigido(dados, "message");
    e.fone = digitos + QStringLiteral("@c.us");
    e.nome = texto(dados, "pushName");
    if (const json* midia = mensagemDeMidia(mensagem)) {
        MidiaRecebida m;
        m.tipo = texto(*midia, "mimetype").section(QLatin1Char(';'), 0, 0).trimmed();
        const QString nome = texto(*midia, "fileName");
        if (!nome.isEmpty())
            m.nome = nome;
        if (const json* tamanho = membro(*midia, "fileLength"))
            m.tamanho = inteiroEvolution(*tamanho);
        m.proprio = std::move(leitor.proprio_);
        m.vista = leitor.vista_;
        e.texto = texto(*midia, "caption");
        e.midia = std::move(m);
    } else if (const json* conversa = membro(mensagem, "conversation")) {
        e.texto = conversa->is_string() ? QString::fromStdString(conversa->get_ref<const std::string&>()) : QString();
    } else if (const json* estendida = membro(mensagem, "extendedTextMessage")) {
        e.texto = texto(*estendida, "text");
    } else {
        return; // stickers, reactions, locations...: nothing a command can be read from
    }
    e.tipo = EventoWebhook::Tipo::MensagemRecebida;
}

void lerStatus(const json& dados, EventoWebhook& e) {
    // Only the statuses of what this service sent; a customer's message being read is no news here.
    if (!verdadeiro(dados, "fromMe"))
        return;
    const QString id = texto(dados, "keyId");
    e.idMsg = id.isEmpty() ? textoExigido(dados, "id") : id;
    const QString status = textoExigido(dados, "status");
    if (status == QLatin1String("DELIVERY_ACK"))
        e.situacao = EventoWebhook::Situacao::Entregue;
    else if (status == QLatin1String("READ") || status == QLatin1String("PLAYED"))
        e.situacao = EventoWebhook::Situacao::Lida;
    else if (status == QLatin1String("ERROR"))
        e.situacao = EventoWebhook::Situacao::Erro;
    else
        return; // PENDING, SERVER_ACK, DELETED: nothing the operator is told
    e.tipo = EventoWebhook::Tipo::Status;
}

// Events this service knows and stores nothing of.
const char* const kSemEfeito[] = {"send.message",
                                  "contacts.upsert",
                                  "contacts.update",
                                  "contacts.set",
                                  "instance.create",
                                  "instance.delete",
                                  "messages.delete",
                                  "messages.set",
                                  "presence.update",
                                  "chats.upsert",
                                  "chats.update",
                                  "chats.delete",
                                  "chats.set",
                                  "qrcode.updated",
                                  "groups.upsert",
                                  "groups.update",
                                  "group-participants.update",
                                  "labels.edit",
                                  "labels.association",
                                  "application.startup",
                                  "call",
                                  "logout.instance",
                                  "remove.instance",
                                  "messages.edited",
                                  "typebot.start",
                                  "typebot.change-status"};

} // namespace

EventoWebhook lerEventoWebhook(const std::string& corpo) {
    json raiz;
    const char* lido = corpo.data();
    const std::string_view salto = conteudoSemEscapes(corpo);
    LeitorEvento leitor(raiz, corpo, &lido, salto);
    const Cursor inicio{corpo.data(), &lido, salto};
    const Cursor fim{corpo.data() + corpo.size(), &lido, salto};
    if (!json::sax_parse(inicio, fim, &leitor) || leitor.is_errored() || !raiz.is_object())
        throw EventoInvalido("o corpo não é um objeto JSON válido");

    EventoWebhook e;
    e.evento = exigido(raiz, "event").is_string() ? raiz["event"].get<std::string>() : std::string();
    if (e.evento.empty())
        throw EventoInvalido("o membro event deve ser um texto");
    e.instancia = textoExigido(raiz, "instance");
    if (e.evento == "messages.upsert") {
        lerMensagem(exigido(raiz, "data"), e, leitor);
    } else if (e.evento == "messages.update") {
        lerStatus(exigido(raiz, "data"), e);
    } else if (e.evento == "connection.update") {
        e.estado = textoExigido(exigido(raiz, "data"), "state");
        e.tipo = EventoWebhook::Tipo::Conexao;
    } else if (std::find(std::begin(kSemEfeito), std::end(kSemEfeito), e.evento) == std::end(kSemEfeito)) {
        e.tipo = EventoWebhook::Tipo::Desconhecido;
    }
    return e;
}

} // namespace talvora

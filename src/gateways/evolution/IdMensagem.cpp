#include "gateways/evolution/IdMensagem.h"

#include "comum/JsonDoPar.h"
#include "comum/TextoVisivel.h"

namespace talvora {
namespace {

using Json = nlohmann::ordered_json;

// Follows the parse event by event, without building the document, so a hostile answer costs no recursion
// and what came before the point where reading stops is kept.
class LeitorId : public nlohmann::json_sax<Json> {
public:
    std::optional<std::string> id;

    bool null() override { return valor(); }
    bool boolean(bool) override { return valor(); }
    bool number_integer(number_integer_t) override { return valor(); }
    bool number_unsigned(number_unsigned_t) override { return valor(); }
    bool number_float(number_float_t, const string_t&) override { return valor(); }
    bool binary(binary_t&) override { return valor(); }
    bool string(string_t& s) override {
        if (nivel_ == 2 && emKey_ && chaveId_)
            id = s;
        return valor();
    }
    bool start_object(std::size_t) override {
        if (++nivel_ > kAninhamentoMaximoJson)
            return false;
        if (nivel_ == 2 && chaveKey_)
            emKey_ = true;
        return valor();
    }
    bool end_object() override {
        if (nivel_ == 2)
            emKey_ = false;
        --nivel_;
        return true;
    }
    bool start_array(std::size_t) override { return ++nivel_ <= kAninhamentoMaximoJson && valor(); }
    bool end_array() override {
        --nivel_;
        return true;
    }
    bool key(string_t& k) override {
        if (nivel_ == 1)
            chaveKey_ = k == "key";
        else if (nivel_ == 2 && emKey_)
            chaveId_ = k == "id";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // A value ends the member whose name came before it.
    bool valor() {
        chaveKey_ = chaveId_ = false;
        return true;
    }

    int nivel_ = 0;
    bool chaveKey_ = false; // the member being read at the top level is "key"
    bool emKey_ = false;    // inside the object of "key"
    bool chaveId_ = false;  // the member being read inside it is "id"
};

} // namespace

std::optional<QString> idMensagemDaResposta(const QByteArray& corpo) {
    LeitorId leitor;
    Json::sax_parse(corpo.cbegin(), corpo.cend(), &leitor);
    if (!leitor.id)
        return std::nullopt;
    return QString::fromStdString(*leitor.id);
}

bool idMensagemUtilizavel(const QString& id) {
    return !id.isEmpty() && id.size() <= kTamanhoMaximoIdMensagem && !temControles(id);
}

} // namespace talvora

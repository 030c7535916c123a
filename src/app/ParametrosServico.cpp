/*
 * Reads and writes the single row of service parameters. ler fills EstadoServico from the first
 * row, deciphering the gateway address and token through the cipher. gravar validates the
 * installation values, enciphers the same two fields and then updates the existing row or inserts
 * the first one. Both pick table names and null functions for the backend in use through
 * Conexao::sql.
 */
#include "app/ParametrosServico.h"

#include "comum/Erro.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QTime>
#include <QUrl>

namespace talvora::ParametrosServico {
namespace {

// Empty means no time; otherwise HH:mm or HH:mm:ss must parse to a valid QTime, so 08:30 and
// 08:30:15 pass while 24:00 fails.
bool horaValida(const QString& h) {
    return h.isEmpty() || QTime::fromString(h, QStringLiteral("HH:mm")).isValid() ||
           QTime::fromString(h, QStringLiteral("HH:mm:ss")).isValid();
}

} // namespace

bool ler(Conexao& conexao, const CifraConfiguracao& cifra, RegistroAtividade& registro, EstadoServico& estado) {
    // IsNull/IfNull make a null gateway index read as "0"; only when there is no row at all do the
    // indices read empty.
    QSqlQuery q = conexao.executar(conexao.sql(
        QStringLiteral(" Select    IsNull(Indice_API_Destino,0) Indice_API_Destino,    IsNull(Indice_Tipo_Envio,0) "
                       "Indice_Tipo_Envio,    Endpoint, Token, NomeInstancia, DDDPadrao  From "
                       "QN_Principal..QN_Whatsapp_Parametros_Gerais"),
        QStringLiteral(" Select    IfNull(Indice_API_Destino,0) Indice_API_Destino,    IfNull(Indice_Tipo_Envio,0) "
                       "Indice_Tipo_Envio,    Endpoint, Token, NomeInstancia, DDDPadrao  From "
                       "QN_Principal.QN_Whatsapp_Parametros_Gerais")));
    const bool temLinha = q.next();
    // Without a row every column reads as an empty QString, so the invalid query is never asked
    // for values.
    auto texto = [&](const char* coluna) { return temLinha ? q.value(QLatin1String(coluna)).toString() : QString(); };
    estado.Indice_API_Destino = texto("Indice_API_Destino");
    estado.Indice_Tipo_Envio = texto("Indice_Tipo_Envio");
    // "D" deciphers; an empty column is passed to the cipher like any other value.
    estado.Endpoint = cifra.Crypt(QStringLiteral("D"), texto("Endpoint"));
    estado.Token = cifra.Crypt(QStringLiteral("D"), texto("Token"));
    estado.NomeInstancia = texto("NomeInstancia");
    estado.DDDPadrao = texto("DDDPadrao");
    // The missing-key line is added on every read, and the values are still assigned as the cipher
    // returned them.
    if (!cifra.temChave())
        registro.adicionar(CifraConfiguracao::avisoSemChave());
    // A false result still leaves every field assigned (as empty), so the state never keeps values
    // from an earlier read.
    return temLinha;
}

void gravar(Conexao& conexao, const CifraConfiguracao& cifra, const Valores& v) {
    // The comparison is exact, so " 2" with a space or "02" is refused.
    if (v.indiceApiDestino != QLatin1String("1") && v.indiceApiDestino != QLatin1String("2"))
        throw Erro(QStringLiteral("Gateway inválido: %1 (use 1 para o sistema de tickets ou 2 para a Evolution API)")
                       .arg(v.indiceApiDestino));
    const QUrl endereco(v.endpoint, QUrl::StrictMode);
    if (!endereco.isValid() || endereco.host().isEmpty() ||
        (endereco.scheme() != QLatin1String("http") && endereco.scheme() != QLatin1String("https")))
        throw Erro(QStringLiteral("Endereço do gateway inválido: \"%1\" (use um endereço http:// ou https://)")
                       .arg(v.endpoint));
    if (v.token.trimmed().isEmpty())
        throw Erro(QStringLiteral("Token vazio: informe a chave da instância (Evolution API) ou o token do sistema "
                                  "de tickets"));
    static const QRegularExpression kSoDigitos(QStringLiteral("^[0-9]*$"));
    // The pattern allows the empty string, so leaving the DDD blank is accepted.
    if (!kSoDigitos.match(v.dddPadrao).hasMatch())
        throw Erro(QStringLiteral("DDD inválido: \"%1\" (só algarismos, como 82)").arg(v.dddPadrao));
    if (!horaValida(v.autoEnvioHr1) || !horaValida(v.autoEnvioHr2))
        throw Erro(QStringLiteral("Horário inválido: use HH:mm ou HH:mm:ss"));
    // The gateway index is stored as an integer and the two times as the strings given; the enable
    // flag becomes 1 or 0.
    const Parametros valores{{"Indice_API_Destino", v.indiceApiDestino.toInt()},
                             {"Endpoint", cifra.Crypt(QStringLiteral("C"), v.endpoint)},
                             {"Token", cifra.Crypt(QStringLiteral("C"), v.token)},
                             {"NomeInstancia", v.nomeInstancia},
                             {"DDDPadrao", v.dddPadrao},
                             {"AutoEnvioHr1", v.autoEnvioHr1},
                             {"AutoEnvioHr2", v.autoEnvioHr2},
                             {"AutoEnvioHrHabilitar", v.autoEnvioHrHabilitar ? 1 : 0}};
    const QString tabela = conexao.sql(QStringLiteral("QN_Principal..QN_Whatsapp_Parametros_Gerais"),
                                       QStringLiteral("QN_Principal.QN_Whatsapp_Parametros_Gerais"));
    // Any row count above zero selects the update, which has no Where clause and so sets every
    // row.
    QSqlQuery existe = conexao.executar(QStringLiteral("Select Count(*) From ") + tabela);
    const bool atualizar = existe.next() && existe.value(0).toInt() > 0;
    // The count's result is released before the write runs on the same connection.
    existe.finish();
    if (atualizar)
        conexao.executar(QStringLiteral("Update ") + tabela +
                             QStringLiteral(" Set Indice_API_Destino = :Indice_API_Destino, Endpoint = :Endpoint, "
                                            "Token = :Token, NomeInstancia = :NomeInstancia, DDDPadrao = :DDDPadrao, "
                                            "AutoEnvioHr1 = :AutoEnvioHr1, AutoEnvioHr2 = :AutoEnvioHr2, "
                                            "AutoEnvioHrHabilitar = :AutoEnvioHrHabilitar"),
                         valores);
    else
        conexao.executar(QStringLiteral("Insert Into ") + tabela +
                             QStringLiteral(" (Indice_API_Destino, Endpoint, Token, NomeInstancia, DDDPadrao, "
                                            "AutoEnvioHr1, AutoEnvioHr2, AutoEnvioHrHabilitar) Values "
                                            "(:Indice_API_Destino, :Endpoint, :Token, :NomeInstancia, :DDDPadrao, "
                                            ":AutoEnvioHr1, :AutoEnvioHr2, :AutoEnvioHrHabilitar)"),
                         valores);
}

} // namespace talvora::ParametrosServico

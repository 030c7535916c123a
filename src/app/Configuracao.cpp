/*
 * Reads the service's INI file into a `Configuracao`: path defaults come first, then every known
 * setting is read through `Leitor`, which records each key it is asked for so that any other key
 * in the file can be reported. Values are checked as they are read: integers against a minimum,
 * Backend and Sincronizacao against their names, the webhook block by `conferir`, and ChaveCrypt
 * last. Any check that fails throws `Erro` naming the section, key and value. The remaining
 * methods derive the database connection settings, the network-choice options and a warning about
 * a key file that other users can read.
 */
#include "app/Configuracao.h"

#include "app/CifraConfiguracao.h"
#include "comum/Erro.h"
#include "comum/IniArquivo.h"
#include "comum/NomesConhecidos.h"
#include "platform/CaminhosPadrao.h"

#include <QFileInfo>

namespace talvora {
namespace {

// Sections that other parts of the program read with names of their own (client aliases: any key).
const char* const kSecoesAbertas[] = {"ConnectTo"};

// Every key it is asked for is a known key: the calls in Configuracao::ler are the one list of settings,
// and whatever else the file holds is reported with the closest known name.
class Leitor {
public:
    // Any key in an open section counts as known, so those sections are never reported.
    explicit Leitor(const IniArquivo& ini) : ini_(ini) {
        for (const char* secao : kSecoesAbertas)
            conhecidos_.secaoAberta(QLatin1String(secao));
    }
    // A value between double quotes is taken as written inside them, blanks at either end included.
    void texto(const char* secao, const char* chave, QString& destino) {
        // The key is recorded as known before checking whether it is present, so a known key that
        // is absent or repeated is never reported.
        conhecidos_.chave(QLatin1String(secao), QLatin1String(chave));
        if (!ini_.contem(QLatin1String(secao), QLatin1String(chave)))
            return;
        destino = ini_.valor(QLatin1String(secao), QLatin1String(chave));
        // For example, `"  ab "` gives `  ab ` with its blanks kept; a lone `"` stays as written.
        if (destino.size() >= 2 && destino.startsWith(QLatin1Char('"')) && destino.endsWith(QLatin1Char('"')))
            destino = destino.mid(1, destino.size() - 2);
    }
    void inteiro(const char* secao, const char* chave, int& destino, int minimo) {
        QString t;
        texto(secao, chave, t);
        // An empty or absent value leaves the default in `destino`.
        if (t.isEmpty())
            return;
        bool ok = false;
        const int v = t.toInt(&ok);
        // A value such as "12a", or IntervaloFilaMs=50 against a minimum of 100, throws.
        if (!ok || v < minimo)
            throw Erro(QStringLiteral("Configuração inválida: [%1] %2=%3 (esperado um número inteiro a partir de %4)")
                           .arg(QLatin1String(secao), QLatin1String(chave), t)
                           .arg(minimo));
        destino = v;
    }

    // Whole numbers separated by commas; an empty value means none (a passing fault fails at once).
    void listaInteiros(const char* secao, const char* chave, QList<int>& destino, int minimo) {
        conhecidos_.chave(QLatin1String(secao), QLatin1String(chave));
        if (!ini_.contem(QLatin1String(secao), QLatin1String(chave)))
            return;
        const QString t = ini_.valor(QLatin1String(secao), QLatin1String(chave)).trimmed();
        QList<int> valores;
        // Empty parts are skipped, so "5,,10" gives 5 and 10; a part of only blanks fails `toInt`
        // and throws. An empty value gives an empty list, replacing the default.
        for (const QString& parte : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int v = parte.trimmed().toInt(&ok);
            if (!ok || v < minimo)
                throw Erro(QStringLiteral("Configuração inválida: [%1] %2=%3 (esperados números inteiros a partir de "
                                          "%4 separados por vírgula)")
                               .arg(QLatin1String(secao), QLatin1String(chave), t)
                               .arg(minimo));
            valores << v;
        }
        // `destino` is replaced only after every part has parsed.
        destino = valores;
    }

    QStringList desconhecidos() const { return conhecidos_.desconhecidos(ini_); }

private:
    const IniArquivo& ini_;
    NomesConhecidos conhecidos_;
};

void conferirChaveCrypt(const QString& chave) {
    // An empty key is allowed (values are then used as stored); any other key must have exactly
    // `kTamanhoChave` characters.
    if (!chave.isEmpty() && chave.size() != CifraConfiguracao::kTamanhoChave)
        throw Erro(QStringLiteral("Configuração inválida: [Servico] ChaveCrypt tem %1 caracteres; a chave tem %2 "
                                  "(escreva-a entre aspas se começar ou terminar com espaço)")
                       .arg(chave.size())
                       .arg(CifraConfiguracao::kTamanhoChave));
    // Refused at start, not at the first send: deciphering with such a key gives other texts than were stored.
    try {
        CifraConfiguracao::conferirChave(chave);
    } catch (const Erro& e) {
        // Re-thrown with the section prefix, so the message names where the key was set.
        throw Erro(QStringLiteral("Configuração inválida: [Servico] ") + e.mensagem());
    }
}

} // namespace

Configuracao Configuracao::ler(const QString& arquivo) {
    Configuracao c;
    c.arquivo = arquivo;
    // The path defaults are set before reading, so the file's Banco keys can override them.
    c.pastaDados = CaminhosPadrao::pastaDados();
    c.arquivoUltimaConexao = CaminhosPadrao::arquivoUltimaConexao();
    c.arquivoRedes = CaminhosPadrao::arquivoRedes();

    const IniArquivo ini = IniArquivo::ler(arquivo);
    Leitor l(ini);
    l.texto("Servico", "ChaveCrypt", c.chaveCrypt);
    l.texto("Servico", "EnderecoTesteInternet", c.enderecoTesteInternet);
    // VerificarInternet defaults to on: absent or any value other than 0 means true.
    int verificar = 1;
    l.inteiro("Servico", "VerificarInternet", verificar, 0);
    c.verificarInternet = verificar != 0;
    l.texto("Servico", "FiltrarID", c.filtrarId);
    l.texto("Servico", "UrlTypeBot", c.urlTypeBot);
    l.inteiro("Servico", "IntervaloFilaMs", c.intervaloFilaMs, 100);
    l.inteiro("Servico", "IntervaloInternetMs", c.intervaloInternetMs, 100);
    l.inteiro("Servico", "IntervaloAgendadoresMs", c.intervaloAgendadoresMs, 100);
    l.inteiro("Servico", "IntervaloInterpretarMs", c.intervaloInterpretarMs, 100);
    l.listaInteiros("Servico", "EsperasNovaTentativaSegundos", c.esperasNovaTentativaSegundos, 1);
    int independentes = 0;
    l.inteiro("Servico", "SessoesIndependentes", independentes, 0);
    c.sessoesIndependentes = independentes != 0;
    l.inteiro("Servico", "CarenciaEncerramentoSegundos", c.carenciaEncerramentoSegundos, 0);

    QString backend;
    l.texto("Banco", "Backend", backend);
    // The comparison ignores case; empty or "embutido" keeps the default backend, and any other
    // text throws.
    if (backend.compare(QLatin1String("sqlserver"), Qt::CaseInsensitive) == 0)
        c.backend = Backend::SqlServer;
    else if (!backend.isEmpty() && backend.compare(QLatin1String("embutido"), Qt::CaseInsensitive) != 0)
        throw Erro(
            QStringLiteral("Configuração inválida: [Banco] Backend=%1 (use embutido ou sqlserver)").arg(backend));
    l.texto("Banco", "PastaDados", c.pastaDados);
    l.texto("Banco", "DriverOdbc", c.driverOdbc);
    l.texto("Banco", "ServidorPadrao", c.servidorPadrao);
    l.texto("Banco", "UsuarioPadrao", c.usuarioPadrao);
    l.inteiro("Banco", "TimeoutLoginSegundos", c.timeoutLoginSegundos, 1);
    QString sincronizacao;
    l.texto("Banco", "Sincronizacao", sincronizacao);
    if (sincronizacao.compare(QLatin1String("normal"), Qt::CaseInsensitive) == 0)
        c.sincronizacao = Sincronizacao::Normal;
    else if (!sincronizacao.isEmpty() && sincronizacao.compare(QLatin1String("completa"), Qt::CaseInsensitive) != 0)
        throw Erro(QStringLiteral("Configuração inválida: [Banco] Sincronizacao=%1 (use completa ou normal)")
                       .arg(sincronizacao));
    l.texto("Banco", "ArquivoUltimaConexao", c.arquivoUltimaConexao);
    l.texto("Banco", "ArquivoChave", c.arquivoChave);
    l.texto("Banco", "ArquivoRedes", c.arquivoRedes);
    // -1 marks "not given": only a value of at least 1 from the file replaces the default. Porta
    // and LimiteBytes below use the same scheme.
    int deslocamento = -1;
    l.inteiro("Banco", "DeslocamentoSenha", deslocamento, 1);
    if (deslocamento > 0)
        c.deslocamentoSenha = deslocamento;
    l.texto("Console", "FoneTeste", c.foneTeste);
    // The aliases are read straight from the file under any key name, which is why ConnectTo is an
    // open section.
    for (const QString& alias : ini.chaves(QStringLiteral("ConnectTo")))
        c.aliasesSql.append({alias, ini.valor(QStringLiteral("ConnectTo"), alias)});

    l.inteiro("Http", "TimeoutConexaoMs", c.http.timeoutConexaoMs, 1);
    l.inteiro("Http", "SemProgressoSegundos", c.http.semProgressoSegundos, 1);
    l.inteiro("Http", "TempoRespostaSegundos", c.http.tempoRespostaSegundos, 1);
    l.texto("Http", "ArquivoCA", c.http.arquivoCA);
    l.inteiro("Http", "LimiteRespostaBytes", c.http.limiteRespostaBytes, 1024);

    int porta = -1;
    l.inteiro("Webhook", "Porta", porta, 1);
    if (porta > 0)
        c.webhook.porta = porta;
    l.texto("Webhook", "Endereco", c.webhook.endereco);
    l.texto("Webhook", "Segredo", c.webhook.segredo);
    QString instancias;
    l.texto("Webhook", "Instancias", instancias);
    c.webhook.instancias = ConfiguracaoWebhook::lerInstancias(instancias);
    l.texto("Webhook", "Certificado", c.webhook.certificado);
    l.texto("Webhook", "ChavePrivada", c.webhook.chavePrivada);
    int limite = -1;
    l.inteiro("Webhook", "LimiteBytes", limite, 1024);
    if (limite > 0)
        c.webhook.limiteBytes = limite;
    l.inteiro("Webhook", "TempoLeituraSegundos", c.webhook.tempoLeituraSegundos, 1);
    l.inteiro("Webhook", "MaxConexoes", c.webhook.maxConexoes, 1);
    l.inteiro("Webhook", "LimiteBuscaMidiaSegundos", c.webhook.limiteBuscaMidiaSegundos, 0);
    // Checked only after every Webhook key has been read, so the check sees the final values.
    c.webhook.conferir();

    conferirChaveCrypt(c.chaveCrypt);
    // Taken after every read, so each key asked for is already known and only the rest is
    // reported.
    c.avisos = l.desconhecidos();
    return c;
}

QString Configuracao::avisoPermissaoChave() const {
    // Empty when no key is configured or the file is not readable by others.
    if (chaveCrypt.isEmpty() || !(QFileInfo(arquivo).permissions() & QFileDevice::ReadOther))
        return {};
    return QStringLiteral("o arquivo de configuração %1 guarda a ChaveCrypt e outros usuários podem lê-lo; "
                          "deixe-o legível só pelo usuário do serviço (chmod 600 %1)")
        .arg(arquivo);
}

ConfigConexao Configuracao::configConexao() const {
    ConfigConexao cc;
    cc.backend = backend;
    cc.pastaDados = pastaDados;
    cc.driverOdbc = driverOdbc;
    cc.servidor = servidorPadrao;
    cc.usuario = usuarioPadrao;
    cc.timeoutLoginSegundos = timeoutLoginSegundos;
    cc.sincronizacao = sincronizacao;
    return cc;
}

OpcoesEscolhaRede Configuracao::opcoesEscolhaRede() const {
    // A positional aggregate, so the order must follow the fields of `OpcoesEscolhaRede`.
    return {arquivoRedes, deslocamentoSenha, aliasesSql, arquivoUltimaConexao, arquivoChave};
}

} // namespace talvora

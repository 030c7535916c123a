#pragma once

#include "gateways/evolution/ChamadaEvolution.h"
#include "gateways/evolution/RegistroWebhook.h"
#include "gateways/evolution/RegistrosContatos.h"
#include "gateways/evolution/RegistrosInstancia.h"
#include "gateways/evolution/TVersionOption.h"
// Rich messages, instance management, contacts, groups and labels
#include "gateways/evolution/LeituraJson.h"
#include "gateways/evolution/TButtonTipo.h"
#include "gateways/evolution/TarefasSegundoPlano.h"
#include "http/OpcoesHttp.h"

#include <QObject>
#include <QString>
#include <optional>

class QImage;

namespace talvora {

// Client of an Evolution API server, the WhatsApp gateway the service delivers through. Operations are
// blocking calls on the caller's thread unless they say otherwise; each reads the properties when it starts
// and makes its requests through ChamadaEvolution. Failures of the server or the network are raised as
// ErroHttp; the sending operations catch nothing.
class TApiFonivo : public QObject {
    Q_OBJECT
    Q_PROPERTY(talvora::TVersionOption VersionAPI READ VersionAPI WRITE setVersionAPI)
    Q_PROPERTY(QString VersaoComponente READ VersaoComponente CONSTANT)
    Q_PROPERTY(QString EvolutionApiURL READ EvolutionApiURL WRITE setEvolutionApiURL)
    Q_PROPERTY(QString ChaveApi READ ChaveApi WRITE setChaveApi)
    Q_PROPERTY(QString GlobalAPI READ GlobalAPI WRITE setGlobalAPI)
    Q_PROPERTY(QString NomeInstancia READ NomeInstancia WRITE setNomeInstancia)
    Q_PROPERTY(QString CodigoPais READ CodigoPais WRITE setCodigoPais)
    Q_PROPERTY(QString DDDPadrao READ DDDPadrao WRITE setDDDPadrao)
    Q_PROPERTY(QString UrlTypeBot READ UrlTypeBot WRITE setUrlTypeBot)
    Q_PROPERTY(QString NomeTypeBot READ NomeTypeBot WRITE setNomeTypeBot)
    Q_PROPERTY(QString MensagemNaoReconhecida READ MensagemNaoReconhecida WRITE setMensagemNaoReconhecida)

public:
    explicit TApiFonivo(QObject* AOwner = nullptr);

    // Generation of the server; `Version` is the same value under its other name.
    TVersionOption VersionAPI() const { return FVersionAPI; }
    void setVersionAPI(TVersionOption valor) { FVersionAPI = valor; }
    TVersionOption Version() const { return FVersionAPI; }
    void setVersion(TVersionOption valor) { FVersionAPI = valor; }
    QString VersaoComponente() const { return QStringLiteral("2.0.1"); }
    // Base address (scheme, host, optional port); request paths are appended to it as they are.
    const QString& EvolutionApiURL() const { return FEvolutionApiURL; }
    void setEvolutionApiURL(const QString& valor) { FEvolutionApiURL = valor; }
    // The instance's key, sent as `apikey` by every operation on the instance.
    const QString& ChaveApi() const { return FChaveApi; }
    void setChaveApi(const QString& valor) { FChaveApi = valor; }
    // The server's global key, sent as `apikey` when instances are managed as a whole.
    const QString& GlobalAPI() const { return FGlobalAPI; }
    void setGlobalAPI(const QString& valor) { FGlobalAPI = valor; }
    const QString& NomeInstancia() const { return FNomeInstancia; }
    void setNomeInstancia(const QString& valor) { FNomeInstancia = valor; }
    // Put in front of normalised telephone numbers.
    const QString& CodigoPais() const { return FCodigoPais; }
    void setCodigoPais(const QString& valor) { FCodigoPais = valor; }
    // Area code of numbers given without one.
    const QString& DDDPadrao() const { return FDDDPadrao; }
    void setDDDPadrao(const QString& valor) { FDDDPadrao = valor; }
    // Typebot settings sent when an instance is created.
    const QString& UrlTypeBot() const { return FUrlTypeBot; }
    void setUrlTypeBot(const QString& valor) { FUrlTypeBot = valor; }
    const QString& NomeTypeBot() const { return FNomeTypeBot; }
    void setNomeTypeBot(const QString& valor) { FNomeTypeBot = valor; }
    const QString& MensagemNaoReconhecida() const { return FMensagemNaoReconhecida; }
    void setMensagemNaoReconhecida(const QString& valor) { FMensagemNaoReconhecida = valor; }
    // Time limits and CA file of the requests (installation settings).
    const OpcoesHttp& Opcoes() const { return FOpcoes; }
    void setOpcoes(const OpcoesHttp& valor) { FOpcoes = valor; }

    // Sending. Each returns the id the server gave the message, or empty when the answer carries none or the
    // operation does not exist for the configured generation (then nothing is sent).
    QString EnviarMensagemDeTexto(const QString& NumeroTelefone, const QString& Mensagem) const;
    // The number goes as given; `Mensagem` is not sent (the text travels as `MediaCaption`). A path that is not a
    // readable file throws Erro "Arquivo não encontrado: <path>" before any request; a file that changes while
    // it is sent fails the request (ErroHttp) before the server has all of it.
    QString EnviarMensagemDeMidia(const QString& NumeroTelefone, const QString& Mensagem, const QString& MediaCaption,
                                  const QString& caminho_arquivo) const;
    // `base64` must be bare base64 text: a data-URI prefix is not removed, only its punctuation.
    QString EnviarMensagemDeBase64(const QString& NumeroTelefone, const QString& MediaCaption, const QString& base64,
                                   const QString& tipoArquivo, const QString& nomeArquivo) const;
    // Generation 2 only; the file as for EnviarMensagemDeMidia.
    QString EnviarAudioGravado(const QString& NumeroTelefone, const QString& caminho_arquivo,
                               int duracaoGravacao) const;

    // Country code, area code and local number, digits only, as the server expects them; a group address
    // ("@g.us") unchanged; anything that is not a telephone number as its digits alone.
    QString FormatPhoneNumber(const QString& Numero) const;
    // The characters "0" to "9" of ATexto, in order.
    static QString SoNumeros(const QString& ATexto);
    // The file's content as one line of base64 text; empty when the file does not exist.
    static QString FileToBase64(const QString& FileName);

Q_SIGNALS:
    void OnObterEtiquetas(talvora::TApiFonivo* Sender, const talvora::TEtiquetas& Etiquetas);
    void OnObterGrupos(talvora::TApiFonivo* Sender, const talvora::TGrupos& Grupos);
    void OnObterFotoPerfil(talvora::TApiFonivo* Sender, const talvora::TFotoPerfilResponse& FotoPerfilResponse);
    void OnObterContatos(talvora::TApiFonivo* Sender, const talvora::TContatos& Contatos);
    void OnObterInstancias(talvora::TApiFonivo* Sender, const talvora::TInstances& Instancias);
    void OnStatusInstancia(talvora::TApiFonivo* Sender, const talvora::TInstanceStatus& InstanceStatus);
    void OnCriarInstancia(talvora::TApiFonivo* Sender, const talvora::TInstanceResponse& InstanceResponse);
    void OnObterQrCode(talvora::TApiFonivo* Sender, const QString& Base64QRCode);
    // An asynchronous query failed (it raises no result event): why, on the background thread.
    void OnFalhaConsulta(talvora::TApiFonivo* Sender, const QString& Motivo);

protected:
    // Raise the events; a handler that is not connected is simply not called.
    void DoObterEtiquetas(const TEtiquetas& Etiquetas) { Q_EMIT OnObterEtiquetas(this, Etiquetas); }
    void DoObterGrupos(const TGrupos& Grupos) { Q_EMIT OnObterGrupos(this, Grupos); }
    void DoObterFotoPerfil(const TFotoPerfilResponse& R) { Q_EMIT OnObterFotoPerfil(this, R); }
    void DoObterContatos(const TContatos& Contatos) { Q_EMIT OnObterContatos(this, Contatos); }
    void DoObterInstancias(const TInstances& Instancias) { Q_EMIT OnObterInstancias(this, Instancias); }
    void DoStatusInstancia(const TInstanceStatus& R) { Q_EMIT OnStatusInstancia(this, R); }
    void DoCriarInstancia(const TInstanceResponse& R) { Q_EMIT OnCriarInstancia(this, R); }
    void DoObterQrCode(const QString& Base64QRCode) { Q_EMIT OnObterQrCode(this, Base64QRCode); }

    // Evolution API media type of a path: "image", "audio" or "document".
    static QString DetectFileType(const QString& filePath);
    static QString GetMimeTypeByExtension(const QString& FileName);

    // The request conventions over the current properties, with the key the operation sends.
    ChamadaEvolution Chamada(ChaveEvolution chave = ChaveEvolution::Instancia) const;

private:
    TVersionOption FVersionAPI = TVersionOption::V1;
    QString FEvolutionApiURL;
    QString FChaveApi;
    QString FGlobalAPI;
    QString FNomeInstancia;
    QString FCodigoPais = QStringLiteral("55");
    QString FDDDPadrao = QStringLiteral("99");
    QString FUrlTypeBot;
    QString FNomeTypeBot;
    QString FMensagemNaoReconhecida;
    OpcoesHttp FOpcoes;

    // ---- Rich messages, instance management, contacts, groups and labels ----
public:
    // Base address of the Typebot viewer that ChamarFluxoTypebot sends (an installation setting; none built in).
    const QString& UrlVisualizadorTypebot() const { return FUrlVisualizadorTypebot; }
    void setUrlVisualizadorTypebot(const QString& valor) { FUrlVisualizadorTypebot = valor; }

    // Rich messages: blocking; failures of the server or the network reach the caller.
    QString EnviarLocalizacao(const QString& NumeroTelefone, const QString& Nome, const QString& Endereco,
                              double Latitude, double Longitude) const;
    // `Contatos` (contact cards in the form the generation expects) becomes part of the body. An unknown
    // generation has no address for it: the call fails.
    QString EnviarContato(const QString& NumeroTelefone, Json Contatos) const;
    void EnviarBotao(const QString& NumeroDestinatario, const QString& TituloBotao, const QString& DescricaoBotao,
                     const QString& thumburl, const QString& RodapeBotao, const QList<TButtonTipo>& Botoes) const;
    // True only when the server answers 201.
    bool EnviarLista(const QString& NumeroTelefone, const QString& Titulo, const QString& Descricao,
                     const QString& TextoBotao, const QString& TextoRodape, Json Secoes) const;
    // A text that notifies every member of the group; `ErroMsg` stays empty (failures are raised).
    bool SendMessageGhostMentionToGroup(const QString& GroupID, const QString& MessageText, QString& ErroMsg) const;
    // Generation 2 only: the call id, or empty.
    QString FazerLigacao(const QString& NumeroTelefone, int Duracao) const;
    // The server's answer as received.
    QString ChamarFluxoTypebot(const QString& RemoteJid, const QString& TypebotName,
                               const QList<std::pair<QString, QString>>& Variaveis, bool StartSession) const;

    // Instance management. Creating, settings, listing, details, delete, log out and restart send `GlobalAPI`;
    // the state, the QR code and the version send `ChaveApi`. Events are raised on the calling thread, but for
    // OnObterQrCode.
    bool CriarInstancia(QString& ErrorMsg);
    bool AlterarPropriedadesInstancia(bool rejeitarLigacao, bool ignorarGrupos, bool sempreOnline, bool lerMensagens,
                                      bool lerStatus, const QString& mensagemRejeitaLigacao, QString& ErrorMsg) const;
    void obterInstancias();
    void obterDadosInstancia();
    TInstanceStatus StatusInstancia();
    // Asynchronous: OnObterQrCode is raised on the background thread.
    void ObterQrCode();
    bool DeletarInstancia(const QString& nomeInstancia) const;
    bool DeslogarInstancia() const;
    bool ReiniciarInstancia() const;
    // Also sets VersionAPI from the answer.
    QString ObterVersaoServidor();

    // The instance's webhook, with `ChaveApi`. Setting it sends the body of the configured generation (an unknown
    // generation sends nothing and fails); a status outside the success range, or a success whose body reports an
    // error, fails. Failures are raised (ErroHttp carries the status). Nothing when the instance has no webhook.
    void DefinirWebhook(const TWebhook& webhook) const;
    std::optional<TWebhook> ObterWebhook() const;

    // Contacts, groups, labels and checks. Out error texts are cleared first and filled only on failure.
    // A new array of the server's answers, or nothing on failure.
    std::optional<Json> ExistWhats(const QString& Numeros, QString& ErroMsg) const;
    // The same check's answer as it came; a failure of the server or the network is raised (ErroHttp).
    RespostaHttp VerificarNumeros(const QString& Numeros) const;
    void ObterContatos();
    TContato ObterDadosContato(const QString& ContactID, QString& ErroMsg) const;
    // Asynchronous: OnObterFotoPerfil is raised on the component's thread.
    void ObterFotoPerfil(const QString& Numero, bool SalvarNoDisco);
    // Asynchronous: OnObterGrupos is raised on the background thread.
    void ObterGrupos();
    TGrupoMembros ObterMembrosGrupo(const QString& GroupJid, QString& ErroMsg) const;
    // Asynchronous: OnObterEtiquetas is raised on the component's thread.
    void ObterEtiquetas();
    bool AdicionarEtiquetaAoContato(const QString& NumeroContato, const QString& LabelID) const;
    bool RemoverEtiquetaAoContato(const QString& NumeroContato, const QString& LabelID) const;
    QString StatusDaMensagem(const QString& idMensagem, const QString& NumeroContato) const;
    // A JPEG picture from a web address; "Erro ao baixar a imagem: " and the cause on failure.
    void CarregarImagemDaUrl(const QString& AURL, QImage& AImage) const;
    // A PNG picture from base64 text, with or without its data-URI prefix.
    static void LoadBase64ToImage(const QString& Base64, QImage& Image);

protected:
    bool ManipularEtiquetaDoContato(const QString& NumeroContato, const QString& LabelID, const QString& acao) const;
    // Saves the picture as "foto_perfil/<number>.jpg" beside the program and returns its path.
    static QString SaveImageFromURLToDisk(const QString& ImageURL, const QString& NumeroContato,
                                          const OpcoesHttp& opcoes);

private:
    Json corpoCriacaoInstancia() const;
    // The Typebot settings of a new generation-2 instance, with its own key; raises what fails.
    void definirTypebotDaInstancia() const;

    QString FUrlVisualizadorTypebot;
    // Last member, so destroyed first: running background queries stop and end before anything else goes.
    TarefasSegundoPlano FTarefas;
};

} // namespace talvora

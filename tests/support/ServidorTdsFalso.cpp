/*
 * Runs a fake SQL Server on its own thread. The constructor starts atender, which opens a loopback
 * TCP server (plus a UDP lookup responder when an instance name is given) and hands the port back
 * through a promise. lerLogin takes the pre-login and login messages and records their fields
 * under trava_. In Atende mode, atenderPedidos then stores each later message as a PedidoTds and
 * writes the packet that resposta builds. Tests read that shared state through login, pedidos and
 * logins, which take the same lock.
 */
#include "ServidorTdsFalso.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>

namespace talvora::teste {
namespace {

// Bounds every wait here: socket reads and writes, the lookup datagram, a new connection, and
// login().
constexpr int kEsperaMs = 10000;
constexpr quint8 kLote = 0x01, kChamada = 0x03, kAtencao = 0x06, kLogin = 0x10, kPreLogin = 0x12;

// Waits for n bytes; false when the client hangs up, the server stops or nothing comes for a while.
bool esperar(QTcpSocket& s, qint64 n, const std::atomic<bool>& parar) {
    // The deadline is per call, so each awaited piece gets its own ten seconds. Waiting in 100 ms
    // steps lets parar_ end the wait soon after the destructor sets it.
    const QDeadlineTimer prazo(kEsperaMs);
    while (s.bytesAvailable() < n) {
        if (parar || prazo.hasExpired())
            return false;
        // A 100 ms wait with no data is fine while still connected; only a lost connection ends
        // the wait early.
        if (!s.waitForReadyRead(100) && s.state() != QAbstractSocket::ConnectedState)
            return false;
    }
    return true;
}

// One TDS message: packets until the one flagged end-of-message. Empty when none came.
QByteArray lerMensagem(QTcpSocket& s, quint8* tipo, const std::atomic<bool>& parar) {
    QByteArray dados;
    for (;;) {
        if (!esperar(s, 8, parar))
            return {};
        const QByteArray cabecalho = s.read(8);
        *tipo = quint8(cabecalho[0]);
        // The big-endian length in bytes 2 and 3 counts the 8-byte header too: a value of 0x0010
        // leaves 8 payload bytes.
        const int tamanho = qFromBigEndian<quint16>(cabecalho.constData() + 2) - 8;
        if (!esperar(s, tamanho, parar))
            return {};
        dados += s.read(tamanho);
        // Bit 0x01 of the status byte marks the last packet; otherwise the next packet's payload
        // is appended to dados.
        if (cabecalho[1] & 0x01)
            return dados;
    }
}

template <typename T> QByteArray le(T valor) {
    QByteArray b(sizeof(T), Qt::Uninitialized);
    qToLittleEndian<T>(valor, b.data());
    return b;
}

// A server answer of one packet.
QByteArray pacote(const QByteArray& corpo) {
    char tamanho[2];
    // The length counts the header, so a 13-byte body gives 21. The second header byte sets the
    // same end-of-message bit that lerMensagem tests.
    qToBigEndian<quint16>(quint16(8 + corpo.size()), tamanho);
    return QByteArray::fromHex("0401").append(tamanho, 2).append(QByteArray::fromHex("00000100")).append(corpo);
}

// A one-byte count of UTF-16 units, then the units as they lie in memory: "Falso" becomes 11
// bytes. The count only holds texts shorter than 256 units.
QByteArray textoCurto(const QString& s) {
    return QByteArray(1, char(s.size())) +
           QByteArray(reinterpret_cast<const char*>(s.utf16()), qsizetype(s.size() * 2));
}

QByteArray fichaComTamanho(quint8 ficha, const QByteArray& dados) {
    // A token byte, then the little-endian 16-bit length of dados, then dados: 5 bytes of data
    // make 8.
    return QByteArray(1, char(ficha)) + le<quint16>(quint16(dados.size())) + dados;
}

// DONE (0xFD), DONEPROC (0xFE) or DONEINPROC (0xFF).
QByteArray feito(quint8 ficha, quint16 estado, quint64 linhas = 0) {
    // Always 13 bytes: token, status bits, a zero 16-bit field and the 64-bit row count.
    return QByteArray(1, char(ficha)) + le<quint16>(estado) + le<quint16>(0) + le<quint64>(linhas);
}

// Status bits for feito: resposta sets kContagem with each row count and kMais before DONEPROC;
// atenderPedidos answers an attention with kAtendida.
constexpr quint16 kMais = 0x01, kContagem = 0x10, kAtendida = 0x20;

QByteArray respostaPreLogin() {
    // VERSION at offset 11 (6 bytes), ENCRYPTION at 17 (1 byte: not supported), terminator.
    return pacote(QByteArray::fromHex("00000b0006"
                                      "0100110001"
                                      "ff"
                                      "100007d00000"
                                      "02"));
}

QByteArray respostaLogin(const QString& banco) {
    const QByteArray ack = QByteArray(1, '\x01') + QByteArray::fromHex("74000004") +
                           textoCurto(QStringLiteral("Falso")) + QByteArray::fromHex("10000000");
    const QByteArray ambiente =
        QByteArray(1, '\x01') + textoCurto(banco.isEmpty() ? QStringLiteral("master") : banco) + textoCurto({});
    // An empty database name is reported back as master.
    return pacote(fichaComTamanho(0xAD, ack) + fichaComTamanho(0xE3, ambiente) + feito(0xFD, 0));
}

// One row of one nullable integer column.
QByteArray linhaInteira(const QVariant& valor) {
    const QByteArray colunas = QByteArray(1, '\x81') + le<quint16>(1) + le<quint32>(0) + le<quint16>(1) +
                               QByteArray::fromHex("2604") + textoCurto(QStringLiteral("Valor"));
    // A valid value goes as a length byte 4 and four little-endian bytes (7 gives 04 07 00 00 00).
    // An invalid one goes as a lone zero length byte, the NULL of Resposta.
    const QByteArray dado = valor.isValid() ? QByteArray(1, '\x04') + le<qint32>(valor.toInt()) : QByteArray(1, 0);
    return colunas + QByteArray(1, '\xD1') + dado;
}

// campo is the offset of two little-endian 16-bit numbers in the login body: where the text starts
// and how many UTF-16 units it has. For example, 94 and 2 take bytes 94 to 97.
QString textoUtf16(const QByteArray& login, int campo, bool senha = false) {
    if (login.size() < campo + 4) // a short login packet names no text
        return {};
    const int inicio = qFromLittleEndian<quint16>(login.constData() + campo);
    const int caracteres = qFromLittleEndian<quint16>(login.constData() + campo + 2);
    QByteArray bytes = login.mid(inicio, caracteres * 2);
    if (senha)
        for (char& b : bytes) {
            // Unscrambles each password byte by XOR with 0xA5 and then a nibble swap, so 0xB3
            // becomes 0x16 and then 0x61.
            const quint8 x = quint8(b) ^ 0xA5;
            b = char(quint8((x << 4) | (x >> 4)));
        }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), caracteres);
}

} // namespace

ServidorTdsFalso::ServidorTdsFalso(Modo modo, const QString& instancia, QList<Resposta> respostas)
    : respostas_(std::move(respostas)) {
    // The thread creates every socket itself, so they are used only on that thread. The
    // constructor blocks until the port is known; it is 0 when the lookup port could not be bound.
    std::promise<quint16> porta;
    std::future<quint16> aberta = porta.get_future();
    linha_ = std::thread(&ServidorTdsFalso::atender, this, std::move(porta), modo, instancia);
    porta_ = aberta.get();
}

ServidorTdsFalso::~ServidorTdsFalso() {
    // The Atende loop sees parar_ within about 100 ms; the one-connection modes may still sit in
    // their own waits, bounded by kEsperaMs.
    parar_ = true;
    if (linha_.joinable())
        linha_.join();
}

ConfigConexao ServidorTdsFalso::config() const {
    ConfigConexao c;
    c.backend = Backend::SqlServer;
    c.servidor = QStringLiteral("127.0.0.1,%1").arg(porta_);
    c.usuario = QStringLiteral("sa");
    c.timeoutLoginSegundos = 5;
    return c;
}

ServidorTdsFalso::Login ServidorTdsFalso::login() {
    std::unique_lock trava(trava_);
    // Wakes on a recorded login or on the thread ending. After kEsperaMs it returns whatever is
    // there, with recebido false when nothing came.
    logou_.wait_for(trava, std::chrono::milliseconds(kEsperaMs), [this] { return login_.recebido || terminou_; });
    return login_;
}

QList<PedidoTds> ServidorTdsFalso::pedidos() const {
    std::lock_guard trava(trava_);
    return pedidos_;
}

int ServidorTdsFalso::logins() const {
    std::lock_guard trava(trava_);
    return logins_;
}

void ServidorTdsFalso::atender(std::promise<quint16> porta, Modo modo, QString instancia) {
    struct AoTerminar {
        ServidorTdsFalso* s;
        // Runs on every return path of atender, so login() stops waiting as soon as the thread
        // gives up.
        ~AoTerminar() {
            std::lock_guard trava(s->trava_);
            s->terminou_ = true;
            s->logou_.notify_all();
        }
    } aoTerminar{this};
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost);
    QUdpSocket navegador;
    // If port 1434 is taken, port 0 is reported and the thread ends before accepting anything.
    if (!instancia.isEmpty() && !navegador.bind(QHostAddress::LocalHost, 1434)) {
        porta.set_value(0);
        return;
    }
    porta.set_value(servidor.serverPort());
    if (!instancia.isEmpty()) {
        if (!navegador.waitForReadyRead(kEsperaMs))
            return;
        const QNetworkDatagram pedido = navegador.receiveDatagram();
        {
            std::lock_guard trava(trava_);
            // Drops the datagram's first byte and its NUL characters, leaving the name the client
            // asked for.
            login_.instanciaProcurada = QString::fromLatin1(pedido.data().mid(1)).remove(QChar());
        }
        const QByteArray texto = QStringLiteral("ServerName;FALSO;InstanceName;%1;IsClustered;No;Version;16.0.1000.6;"
                                                "tcp;%2;;")
                                     .arg(instancia)
                                     .arg(servidor.serverPort())
                                     .toLatin1();
        // Only one lookup is answered: a leading byte and a little-endian length ahead of text
        // that names this server's TCP port.
        navegador.writeDatagram(pedido.makeReply(QByteArray(1, '\x05') + le<quint16>(quint16(texto.size())) + texto));
    }
    // Both other modes take a single connection. Silencioso holds it unread until the client
    // leaves; DesligaNoLogin reads the login and returns. Either way, the unique_ptr closes the
    // socket.
    if (modo != Modo::Atende) {
        if (!servidor.waitForNewConnection(kEsperaMs))
            return;
        const std::unique_ptr<QTcpSocket> s(servidor.nextPendingConnection());
        if (modo == Modo::Silencioso)
            s->waitForDisconnected(kEsperaMs);
        else
            lerLogin(*s);
        return;
    }
    // Serves one connection after the other until the test ends.
    while (!parar_) {
        if (!servidor.waitForNewConnection(100))
            continue;
        const std::unique_ptr<QTcpSocket> s(servidor.nextPendingConnection());
        if (!lerLogin(*s))
            continue;
        s->write(respostaLogin(login_.banco));
        s->waitForBytesWritten(kEsperaMs);
        atenderPedidos(*s);
    }
}

bool ServidorTdsFalso::lerLogin(QTcpSocket& s) {
    quint8 tipo = 0;
    // The pre-login must come first; any other first message drops the connection.
    if (lerMensagem(s, &tipo, parar_).isEmpty() || tipo != kPreLogin)
        return false;
    s.write(respostaPreLogin());
    s.waitForBytesWritten(kEsperaMs);
    const QByteArray login = lerMensagem(s, &tipo, parar_);
    // 72 bytes cover the last offset pair read below, at 68.
    if (tipo != kLogin || login.size() < 72)
        return false;
    std::lock_guard trava(trava_);
    // Each accepted login overwrites login_, while logins_ counts them all.
    login_.recebido = true;
    login_.versaoTds = qFromLittleEndian<quint32>(login.constData() + 4);
    login_.usuario = textoUtf16(login, 40);
    login_.senha = textoUtf16(login, 44, true);
    login_.banco = textoUtf16(login, 68);
    ++logins_;
    logou_.notify_all();
    return true;
}

void ServidorTdsFalso::atenderPedidos(QTcpSocket& s) {
    for (;;) {
        quint8 tipo = 0;
        const QByteArray corpo = lerMensagem(s, &tipo, parar_);
        // Checked before the empty test: an attention is answered even with no payload. A failed
        // read leaves tipo 0 and an empty body, which ends the connection.
        if (tipo == kAtencao) {
            s.write(pacote(feito(0xFD, kAtendida)));
        } else if (corpo.isEmpty()) {
            return;
        } else {
            const PedidoTds pedido = PedidoTds::ler(tipo, corpo);
            {
                std::lock_guard trava(trava_);
                pedidos_ << pedido;
            }
            s.write(resposta(pedido));
        }
        s.waitForBytesWritten(kEsperaMs);
    }
}

QByteArray ServidorTdsFalso::resposta(const PedidoTds& pedido) const {
    QByteArray resultado;
    // The first scripted answer whose trecho occurs in the request text wins; with no match, the
    // row count is 0.
    for (const Resposta& r : respostas_)
        if (pedido.texto.contains(r.trecho)) {
            resultado = linhaInteira(r.valor);
            break;
        }
    const quint64 linhas = resultado.isEmpty() ? 0 : 1;
    if (pedido.lote)
        return pacote(resultado + feito(0xFD, kContagem, linhas));
    // A procedure call ends with its return status and DONEPROC; what comes before says more follows.
    return pacote(resultado + feito(0xFF, kContagem | kMais, linhas) + QByteArray(1, '\x79') + le<qint32>(0) +
                  feito(0xFE, 0));
}

} // namespace talvora::teste

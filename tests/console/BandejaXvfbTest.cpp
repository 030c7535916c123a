#include "console/ProgramaDesktop.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace talvora;

namespace {

const QString kTitulo = QStringLiteral("Viruze API Talvora");
constexpr int kLimiteMs = 30000; // generous: the first start of the X programs may build the font caches

// A real X server with a window manager, where a system tray comes and goes; the X tools (xdotool, xprop) ask it
// what a person would see.
class Tela {
public:
    // False when Xvfb could not start (the reason in `falha`).
    bool iniciar(QString& falha) {
        if (!x_.iniciar(falha))
            return false;
        // Without a session bus Qt puts its icon in the X tray (XEmbed), the tray this test runs.
        x_.ambiente().remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return true;
    }
    ~Tela() {
        for (QProcess* p : {&bandeja_, &gerenciador_})
            teste::ServidorX::terminar(*p);
    }

    QProcessEnvironment ambiente() { return x_.ambiente(); }
    // What an X tool prints.
    QString x(const QString& programa, const QStringList& argumentos) {
        QProcess p;
        p.setProcessEnvironment(x_.ambiente());
        p.start(programa, argumentos);
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    void iniciarGerenciador() { iniciar(gerenciador_, QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}); }
    QProcess& gerenciador() { return gerenciador_; }
    void iniciarBandeja() {
        iniciar(bandeja_, QStringLiteral("trayer"),
                {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                 QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"),
                 QStringLiteral("120"), QStringLiteral("--height"), QStringLiteral("32")});
    }
    void pararBandeja() { teste::ServidorX::terminar(bandeja_); }

private:
    void iniciar(QProcess& p, const QString& programa, const QStringList& argumentos) {
        p.setProcessEnvironment(x_.ambiente());
        p.start(programa, argumentos);
        ASSERT_TRUE(p.waitForStarted(10000)) << programa.toStdString() << ": " << p.errorString().toStdString();
    }

    teste::ServidorX x_;
    QProcess gerenciador_, bandeja_;
};

// Waits for `condicao` at most kLimiteMs, asking again every 50 ms.
bool aguardar(const std::function<bool()>& condicao) {
    const QDeadlineTimer prazo(kLimiteMs);
    while (!condicao()) {
        if (prazo.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

// The program's windows as the X server sees them.
struct Janelas {
    Tela& tela;

    QStringList ids(const QStringList& busca) const {
        return tela
            .x(QStringLiteral("xdotool"),
               QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + busca)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList principal() const { return ids({QStringLiteral("--name"), QLatin1Char('^') + kTitulo}); }
    // The program's windows on screen other than the main one: the tray icon, and its menu while it is open.
    QStringList outras() const {
        QStringList todas = ids({QStringLiteral("--classname"), QStringLiteral("^voduda_talvora$")});
        for (const QString& p : principal())
            todas.removeAll(p);
        return todas;
    }
    bool principalVisivel() const { return !principal().isEmpty(); }
    QSize tamanho(const QString& id) const {
        const QString g = tela.x(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), id});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(g);
        return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
    }
    void clicar(const QString& id, QPoint ponto, int botao = 1, int vezes = 1) const {
        tela.x(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(ponto.x()),
                QString::number(ponto.y()), QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(vezes),
                QStringLiteral("--delay"), QStringLiteral("120"), QString::number(botao)});
    }
};

// Under a real X server with a window manager: the tray is there from the start, goes away while the window is
// hidden, and comes back later. Hide, show, hide again and "Exibir" always bring the window back and keep the icon.
TEST(BandejaXvfb, TheWindowComesBackAndTheIconStaysWhateverTheOrderOfTheTray) {
    Tela tela;
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    QString falha;
    if (!tela.iniciar(falha))
        GTEST_SKIP() << falha.toStdString();
    for (const char* ferramenta : {"openbox", "trayer", "xdotool", "xprop"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(ferramenta)).isEmpty())
            << ferramenta << " is missing: scripts/install-deps.sh installs it";

    teste::InstalacaoDesktop d;
    tela.iniciarGerenciador();
    ASSERT_TRUE(aguardar([&] {
        return tela.x(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QStringLiteral("window id"));
    })) << "the window manager did not start: "
        << tela.gerenciador().readAllStandardError().toStdString();
    tela.iniciarBandeja();
    Janelas janelas{tela};
    ASSERT_TRUE(aguardar([&] {
        return !janelas.ids({QStringLiteral("--class"), QStringLiteral("^trayer$")}).isEmpty();
    })) << "the tray did not show";

    QProcess programa;
    QProcessEnvironment ambiente = tela.ambiente();
    ambiente.insert(QStringLiteral("VODUDA_TALVORA_SETTINGS"), d.arquivo);
    ambiente.insert(QStringLiteral("HOME"), d.inst.pasta());
    programa.setProcessEnvironment(ambiente);
    programa.start(QStringLiteral(TALVORA_DESKTOP), {});
    ASSERT_TRUE(programa.waitForStarted(10000));
    const auto saida = [&] { return QString::fromLocal8Bit(programa.readAllStandardError()).toStdString(); };
    QString icone;
    // One icon, the window in the tray, or on screen.
    const auto naBandeja = [&](bool visivel) {
        return aguardar([&] {
            const QStringList outras = janelas.outras();
            if (outras.size() != 1 || janelas.principalVisivel() != visivel)
                return false;
            icone = outras.first();
            return true;
        });
    };
    const auto ocultar = [&] {
        const QString principal = janelas.principal().value(0);
        // "Ocultar Aplicativo", at the right of the header.
        janelas.clicar(principal, QPoint(janelas.tamanho(principal).width() - 40, 20));
    };
    // The tray's menu: "Exibir", a separator, "Finalizar".
    const auto menu = [&](bool exibir) {
        janelas.clicar(icone, QPoint(8, 8), 3);
        QString aberto;
        const bool abriu = aguardar([&] {
            QStringList outras = janelas.outras();
            outras.removeAll(icone);
            aberto = outras.value(0);
            return !aberto.isEmpty();
        });
        if (abriu) {
            const QSize t = janelas.tamanho(aberto);
            janelas.clicar(aberto, QPoint(t.width() / 2, exibir ? 10 : t.height() - 10));
        }
        return abriu;
    };

    ASSERT_TRUE(naBandeja(false)) << "the running service did not go to the tray: " << saida();
    janelas.clicar(icone, QPoint(8, 8), 1, 2);
    ASSERT_TRUE(naBandeja(true)) << "double-click on the icon";
    ocultar();
    ASSERT_TRUE(naBandeja(false)) << "\"Ocultar Aplicativo\"";
    ASSERT_TRUE(menu(true));
    ASSERT_TRUE(naBandeja(true)) << "\"Exibir\"";
    ocultar();
    ASSERT_TRUE(naBandeja(false)) << "hidden again";

    // The tray goes away while the window is hidden: the window comes back by itself.
    tela.pararBandeja();
    ASSERT_TRUE(aguardar([&] { return janelas.principalVisivel() && janelas.outras().isEmpty(); }))
        << "the window stayed hidden without a tray";
    // A tray that appears later gets the icon, and everything works as before.
    tela.iniciarBandeja();
    ASSERT_TRUE(naBandeja(true)) << "the icon did not come to the new tray";
    ocultar();
    ASSERT_TRUE(naBandeja(false));
    janelas.clicar(icone, QPoint(8, 8), 1, 2);
    ASSERT_TRUE(naBandeja(true));

    ASSERT_TRUE(menu(false));
    ASSERT_TRUE(programa.waitForFinished(kLimiteMs)) << "\"Finalizar\" did not end the program";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0) << saida();
}

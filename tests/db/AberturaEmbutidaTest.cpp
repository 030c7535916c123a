#include "comum/Erro.h"
#include "db/Conexao.h"
#include "schema/Instalacao.h"
#include "support/Apoio.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace talvora;

namespace {

// What an operator reads when the embedded data cannot be opened or written: the folder or file, and what to do.
struct AberturaEmbutidaTest : ::testing::Test {
    QTemporaryDir pasta;
    teste::RelogioFixo relogio;
    Conexao conexao{ConfigConexao::embutida(pasta.path()), &relogio};

    QString falhaAoReabrir() {
        EXPECT_FALSE(conexao.reabrirSeNecessario());
        return conexao.ultimaFalha();
    }
};

TEST_F(AberturaEmbutidaTest, MissingDataSuggestsTheInstallCommand) {
    const QString dados = pasta.filePath(QStringLiteral("dados"));
    Conexao semPasta(ConfigConexao::embutida(dados), &relogio);
    EXPECT_FALSE(semPasta.reabrirSeNecessario());
    EXPECT_EQ(semPasta.ultimaFalha(), QStringLiteral("Pasta do banco embutido não encontrada: %1 (crie a instalação "
                                                     "com: voduda_talvorad install)")
                                          .arg(dados));

    ASSERT_TRUE(QFile(pasta.filePath(QStringLiteral("QN_Principal.db"))).open(QIODevice::WriteOnly));
    EXPECT_EQ(falhaAoReabrir(), QStringLiteral("Arquivo do banco embutido não encontrado: %1 (crie a instalação com: "
                                               "voduda_talvorad install)")
                                    .arg(pasta.filePath(QStringLiteral("M7_Real.db"))));
}

TEST_F(AberturaEmbutidaTest, AFileThatIsNoDatabaseIsNamed) {
    instalarEmbutido(conexao);
    conexao.fechar();
    QFile f(pasta.filePath(QStringLiteral("M7_Real.db")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'x'));
    f.close();
    const QString falha = falhaAoReabrir();
    EXPECT_TRUE(falha.startsWith(f.fileName() + QStringLiteral(": não é um banco de dados SQLite")))
        << falha.toStdString();
}

TEST_F(AberturaEmbutidaTest, AFullDiskSaysSoAndNamesTheFolder) {
    instalarEmbutido(conexao);
    // The file may not grow beyond its present pages: SQLite answers as it does on a full disk.
    const int paginas = [&] {
        QSqlQuery q = conexao.executar(QStringLiteral("PRAGMA QN_Principal.page_count"));
        return q.next() ? q.value(0).toInt() : 0;
    }();
    conexao.executar(QStringLiteral("PRAGMA QN_Principal.max_page_count = %1").arg(paginas));
    try {
        for (int i = 0; i < 1000; ++i)
            conexao.executar(QStringLiteral("Insert Into QN_Principal.QN_Whatsapp_Log (Mensagem) Values (:m)"),
                             {{"m", QString(2000, QLatin1Char('x'))}});
        FAIL() << "the inserts should have filled the file";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().startsWith(
            QStringLiteral("Disco cheio: não foi possível gravar na pasta %1 (").arg(pasta.path())))
            << e.mensagem().toStdString();
    }
}

// A small disk of its own: a tmpfs mounted on a temporary folder while the object lives. Mounting needs the
// right to (root in CI); without it `motivo` says why.
class DiscoPequeno {
public:
    explicit DiscoPequeno(int kib) {
        const QByteArray opcoes = "size=" + QByteArray::number(kib) + "k";
        if (!pasta_.isValid())
            motivo = QStringLiteral("no temporary folder");
        else if (::mount("tmpfs", QFile::encodeName(pasta_.path()).constData(), "tmpfs", 0, opcoes.constData()) != 0)
            motivo =
                QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        else
            montado_ = true;
    }
    ~DiscoPequeno() {
        if (montado_)
            ::umount2(QFile::encodeName(pasta_.path()).constData(), MNT_DETACH);
    }
    bool montado() const { return montado_; }
    QString pasta() const { return pasta_.path(); }
    // Writes a file until the disk refuses.
    void encher() {
        QFile f(pasta_.filePath(QStringLiteral("enchimento")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bloco(4096, 'x');
        while (f.write(bloco) == bloco.size() && f.flush()) {
        }
    }
    QString motivo;

private:
    QTemporaryDir pasta_;
    bool montado_ = false;
};

// At start the full disk shows as SQLite's "disk I/O error" (it cannot make the shared-memory file): the
// operator reads that the disk is full, and which folder.
TEST(AberturaEmbutidaDiscoCheio, StartingOnAFullDiskSaysSoAndNamesTheFolder) {
    DiscoPequeno disco(4096);
    if (!disco.montado())
        GTEST_SKIP() << disco.motivo.toStdString();
    teste::RelogioFixo relogio;
    const ConfigConexao config = ConfigConexao::embutida(disco.pasta());
    {
        Conexao conexao(config, &relogio);
        instalarEmbutido(conexao);
    }
    ASSERT_FALSE(QFile::exists(disco.pasta() + QStringLiteral("/QN_Principal.db-shm"))) << "closed cleanly";
    disco.encher();
    Conexao conexao(config, &relogio);
    EXPECT_FALSE(conexao.reabrirSeNecessario());
    EXPECT_TRUE(conexao.ultimaFalha().contains(
        QStringLiteral("Disco cheio: não foi possível gravar na pasta %1 (").arg(disco.pasta())))
        << conexao.ultimaFalha().toStdString();
}

TEST_F(AberturaEmbutidaTest, AFolderWithoutWritePermissionIsNamed) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    instalarEmbutido(conexao);
    conexao.fechar();
    ASSERT_TRUE(QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString falha = falhaAoReabrir();
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(falha, QStringLiteral("Sem permissão de escrita na pasta do banco embutido %1").arg(pasta.path()));
}

} // namespace

#pragma once

#include <QtGlobal>

namespace talvora {

// What SQLite asked of the disk in this process since the counting began. The write-ahead log holds every
// commit as frames (a page each); a commit is the frame that carries the database size; a checkpoint copies
// frames into the database file.
struct ContagemDisco {
    qint64 commits = 0;        // commit frames written to a write-ahead log
    qint64 paginasLog = 0;     // frames (pages) written to a write-ahead log
    qint64 paginasBanco = 0;   // page writes to a database file (checkpoints and rollback journals' databases)
    qint64 escritas = 0;       // write calls to any file, as the system sees them (pwrite)
    qint64 sincronizacoes = 0; // synced writes (fsync/fdatasync) of any file

    ContagemDisco operator-(const ContagemDisco& antes) const {
        return {commits - antes.commits, paginasLog - antes.paginasLog, paginasBanco - antes.paginasBanco,
                escritas - antes.escritas, sincronizacoes - antes.sincronizacoes};
    }
    ContagemDisco operator+(const ContagemDisco& mais) const {
        return {commits + mais.commits, paginasLog + mais.paginasLog, paginasBanco + mais.paginasBanco,
                escritas + mais.escritas, sincronizacoes + mais.sincronizacoes};
    }
};

// Makes a counting file system, wrapping the default one, SQLite's default: every database opened afterwards in
// this process is counted. Call it once, before the first connection opens.
void contarDisco();

// The counts so far.
ContagemDisco contagemDisco();

} // namespace talvora

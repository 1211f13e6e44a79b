#include "platform/db/ServiceManager.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <ibase.h>
#include <vector>

#include "platform/db/FbApi.h"

namespace db {

namespace {

using namespace Firebird;

// The most backup data handed to the engine in one question (its length field has 16 bits).
constexpr qint64 kMaxStdinChunk = 65000;

struct Target {
    QString service;  // "service_mgr" or "host:service_mgr"
    QString path;     // the database path as the engine sees it
};

Target targetOf(const ConnectParams& p) {
    if (!p.isRemote()) return {QStringLiteral("service_mgr"), p.path};
    const int colon = int(p.path.indexOf(u':'));
    return {p.path.left(colon) + QStringLiteral(":service_mgr"), p.path.mid(colon + 1)};
}

// The engine said nothing for longer than it was given.
class EngineSilent : public Error {
public:
    using Error::Error;
};

class Service {
public:
    Service(const QString& name, const ConnectParams& p) {
        fb::call([&](ThrowStatusWrapper& st) {
            IXpbBuilder* spb = fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
            fb::FreeOnError<IXpbBuilder> freeSpb(spb);
            spb->insertString(&st, isc_spb_user_name, p.user.toUtf8().constData());
            spb->insertString(&st, isc_spb_password, p.password.toUtf8().constData());
            spb->insertTag(&st, isc_spb_utf8_filename);
            svc_ = fb::provider()->attachServiceManager(&st, name.toUtf8().constData(),
                                                        spb->getBufferLength(&st),
                                                        spb->getBuffer(&st));
        }, QStringLiteral("Služba databázového serveru ") + name);
    }
    ~Service() {
        if (!svc_) return;
        try {
            fb::call([&](ThrowStatusWrapper& st) { svc_->detach(&st); });
        } catch (...) {
            svc_->release();
        }
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    void start(IXpbBuilder* spb, ThrowStatusWrapper& st) {
        svc_->start(&st, spb->getBufferLength(&st), spb->getBuffer(&st));
    }

    // Reads the running service's text lines until it ends, handing it the data of `in` as it
    // asks for them (a restore from "stdin"; at the end of the data the engine is told so). With
    // a limit, a service silent for longer than `silenceLimitSeconds` fails.
    void readLines(QFile* in, const ServiceManager::Progress& progress, const QString& context,
                   int silenceLimitSeconds = 0) {
        const unsigned char items[] = {isc_info_svc_stdin, isc_info_svc_line};
        std::vector<unsigned char> send;
        std::vector<unsigned char> buffer(16384);
        unsigned requested = 0;
        QElapsedTimer silence;
        silence.start();
        for (;;) {
            send.clear();
            if (in && requested > 0) {
                // The engine is waiting for this much; nothing read means the end of the data.
                const qint64 chunk = qMin<qint64>(requested, kMaxStdinChunk);
                send.resize(size_t(3 + chunk));
                const qint64 got = in->read(reinterpret_cast<char*>(send.data() + 3), chunk);
                if (got < 0)
                    throw Error(context + QStringLiteral(": soubor zálohy nelze přečíst: ") +
                                in->errorString());
                send.resize(size_t(3 + got));
                send[0] = isc_info_svc_line;
                send[1] = static_cast<unsigned char>(got & 0xff);
                send[2] = static_cast<unsigned char>((got >> 8) & 0xff);
            }
            // Each question waits at most a second, so the silence can be measured.
            send.insert(send.end(), {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0});
            requested = 0;
            QString line;
            bool done = false;
            bool waiting = false;
            fb::call([&](ThrowStatusWrapper& st) {
                svc_->query(&st, unsigned(send.size()), send.data(), sizeof items, items,
                            unsigned(buffer.size()), buffer.data());
            }, context);
            const unsigned char* p = buffer.data();
            const unsigned char* end = p + buffer.size();
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_stdin && p + 4 <= end) {
                    requested = unsigned(isc_portable_integer(p, 4));
                    p += 4;
                } else if (item == isc_info_svc_line && p + 2 <= end) {
                    const int length = int(isc_portable_integer(p, 2));
                    p += 2;
                    if (length == 0) done = true;
                    else line = QString::fromUtf8(reinterpret_cast<const char*>(p), qMin(length, int(end - p)));
                    p += length;
                } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                    waiting = true;
                } else {
                    break;
                }
            }
            if (requested > 0 || !line.isEmpty()) silence.restart();
            if (progress && !line.isEmpty()) progress(line);
            if (requested > 0 || !line.isEmpty()) continue;
            if (done && !waiting) return;
            if (silenceLimitSeconds > 0 && silence.elapsed() > qint64(silenceLimitSeconds) * 1000)
                throw EngineSilent(context + QStringLiteral(": databázový stroj neodpověděl %1 s, "
                                                     "akce byla ukončena.")
                                          .arg(silenceLimitSeconds));
        }
    }

    // Streams the running backup's data into the file until it ends.
    void readToFile(QFile& out, const QString& context) {
        const unsigned char items[] = {isc_info_svc_to_eof};
        std::vector<unsigned char> buffer(1 << 16);
        for (;;) {
            bool done = false;
            fb::call([&](ThrowStatusWrapper& st) {
                svc_->query(&st, 0, nullptr, sizeof items, items, unsigned(buffer.size()),
                            buffer.data());
            }, context);
            const unsigned char* p = buffer.data();
            const unsigned char* end = p + buffer.size();
            bool any = false;
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_to_eof && p + 2 <= end) {
                    const int length = int(isc_portable_integer(p, 2));
                    p += 2;
                    if (length > 0) {
                        any = true;
                        if (out.write(reinterpret_cast<const char*>(p), length) != length)
                            throw Error(QStringLiteral("Zálohu nelze zapsat do ") + out.fileName());
                    }
                    p += length;
                } else if (item == isc_info_truncated) {
                    any = true;
                    break;
                } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                    any = true;
                } else {
                    break;
                }
            }
            done = !any;
            if (done) return;
        }
    }

private:
    IService* svc_ = nullptr;
};

}  // namespace

void ServiceManager::backup(const ConnectParams& database, const QString& backupFile,
                            const Progress& progress) {
    const Target target = targetOf(database);
    const QString context = QStringLiteral("Záloha databáze ") + database.path;
    Service service(target.service, database);
    const bool stream = database.isRemote();
    fb::call([&](ThrowStatusWrapper& st) {
        IXpbBuilder* spb = fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
        fb::FreeOnError<IXpbBuilder> freeSpb(spb);
        spb->insertTag(&st, isc_action_svc_backup);
        spb->insertString(&st, isc_spb_dbname, target.path.toUtf8().constData());
        spb->insertString(&st, isc_spb_bkp_file,
                          stream ? "stdout" : QFile::encodeName(backupFile).constData());
        if (!stream && progress) spb->insertTag(&st, isc_spb_verbose);
        service.start(spb, st);
    }, context);
    if (stream) {
        QFile out(backupFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(QStringLiteral("Zálohu nelze zapsat do ") + backupFile);
        service.readToFile(out, context);
    } else {
        service.readLines(nullptr, progress, context);
    }
    if (!QFileInfo::exists(backupFile) || QFileInfo(backupFile).size() == 0)
        throw Error(context + QStringLiteral(": soubor zálohy nevznikl."));
}

void ServiceManager::restore(const QString& backupFile, const ConnectParams& target,
                             const Progress& progress, int silenceLimitSeconds) {
    if (target.isRemote())
        throw Error(QStringLiteral("Obnovu databáze na serveru provádí správce serveru."));
    const QString context = QStringLiteral("Obnova databáze ") + target.path;
    const bool existed = QFileInfo::exists(target.path);
    // The engine reads the backup from us, not from the file: at the end of a cut backup it
    // would ask a terminal for the next volume and wait for the answer.
    QFile in(backupFile);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(context + QStringLiteral(": soubor zálohy nelze přečíst: ") + backupFile);
    Service service(QStringLiteral("service_mgr"), target);
    fb::call([&](ThrowStatusWrapper& st) {
        IXpbBuilder* spb = fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
        fb::FreeOnError<IXpbBuilder> freeSpb(spb);
        spb->insertTag(&st, isc_action_svc_restore);
        spb->insertString(&st, isc_spb_bkp_file, "stdin");
        spb->insertString(&st, isc_spb_dbname, target.path.toUtf8().constData());
        spb->insertInt(&st, isc_spb_options, isc_spb_res_create);
        // The report carries gbak's errors: a damaged backup ends without a failure status.
        spb->insertTag(&st, isc_spb_verbose);
        service.start(spb, st);
    }, context);
    QStringList errors;
    bool finished = false;
    try {
        service.readLines(
            &in,
            [&](const QString& line) {
                if (isRestoreError(line)) errors << line.trimmed();
                // gbak's last words of a restore that read the whole backup.
                if (line.contains(QStringLiteral("finishing, closing, and going home"))) finished = true;
                if (progress) progress(line);
            },
            context, silenceLimitSeconds);
    } catch (const EngineSilent&) {
        // Not a fault of the backup: the engine (or the disk under it) did not get on.
        if (!existed) QFile::remove(target.path);
        throw Error(context + QStringLiteral(" nebyla dokončena včas:\ndatabázový stroj neodpověděl "
                                             "%1 s a obnova byla ukončena.\nZáloha poškozená být "
                                             "nemusí; zkuste obnovu prosím znovu.")
                                  .arg(silenceLimitSeconds));
    } catch (const Error& e) {
        // A backup cut short ends the service with the engine's error.
        errors << e.message();
        finished = false;
    }
    if (!finished || !errors.isEmpty()) {
        // What was restored of a damaged backup is not a database to use.
        if (!existed) QFile::remove(target.path);
        QString text = context + QStringLiteral(
                                     " selhala:\nzáloha je poškozená nebo neúplná (nebo na disku "
                                     "nezbývá místo).\nObnovte prosím data z jiné zálohy.");
        if (!errors.isEmpty())
            text += QStringLiteral("\nZpráva databázového stroje:\n") + errors.join(u'\n');
        throw Error(text);
    }
    if (!QFileInfo::exists(target.path))
        throw Error(context + QStringLiteral(": databáze nevznikla."));
}

bool ServiceManager::isRestoreError(const QString& line) {
    return line.contains(QStringLiteral("ERROR"), Qt::CaseSensitive) ||
           line.contains(QStringLiteral("Exiting before completion"), Qt::CaseInsensitive) ||
           line.contains(QStringLiteral("reopen that file"), Qt::CaseInsensitive);
}

}  // namespace db

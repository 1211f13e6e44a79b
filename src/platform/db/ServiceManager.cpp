#include "platform/db/ServiceManager.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>
#include <vector>

#include "platform/db/FbApi.h"

namespace db {

namespace {

using namespace Firebird;

// A restore whose engine says nothing for this long is taken as hanging.
constexpr int kRestoreSilenceSeconds = 900;

// The process's standard input comes from /dev/null while the object lives.
class InputFromNothing {
public:
    InputFromNothing() {
        const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (nothing < 0) return;
        saved_ = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
    ~InputFromNothing() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    InputFromNothing(const InputFromNothing&) = delete;
    InputFromNothing& operator=(const InputFromNothing&) = delete;

private:
    int saved_ = -1;
};

struct Target {
    QString service;  // "service_mgr" or "host:service_mgr"
    QString path;     // the database path as the engine sees it
};

Target targetOf(const ConnectParams& p) {
    if (!p.isRemote()) return {QStringLiteral("service_mgr"), p.path};
    const int colon = int(p.path.indexOf(u':'));
    return {p.path.left(colon) + QStringLiteral(":service_mgr"), p.path.mid(colon + 1)};
}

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

    // Reads the running service's text lines until it ends; with a limit, a service silent
    // for longer than `silenceLimitSeconds` fails.
    void readLines(const ServiceManager::Progress& progress, const QString& context,
                   int silenceLimitSeconds = 0) {
        const unsigned char items[] = {isc_info_svc_line};
        // Each question waits at most a second for a line, so the silence can be measured.
        const unsigned char send[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
        std::vector<unsigned char> buffer(16384);
        QElapsedTimer silence;
        silence.start();
        for (;;) {
            QString line;
            bool done = false;
            bool timedOut = false;
            fb::call([&](ThrowStatusWrapper& st) {
                svc_->query(&st, silenceLimitSeconds > 0 ? unsigned(sizeof send) : 0u,
                            silenceLimitSeconds > 0 ? send : nullptr, sizeof items, items,
                            unsigned(buffer.size()), buffer.data());
            }, context);
            const unsigned char* p = buffer.data();
            const unsigned char* end = p + buffer.size();
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_line && p + 2 <= end) {
                    const int length = int(isc_portable_integer(p, 2));
                    p += 2;
                    if (length == 0) done = true;
                    else line = QString::fromUtf8(reinterpret_cast<const char*>(p), qMin(length, int(end - p)));
                    p += length;
                } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                    timedOut = true;
                } else {
                    break;
                }
            }
            if (timedOut && line.isEmpty()) {
                if (silenceLimitSeconds > 0 && silence.elapsed() > qint64(silenceLimitSeconds) * 1000)
                    throw Error(context + QStringLiteral(": databázový stroj neodpověděl %1 s, "
                                                         "akce byla ukončena.")
                                              .arg(silenceLimitSeconds));
                continue;
            }
            if (done) return;
            silence.restart();
            if (progress && !line.isEmpty()) progress(line);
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
        service.readLines(progress, context);
    }
    if (!QFileInfo::exists(backupFile) || QFileInfo(backupFile).size() == 0)
        throw Error(context + QStringLiteral(": soubor zálohy nevznikl."));
}

void ServiceManager::restore(const QString& backupFile, const ConnectParams& target,
                             const Progress& progress) {
    if (target.isRemote())
        throw Error(QStringLiteral("Obnovu databáze na serveru provádí správce serveru."));
    const QString context = QStringLiteral("Obnova databáze ") + target.path;
    const bool existed = QFileInfo::exists(target.path);
    // The embedded engine asks for the next volume of a cut backup on the program's terminal
    // and waits for its answer: with no input it refuses the file at once.
    const InputFromNothing noInput;
    Service service(QStringLiteral("service_mgr"), target);
    fb::call([&](ThrowStatusWrapper& st) {
        IXpbBuilder* spb = fb::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
        fb::FreeOnError<IXpbBuilder> freeSpb(spb);
        spb->insertTag(&st, isc_action_svc_restore);
        spb->insertString(&st, isc_spb_bkp_file, QFile::encodeName(backupFile).constData());
        spb->insertString(&st, isc_spb_dbname, target.path.toUtf8().constData());
        spb->insertInt(&st, isc_spb_options, isc_spb_res_create);
        // The report carries gbak's errors: a damaged backup ends without a failure status.
        spb->insertTag(&st, isc_spb_verbose);
        service.start(spb, st);
    }, context);
    QStringList errors;
    bool finished = false;
    service.readLines(
        [&](const QString& line) {
            if (isRestoreError(line)) errors << line.trimmed();
            // gbak's last words of a restore that read the whole backup.
            if (line.contains(QStringLiteral("finishing, closing, and going home"))) finished = true;
            if (progress) progress(line);
        },
        context, kRestoreSilenceSeconds);
    if (!finished && errors.isEmpty())
        errors << QStringLiteral("Záloha je poškozená nebo neúplná: obnova skončila před jejím koncem.");
    if (!errors.isEmpty()) {
        // What was restored of a damaged backup is not a database to use.
        if (!existed) QFile::remove(target.path);
        throw Error(context + QStringLiteral(" selhala:\n") + errors.join(u'\n'));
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

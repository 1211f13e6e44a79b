#include "platform/db/FbApi.h"

#include "platform/dialogs/DialogService.h"

#include <ibase.h>
#include <langinfo.h>

#include <clocale>
#include <strings.h>
#include <vector>

namespace db::fb {

namespace {

// The engine takes file names in UTF-8 (isc_dpb_utf8_filename, isc_spb_utf8_filename) and
// turns them into the character set of the locale it starts under. Qt writes every path in
// UTF-8 whatever the locale, so under a locale of another character set ("C", one that is not
// generated) a name like "Zálohy dat" cannot be turned and the engine refuses it. Before the
// engine starts, the character classes become UTF-8 ones; language, dates and numbers stay.
void characterSetForFileNames() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0)) return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
}

}  // namespace

Firebird::IMaster* master() {
    static Firebird::IMaster* m = [] {
        characterSetForFileNames();
        return Firebird::fb_get_master_interface();
    }();
    return m;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider() {
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Error toError(const Firebird::IStatus* status, const QString& context) {
    char text[2048];
    util()->formatStatus(text, sizeof text, const_cast<Firebird::IStatus*>(status));
    const ISC_STATUS* v = status->getErrors();
    std::vector<long> codes;
    for (const ISC_STATUS* p = v; *p != isc_arg_end;) {
        const ISC_STATUS arg = *p++;
        if (arg == isc_arg_gds) {
            codes.push_back(long(*p++));
        } else if (arg == isc_arg_cstring) {
            p += 2;
        } else {
            ++p;
        }
    }
    const int sqlCode = int(isc_sqlcode(v));
    char state[FB_SQLSTATE_SIZE] = {0};
    fb_sqlstate(state, v);
    QString message = QString::fromUtf8(text);
    // The cause first; the statement only as the details a message box keeps apart.
    message = DialogService::withDetails(message, context);
    return Error(message, std::move(codes), sqlCode, QString::fromLatin1(state));
}

}  // namespace db::fb

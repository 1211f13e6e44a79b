// Feeds any text to the metadata script splitter (terminators, SET TERM, comments and quotes
// across lines) and every statement it cuts, and the whole text, to the parameter parser.
#include "FuzzSupport.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/db/SqlParams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    for (const db::ScriptSplitter::Statement& s : db::ScriptSplitter::split(text)) {
        const db::SqlParams p = db::SqlParams::parse(s.text);
        if (p.sql.count(u'?') < p.names.size()) __builtin_trap();
    }
    const db::SqlParams whole = db::SqlParams::parse(text);
    if (whole.sql.count(u'?') < whole.names.size()) __builtin_trap();
    return 0;
}

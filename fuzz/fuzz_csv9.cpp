// Feeds any bytes to the CSV reader of business objects as a lines file: loaded, every
// line split and its fields read by name, the lines taken per master identifier.
#include <QTemporaryFile>

#include "core/objects/Tobj_csv9.h"
#include "platform/dialogs/DialogService.h"

namespace {

class QuietDialogs : public DialogService {
public:
    DialogButton message(DialogType, const QString&, DialogButtons, DialogButton) override {
        return DialogButton::Ok;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryFile file;
    if (!file.open()) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    QuietDialogs dialogs;
    Tobj_csv9 csv(dialogs);
    if (!csv.LoadFromFile(file.fileName())) return 0;
    for (int n = 1; n < csv.lineCount(); ++n) {
        csv.GetLine(n);
        for (int c = 0; c < csv.FieldCount(); ++c) (void)csv.FieldValueByName(csv.FieldName(c));
        (void)csv.DetailLines(csv.GetID());
    }
    return 0;
}

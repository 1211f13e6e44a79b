// Feeds any bytes to the INI reader as a settings file: every key of every section read as
// text, number, flag and decimal, every section read as a grid layout and a window placement
// (the placement fitted into a screen). A value the writer accepts must read back the same
// after the file was saved and read again.
#include <QRect>

#include "FuzzSupport.h"
#include "core/files/IniFile.h"
#include "shell/list/GridLayout.h"
#include "shell/mainwindow/WindowPlacement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    const auto file = fuzz::file(bytes);
    if (!file) return 0;
    IniFile ini(file->fileName());
    QString lastSection, lastKey, lastValue;
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.keys(section)) {
            lastValue = ini.readString(section, key, QString());
            (void)ini.readInteger(section, key, 7);
            (void)ini.readBool(section, key, true);
            (void)ini.readDecimal(section, key, Decimal());
            lastSection = section;
            lastKey = key;
        }
        (void)GridLayout::LoadGridLayout(ini, section).fields();
        if (const auto placement = WindowPlacement::read(ini, section))
            (void)placement->fittedInto(QRect(0, 0, 1920, 1080), QSize(200, 100));
    }
    // The text of the last value written under a new key of the last section.
    if (lastSection.isEmpty() || !ini.writeString(lastSection, QStringLiteral("FUZZ"), lastValue))
        return 0;
    if (!ini.save()) return 0;
    IniFile again(file->fileName());
    if (again.readString(lastSection, QStringLiteral("FUZZ"), QStringLiteral("-")) != lastValue)
        __builtin_trap();
    return 0;
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Byte code pages of files and devices that the program exchanges texts with.
enum class CodePage {
    Windows1250,  // Windows Central European: old CSV and text files
    Latin2,       // DOS PC Latin 2 (852): receipt printers, DOS programs
    Kamenicky,    // DOS Kamenický (KEYBCS2): older receipt printers
};

// Converts texts at the edge of a file or device, character by character through a table of
// each page's upper half: Windows-1250 and 852 as iconv reads their bytes (once per process),
// Kamenický its own (its upper half is CP437 from 0xB0 on).
class TextCodec {
public:
    // Characters the code page lacks become `replacement`.
    static QByteArray encode(QStringView text, CodePage page, char replacement = '?');
    // Bytes the code page leaves undefined become U+FFFD.
    static QString decode(QByteArrayView bytes, CodePage page);
};

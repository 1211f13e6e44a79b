#pragma once

#include <QString>

// The one folder every "Export …" item writes its files into: "V-ORKA/Exporty dat" on the
// user's desktop ("Export cenik", "Export adresar", the books' and journals' exports).
class ExportFolder {
public:
    static QString path();
    // The folder, created with its parents when missing; empty when it cannot be made.
    static QString ensure();
    // Points the folder elsewhere (tests); an empty text restores the desktop's.
    static void setPath(const QString& folder);
};

#pragma once

#include <QRect>
#include <QString>

#include <optional>

class IniFile;

// Where a window stood: its normal (not maximized) rectangle and whether it was maximized,
// kept in a section of an INI file under the keys the Windows program's form storage used:
// ShowCmd (1 normal, 3 maximized) and NormPos ("left,top,right,bottom").
struct WindowPlacement {
    QRect normal;
    bool maximized = false;

    // Nothing when the section holds no usable placement.
    static std::optional<WindowPlacement> read(const IniFile& ini, const QString& section);
    void write(IniFile& ini, const QString& section) const;
    // The placement moved inside the available area (kept when it fits, centred and shrunk
    // to it otherwise), never smaller than the minimum size.
    WindowPlacement fittedInto(const QRect& available, const QSize& minimum) const;
};

/*
 * Reads and writes a window's placement as INI keys and fits it into a screen area. NormPos keeps
 * right and bottom one past the last pixel, whereas QRect's right and bottom are inclusive.
 */
#include "shell/mainwindow/WindowPlacement.h"

#include <QStringList>

#include <algorithm>

#include "core/files/IniFile.h"

namespace {

constexpr int kShowNormal = 1;
constexpr int kShowMaximized = 3;

}  // namespace

std::optional<WindowPlacement> WindowPlacement::read(const IniFile& ini, const QString& section) {
    const QStringList edges =
        ini.readString(section, QStringLiteral("NormPos"), QString()).split(u',');
    // A missing key splits into one empty part, so it fails this count.
    if (edges.size() != 4) return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = edges[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (v[2] <= v[0] || v[3] <= v[1]) return std::nullopt;
    WindowPlacement p;
    // For example, "10,20,110,220" becomes left 10, top 20, right 109, bottom 219: a 100 by 200
    // rectangle that write() stores back unchanged.
    p.normal = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    p.maximized =
        ini.readInteger(section, QStringLiteral("ShowCmd"), kShowMaximized) == kShowMaximized;
    return p;
}

void WindowPlacement::write(IniFile& ini, const QString& section) const {
    ini.writeInteger(section, QStringLiteral("ShowCmd"), maximized ? kShowMaximized : kShowNormal);
    ini.writeString(section, QStringLiteral("NormPos"),
                    QStringLiteral("%1,%2,%3,%4")
                        .arg(normal.left())
                        .arg(normal.top())
                        .arg(normal.right() + 1)
                        .arg(normal.bottom() + 1));
}

WindowPlacement WindowPlacement::fittedInto(const QRect& available, const QSize& minimum) const {
    WindowPlacement p = *this;
    QSize size = normal.size().expandedTo(minimum);
    if (available.isEmpty()) {
        p.normal.setSize(size);
        return p;
    }
    // The minimum wins over the area, so a window can end up larger than the area it is centred
    // in.
    size = size.boundedTo(available.size()).expandedTo(minimum);
    QRect r(normal.topLeft(), size);
    if (!available.contains(r)) r.moveCenter(available.center());
    p.normal = r;
    return p;
}

#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <filesystem>

// Dates the folder an hour back, as one that a run killed long ago left (before it locked it).
inline void makeFolderOld(const QString& path) {
    std::filesystem::last_write_time(QFile::encodeName(path).toStdString(),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

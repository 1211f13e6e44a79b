#pragma once

#include <QString>

// What a running structure conversion shows to the user: the step, the script line, the
// statement being executed. The progress window implements it; without a window nothing
// is shown. Implementations keep the program responsive (process pending events).
class ConversionProgress {
public:
    virtual ~ConversionProgress() = default;

    virtual void showStep(const QString& text) = 0;
    virtual void showLine(const QString& text) = 0;
    virtual void showStatement(const QString& sql) = 0;
    virtual void clearStatement() = 0;
    virtual void hideProgress() = 0;
    // Opens a written log file for reading (the program associated with text files).
    virtual void showLogFile(const QString& path) = 0;
};

#pragma once

#include <QString>

#include <optional>

class QDialogButtonBox;
class QWidget;

// A one-line text prompt with the program's Czech buttons "OK" and "Zruš" in place of the
// toolkit's English ones; nullopt when the user cancels.
std::optional<QString> AskTextInput(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& text = {});

// The same for a password: what is typed is not shown.
std::optional<QString> AskPasswordInput(QWidget* parent, const QString& caption, const QString& prompt);

// An existing file chosen in the toolkit's file dialog with Czech captions; empty when cancelled.
// The dialog shows its columns (name, size, type, date) whole on a 1366 x 768 screen.
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter);

// A file to write, chosen in the toolkit's file dialog with Czech captions, offered at
// `proposal` (its folder and name, e.g. "…/V-ORKA/Exporty dat/archiv1.csv"). An existing file
// is taken only after the user confirms replacing it; empty when cancelled.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposal,
                        const QString& filter);

// Gives the standard buttons of a button box the program's Czech captions.
void UseCzechButtonCaptions(QDialogButtonBox* buttons);
